// The ENet transports on 127.0.0.1 with frames: a client that asks for them gets the
// unreliable messages of a tick in one datagram, in order, while reliable messages and pongs
// do not wait; an older client in the same server, and a new client of an older server, get
// one packet per message.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/net/EnetTransport.h"
#include "platform/net/Protocol.h"

namespace sf::test {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Numbered(uint8_t n, size_t size = 4) {
    Bytes b(size, n);
    b[0] = 200;  // no message kind, so never taken for a pong
    b[1] = n;
    return b;
}

struct Client {
    std::unique_ptr<EnetClientTransport> transport;
    PeerId id = 0;  // on the server
    std::vector<Bytes> received;
    bool disconnected = false;
};

class EnetFrames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << server.error();
        server.SetFrameClock([this] { return clock; });
    }

    Client& Add(bool acceptFrames) {
        auto& c = clients.emplace_back(std::make_unique<Client>());
        c->transport = std::make_unique<EnetClientTransport>("127.0.0.1", server.port(), 1 << 20);
        c->transport->SetAcceptFrames(acceptFrames);
        c->transport->Connect();
        Pump([&] { return c->transport->connected() && c->id != 0; });
        return *c;
    }

    // Services both ends until `done` holds (or a generous number of rounds has passed).
    void Pump(const std::function<bool()>& done) {
        for (int round = 0; round < 2000 && !done(); ++round)
            Round();
    }
    void Round() {
        events.clear();
        server.Wait(events, 1);
        // Clients are added one at a time, so a new peer is the client still without an id.
        for (auto& e : events)
            if (e.type == TransportEventType::Connected)
                for (auto& c : clients)
                    if (c->id == 0) {
                        c->id = e.peer;
                        break;
                    }
        for (auto& c : clients) {
            events.clear();
            c->transport->Poll(events);
            for (auto& e : events) {
                if (e.type == TransportEventType::Received) c->received.push_back(e.data);
                if (e.type == TransportEventType::Disconnected) c->disconnected = true;
            }
        }
    }

    EnetServerTransport server{"127.0.0.1", 0, 256, 1 << 20};
    double clock = 100;
    std::vector<std::unique_ptr<Client>> clients;
    std::vector<TransportEvent> events;
};

TEST_F(EnetFrames, ATicksMessagesShareADatagramWhileReliableOnesAndPongsGoAtOnce) {
    Client& framed = Add(true);
    Client& old = Add(false);
    ASSERT_NE(framed.id, 0u);
    ASSERT_NE(old.id, 0u);
    uint64_t framedBefore = framed.transport->traffic().packetsReceived;
    uint64_t oldBefore = old.transport->traffic().packetsReceived;

    const Bytes reliable = Numbered(50);
    const Bytes pong = {static_cast<uint8_t>(MsgKind::Pong), 0, 1};
    std::vector<Bytes> stream;
    // Nine passes within one 50 ms tick, as nine senders' states would arrive.
    for (uint8_t i = 0; i < 9; ++i) {
        stream.push_back(Numbered(i));
        for (Client* c : {&framed, &old}) {
            server.Send(c->id, stream.back(), false);
            if (i == 4) server.Send(c->id, reliable, true);
            if (i == 6) server.Send(c->id, pong, false);
        }
        server.Flush();
        clock += 0.004;
        for (int r = 0; r < 3; ++r)
            Round();
    }
    Pump([&] { return old.received.size() == 11 && framed.received.size() == 3; });
    // The first pass opened a tick; the rest wait for the next one, but not the reliable
    // message or the pong.
    ASSERT_EQ(framed.received.size(), 3u);
    for (const Bytes& m : {stream[0], reliable, pong})
        EXPECT_NE(std::find(framed.received.begin(), framed.received.end(), m),
                  framed.received.end());
    EXPECT_EQ(old.received.size(), 11u);

    clock += 0.05;
    server.Flush();
    Pump([&] { return framed.received.size() == 11; });
    auto unreliableOf = [&](const Client& c) {
        std::vector<Bytes> out;
        for (const auto& m : c.received)
            if (m != reliable && m != pong) out.push_back(m);
        return out;
    };
    EXPECT_EQ(unreliableOf(framed), stream);
    EXPECT_EQ(unreliableOf(old), stream);
    // Two ticks' datagrams, plus at most one more for the reliable message and the pong.
    uint64_t framedPackets = framed.transport->traffic().packetsReceived - framedBefore;
    uint64_t oldPackets = old.transport->traffic().packetsReceived - oldBefore;
    EXPECT_LE(framedPackets, 4u);
    EXPECT_GE(oldPackets, 9u);
    EXPECT_EQ(framed.transport->badFrames(), 0u);
}

TEST_F(EnetFrames, FramesDueAtOnceLeaveOverSeveralFlushesAndEachPeerKeepsItsPace) {
    constexpr size_t kPeers = 200;
    for (size_t i = 0; i < kPeers; ++i)
        ASSERT_NE(Add(true).id, 0u);
    auto got = [&](const Bytes& m) {
        size_t n = 0;
        for (auto& c : clients)
            n += std::count(c->received.begin(), c->received.end(), m);
        return n;
    };
    auto settle = [&] {
        for (int r = 0; r < 30; ++r)
            Round();
    };
    const Bytes first = Numbered(1), second = Numbered(2);
    for (auto& c : clients)
        server.Send(c->id, first, false);
    server.Flush();
    settle();
    // A relay's loop is not held up by every peer's frame at once.
    EXPECT_GT(got(first), 0u);
    EXPECT_LT(got(first), kPeers);
    for (int f = 0; f < 10; ++f)
        server.Flush();
    Pump([&] { return got(first) == kPeers; });
    EXPECT_EQ(got(first), kPeers);

    // The clock has not moved: nobody's next frame is due yet, however late its first left.
    for (auto& c : clients)
        server.Send(c->id, second, false);
    for (int f = 0; f < 10; ++f)
        server.Flush();
    settle();
    EXPECT_EQ(got(second), 0u);
    clock += 0.05;
    for (int f = 0; f < 10; ++f)
        server.Flush();
    Pump([&] { return got(second) == kPeers; });
    EXPECT_EQ(got(second), kPeers);
}

TEST_F(EnetFrames, ANewClientOfAnOlderServerGetsSingleMessages) {
    server.SetBatching(false);
    Client& c = Add(true);
    std::vector<Bytes> sent;
    for (uint8_t i = 0; i < 5; ++i) {
        sent.push_back(Numbered(i));
        server.Send(c.id, sent.back(), false);
        server.Flush();
        Pump([&] { return c.received.size() == sent.size(); });
        // Nothing waits for a tick.
        EXPECT_EQ(c.received.size(), sent.size());
    }
    EXPECT_EQ(c.received, sent);
}

TEST_F(EnetFrames, AFullTickSplitsAtTheMtuAndKeepsOrderAroundAnOversizedMessage) {
    server.SetFrameInterval(0);
    Client& c = Add(true);
    std::vector<Bytes> sent;
    for (uint8_t i = 0; i < 40; ++i)
        sent.push_back(Numbered(i, i == 20 ? 5000 : 100));
    for (const auto& m : sent)
        server.Send(c.id, m, false);
    server.Flush();
    Pump([&] { return c.received.size() == sent.size(); });
    EXPECT_EQ(c.received, sent);
    EXPECT_EQ(c.transport->badFrames(), 0u);
}

}  // namespace
}  // namespace sf::test
