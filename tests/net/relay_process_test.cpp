// The limits of a real sitefall-relay process over ENet on 127.0.0.1, with peers of our own
// that misbehave: a silent peer, a flooding peer, a reader that stops reading, and one
// address that opens every connection it can. Short runs on the wall clock.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/net/EnetTransport.h"
#include "platform/net/Protocol.h"
#include "tests/harness/RelayProcess.h"

namespace sf::test {
namespace {

using Clock = std::chrono::steady_clock;

class RawEnetPeer {
public:
    RawEnetPeer(int port, const std::string& from = "")
        : transport_("127.0.0.1", static_cast<uint16_t>(port), NetLimits{}.maxMessageBytes, from) {
        transport_.Connect();
    }
    void Send(const Message& m) { transport_.Send(EncodeMessage(m), true); }
    // Sends the connect request and nothing more: the relay's answer is never acknowledged,
    // so the connection stays half-open on the relay's side.
    void Knock() { transport_.Flush(); }
    void Poll() {
        events_.clear();
        transport_.Poll(events_);
        for (auto& e : events_) {
            if (e.type == TransportEventType::Connected) up_ = true;
            if (e.type == TransportEventType::Disconnected) down_ = true;
            if (e.type == TransportEventType::Received)
                if (auto m = DecodeMessage(e.data.data(), e.data.size(), NetLimits{}))
                    received.push_back(*m);
        }
        transport_.Flush();
    }
    // Polls until `done` or `seconds` pass.
    bool PollUntil(const std::function<bool()>& done, double seconds) {
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            Poll();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    bool Has(MsgKind kind) const {
        for (const auto& m : received)
            if (m.kind == kind) return true;
        return false;
    }
    // Connects, says hello and creates or joins room "r".
    bool EnterRoom(bool create) {
        if (!PollUntil([&] { return up_; }, 3)) return false;
        Message hello;
        hello.kind = MsgKind::Hello;
        hello.text = "test-1";
        Send(hello);
        Message room;
        room.kind = create ? MsgKind::CreateRoom : MsgKind::JoinRoom;
        room.text = "r";
        Send(room);
        return PollUntil([&] { return Has(MsgKind::Joined); }, 3);
    }
    bool up() const { return up_; }
    bool down() const { return down_; }
    std::vector<Message> received;

private:
    EnetClientTransport transport_;
    std::vector<TransportEvent> events_;
    bool up_ = false, down_ = false;
};

// The relay's resident memory in KiB, from /proc.
long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

TEST(RelayProcessTest, ASilentPeerIsDroppedAfterTheHelloDeadline) {
    RelayProcess relay;
    ASSERT_TRUE(relay.Start(SITEFALL_RELAY_PATH, {"--hello-deadline", "0.5"})) << relay.error();
    RawEnetPeer silent(relay.port());
    ASSERT_TRUE(silent.PollUntil([&] { return silent.up(); }, 3));
    auto connected = Clock::now();
    ASSERT_TRUE(silent.PollUntil([&] { return silent.down(); }, 5));
    EXPECT_GE(Clock::now() - connected, std::chrono::milliseconds(400));
}

TEST(RelayProcessTest, AFloodingPeerIsKickedAndTheRoomGoesOn) {
    RelayProcess relay;
    ASSERT_TRUE(relay.Start(SITEFALL_RELAY_PATH, {"--max-messages-per-second", "200"}))
        << relay.error();
    RawEnetPeer honest(relay.port()), flood(relay.port());
    ASSERT_TRUE(honest.EnterRoom(true));
    ASSERT_TRUE(flood.EnterRoom(false));
    Message junk;
    junk.kind = MsgKind::Rpc;
    junk.code = static_cast<int32_t>(RpcTarget::Others);
    junk.target = 31337;
    junk.text = "Junk";
    for (int i = 0; i < 5000 && !flood.down(); ++i) {
        flood.Send(junk);
        if (i % 100 == 0) {
            flood.Poll();
            honest.Poll();
        }
    }
    EXPECT_TRUE(flood.PollUntil([&] { return flood.down(); }, 5));
    EXPECT_TRUE(honest.PollUntil([&] { return honest.Has(MsgKind::PlayerLeft); }, 3));
    size_t calls = 0;
    for (const auto& m : honest.received)
        calls += m.kind == MsgKind::Rpc;
    EXPECT_LE(calls, 700u) << "the burst and a little, not the flood";
    EXPECT_FALSE(honest.down());
}

TEST(RelayProcessTest, AReaderThatStopsReadingIsDroppedAndTheMemoryReturns) {
    RelayProcess relay;
    ASSERT_TRUE(relay.Start(SITEFALL_RELAY_PATH, {"--max-queued-bytes", "16777216",
                                                  "--max-bytes-per-second", "100000000"}))
        << relay.error();
    RawEnetPeer slow(relay.port()), sender(relay.port());
    ASSERT_TRUE(slow.EnterRoom(true));
    ASSERT_TRUE(sender.EnterRoom(false));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    long baseline = ResidentKiB(relay.pid());
    ASSERT_GT(baseline, 0);
    // The slow reader stops polling: nothing it is sent is acknowledged any more. The sender
    // sends 32 MB of calls to everybody, within its rates.
    Message call;
    call.kind = MsgKind::Rpc;
    call.code = static_cast<int32_t>(RpcTarget::Others);
    call.target = 100;
    call.text = "Big";
    call.values = std::vector<Value>(30, Value(std::string(2000, 'x')));
    long peak = baseline;
    bool left = false;
    auto end = Clock::now() + std::chrono::seconds(20);
    for (int i = 0; i < 560 && !left && Clock::now() < end; ++i) {
        sender.Send(call);
        sender.Poll();
        left = sender.Has(MsgKind::PlayerLeft);
        peak = std::max(peak, ResidentKiB(relay.pid()));
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    // The relay may still be forwarding what the sender queued: keep watching its size.
    ASSERT_TRUE(left || sender.PollUntil(
                            [&] {
                                peak = std::max(peak, ResidentKiB(relay.pid()));
                                return sender.Has(MsgKind::PlayerLeft);
                            },
                            10))
        << "the slow reader was not dropped";
    EXPECT_FALSE(sender.down());
    // Give the relay a moment to hand its free memory back.
    sender.PollUntil([] { return false; }, 1.5);
    long after = ResidentKiB(relay.pid());
    RecordProperty("baselineKiB", static_cast<int>(baseline));
    RecordProperty("peakKiB", static_cast<int>(peak));
    RecordProperty("afterKiB", static_cast<int>(after));
    EXPECT_GT(peak, baseline + 8 * 1024) << "the queue grew before the drop";
#ifndef __SANITIZE_ADDRESS__
    // The address sanitizer's allocator keeps freed memory in quarantine instead of handing
    // it back, so only the plain build can show the relay shrinking again.
    EXPECT_LT(after, baseline + 4 * 1024)
        << "baseline " << baseline << " KiB, peak " << peak << " KiB, after " << after << " KiB";
#endif
    slow.PollUntil([&] { return slow.down(); }, 3);
    EXPECT_TRUE(slow.down());
}

TEST(RelayProcessTest, OneAddressCannotTakeEveryConnectionSlot) {
    RelayProcess relay;
    ASSERT_TRUE(relay.Start(SITEFALL_RELAY_PATH, {"--max-peers", "8", "--max-peers-per-address",
                                                  "4", "--hello-deadline", "60"}))
        << relay.error();
    // From 127.0.0.2: five half-open connects (sent once, never answered) and five full
    // connections that never say hello. Without the per-address cap they hold every slot.
    std::vector<std::unique_ptr<RawEnetPeer>> halfOpen, crowd;
    for (int i = 0; i < 5; ++i) {
        halfOpen.push_back(std::make_unique<RawEnetPeer>(relay.port(), "127.0.0.2"));
        halfOpen.back()->Knock();
    }
    for (int i = 0; i < 5; ++i)
        crowd.push_back(std::make_unique<RawEnetPeer>(relay.port(), "127.0.0.2"));
    auto end = Clock::now() + std::chrono::seconds(1);
    while (Clock::now() < end) {
        for (auto& p : crowd)
            p->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    int up = 0;
    for (auto& p : crowd)
        up += p->up() && !p->down();
    EXPECT_LE(up, 4);
    // Somebody else still gets in.
    RawEnetPeer other(relay.port(), "127.0.0.1");
    EXPECT_TRUE(other.EnterRoom(true));
}

}  // namespace
}  // namespace sf::test
