// What sharing rooms over several relays costs the relay's loop: a room-list answer that adds
// another relay's rooms (0, 100 and 1000 of them) to this relay's 100, and the encoding and
// decoding of a relay's record as the directory keeps it (100 and 1000 rooms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/directory/RedisDirectory.h"
#include "platform/net/RelayCore.h"

namespace {

using namespace sf;

// Drives a RelayCore in memory, without sockets: messages are encoded and handed to OnReceive, and
// CountingOutput adds up what the core sends back. The list benchmark attaches a FixedDirectory,
// opens the local rooms with ordinary Hello and CreateRoom messages, then times ListRooms requests
// from one more peer. Its clock is a local variable moved by hand, so simulated time does not
// depend on the machine's speed. The other two benchmarks need no core and time the record's
// encoding and decoding alone.
constexpr int kLocalRooms = 100;

class CountingOutput : public RelayOutput {
public:
    void Send(PeerId, const std::vector<uint8_t>& data, bool) override { bytes += data.size(); }
    void Disconnect(PeerId) override {}
    // Never reset, so a caller that wants one phase takes the difference of two readings.
    uint64_t bytes = 0;
};

// The totals agree with the rooms at five players each: 100 rooms give a load and an online count
// of 500.
RelayRecord RecordWithRooms(int rooms) {
    RelayRecord r;
    r.address = "10.0.0.2:5055";
    r.capacity = 4000;
    r.load = rooms * 5;
    r.online["v2.7.7"] = rooms * 5;
    for (int i = 0; i < rooms; ++i) {
        DirectoryRoom room;
        room.version = "v2.7.7";
        // Counting from 10000 keeps every name at nine characters, so the record grows evenly with
        // the rooms.
        room.info.name = "Room" + std::to_string(10000 + i);
        room.info.playerCount = 5;
        room.info.maxPlayers = 10;
        room.info.properties = {{"MapName", Value("Dust2")},
                                {"GameMode", Value("NORMAL")},
                                {"SpecMode", Value("CLOSE")},
                                {"RoundDuration", Value(240.0f)}};
        r.rooms.push_back(std::move(room));
    }
    return r;
}

// Another relay's record, always the same; claims are granted at once.
class FixedDirectory : public RoomDirectory {
public:
    explicit FixedDirectory(int rooms) {
        // With 0 rooms there is no other record at all, which makes Arg(0) the cost of this
        // relay's own rooms.
        if (rooms > 0) others_.push_back(RecordWithRooms(rooms));
    }
    void Publish(RelayRecord) override {}
    std::vector<RelayRecord> Others() const override { return others_; }
    void Claim(uint64_t ticket, const std::string&, const std::string&) override {
        // The answer is only queued here, under the caller's ticket, and handed over by the next
        // TakeAnswers, which empties the queue so that no claim is answered twice.
        answers_.push_back({ticket, ClaimResult::Granted, ""});
    }
    void Release(const std::string&, const std::string&) override {}
    void TakeAnswers(std::vector<ClaimAnswer>& out) override {
        out.insert(out.end(), answers_.begin(), answers_.end());
        answers_.clear();
    }

private:
    std::vector<RelayRecord> others_;
    std::vector<ClaimAnswer> answers_;
};

void Send(RelayCore& core, PeerId peer, const Message& m) {
    auto bytes = EncodeMessage(m);
    core.OnReceive(peer, bytes.data(), bytes.size());
}

void BM_RoomListOverRelays(benchmark::State& state) {
    NetLimits limits;
    // Only the answer's cost is measured, not the per-peer list budget.
    limits.roomListBytesPerSecond = 1e12;
    limits.maxMessagesPerSecond = 1e7;
    limits.maxBytesPerSecond = 1e10;
    CountingOutput out;
    Log log;
    log.SetCapture(false);
    log.SetEcho(false);
    double now = 0;
    // The clock reads now by reference, so each later change to it moves the core's time.
    RelayCore core(
        out, log, [&] { return now; }, limits);
    FixedDirectory directory(static_cast<int>(state.range(0)));
    core.SetDirectory(&directory, "10.0.0.1:5055");
    for (PeerId peer = 1; peer <= kLocalRooms + 1; ++peer) {
        core.OnConnect(peer);
        Message hello;
        hello.kind = MsgKind::Hello;
        hello.text = "v2.7.7";
        Send(core, peer, hello);
        // Peers 1 to 100 make a room each; peer 101 stops after its hello and is the one that asks
        // for the list.
        if (peer > kLocalRooms) break;
        Message create;
        create.kind = MsgKind::CreateRoom;
        create.text = "Local" + std::to_string(peer);
        create.code = kRedirectedRequest;  // made here whatever the loads
        create.table2 = {{"MapName", Value("Sonic")}, {"GameMode", Value("TDM")}};
        Send(core, peer, create);
        core.Tick();
    }
    now = 1;
    core.Tick();
    Message list;
    list.kind = MsgKind::ListRooms;
    // Leaves the traffic of the set-up out of bytes_per_answer.
    uint64_t before = out.bytes;
    for (auto _ : state) {
        Send(core, kLocalRooms + 1, list);
        // A millisecond per request makes 1000 requests a simulated second, far below the message
        // limit set above.
        now += 0.001;
    }
    state.counters["bytes_per_answer"] =
        static_cast<double>(out.bytes - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoomListOverRelays)->Arg(0)->Arg(100)->Arg(1000);

void BM_RelayRecordEncode(benchmark::State& state) {
    RelayRecord record = RecordWithRooms(static_cast<int>(state.range(0)));
    size_t size = 0;
    for (auto _ : state) {
        std::string bytes = EncodeRelayRecord(record);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["record_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_RelayRecordEncode)->Arg(100)->Arg(1000);

void BM_RelayRecordDecode(benchmark::State& state) {
    std::string bytes = EncodeRelayRecord(RecordWithRooms(static_cast<int>(state.range(0))));
    NetLimits limits;
    for (auto _ : state) {
        // A new record each pass, so nothing decoded earlier is reused; making and destroying it
        // is part of the time.
        RelayRecord record;
        benchmark::DoNotOptimize(DecodeRelayRecord(bytes, limits, record));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_RelayRecordDecode)->Arg(100)->Arg(1000);

}  // namespace
