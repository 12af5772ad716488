// Relay throughput: messages per second through the relay core for 100 rooms of 10 players
// streaming at 20 Hz, the same over ENet on 127.0.0.1, and the bytes each player puts on the
// wire per second for the player state stream (position, aim point, weapon, firing, movement).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/net/EnetTransport.h"
#include "platform/net/RelayCore.h"
#include "platform/net/RelayHost.h"

namespace {

using namespace sf;

constexpr int kRooms = 100;
constexpr int kPlayers = 10;

class CountingOutput : public RelayOutput {
public:
    void Send(PeerId, const std::vector<uint8_t>& data, bool) override {
        ++delivered;
        bytes += data.size();
    }
    void Disconnect(PeerId) override {}
    uint64_t delivered = 0, bytes = 0;
};

std::vector<uint8_t> Encoded(const Message& m) {
    return EncodeMessage(m);
}

// One player-state stream message as the owner sends it.
Message StateStream(int32_t objectId, double time) {
    Message m;
    m.kind = MsgKind::Stream;
    m.target = objectId;
    m.time = time;
    m.values = {Value(12.5f),  Value(1.0f),  Value(-40.25f),  // position
                Value(112.5f), Value(1.6f),  Value(60.0f),    // aim point
                Value(3),      Value(false), Value(0)};       // weapon, firing, movement
    return m;
}

void Populate(RelayCore& core, std::vector<int32_t>& objects) {
    PeerId peer = 1;
    for (int r = 0; r < kRooms; ++r)
        for (int p = 0; p < kPlayers; ++p, ++peer) {
            core.OnConnect(peer);
            Message hello;
            hello.kind = MsgKind::Hello;
            hello.text = "v2.7.7";
            auto b = Encoded(hello);
            core.OnReceive(peer, b.data(), b.size());
            Message join;
            join.kind = MsgKind::JoinOrCreate;
            join.text = "room" + std::to_string(r);
            b = Encoded(join);
            core.OnReceive(peer, b.data(), b.size());
            Message create;
            create.kind = MsgKind::Create;
            int32_t id = (p + 1) * kIdBlockSize + 1;
            create.target = id;
            create.text = "Player";
            create.values = std::vector<Value>(7, Value(0.0f));
            b = Encoded(create);
            core.OnReceive(peer, b.data(), b.size());
            objects.push_back(id);
        }
}

// One simulated second: every player of every room sends 20 stream messages.
void BM_RelayCoreStream(benchmark::State& state) {
    CountingOutput out;
    Log log;
    log.SetEcho(false);
    log.SetCapture(false);
    double clock = 0;
    RelayCore core(out, log, [&] { return clock; });
    std::vector<int32_t> objects;
    Populate(core, objects);
    std::vector<std::vector<uint8_t>> frames;
    for (int32_t id : objects)
        frames.push_back(Encoded(StateStream(id, 1.0)));
    uint64_t in = 0;
    out.delivered = 0;
    for (auto _ : state) {
        for (int tick = 0; tick < 20; ++tick) {
            clock += 0.05;
            for (size_t i = 0; i < frames.size(); ++i) {
                core.OnReceive(static_cast<PeerId>(i + 1), frames[i].data(), frames[i].size());
                ++in;
            }
        }
    }
    state.counters["in_msgs_per_s"] =
        benchmark::Counter(static_cast<double>(in), benchmark::Counter::kIsRate);
    state.counters["out_msgs_per_s"] =
        benchmark::Counter(static_cast<double>(out.delivered), benchmark::Counter::kIsRate);
    // How many simulated seconds of the 100x10 load one real second handles.
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RelayCoreStream)->Unit(benchmark::kMillisecond);

// Bytes per player per second of the state stream at 20 Hz: sent, and received by each of
// the other nine players of a room (ENet adds its own header of about 10 bytes per packet).
void BM_StreamBytesPerPlayer(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        auto b = Encoded(StateStream(1 * kIdBlockSize + 1, 123.456));
        benchmark::DoNotOptimize(b.data());
        bytes = b.size();
    }
    state.counters["msg_bytes"] = static_cast<double>(bytes);
    state.counters["sent_B_per_s"] = static_cast<double>(bytes * 20);
    state.counters["received_B_per_s"] = static_cast<double>(bytes * 20 * (kPlayers - 1));
}
BENCHMARK(BM_StreamBytesPerPlayer);

// The same stream load over ENet on 127.0.0.1: 100 x 10 client hosts and one relay host, in
// one thread. Reported as messages delivered to clients per wall second.
void BM_RelayEnetStream(benchmark::State& state) {
    Log log;
    log.SetEcho(false);
    log.SetCapture(false);
    auto now = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    auto server = std::make_unique<EnetServerTransport>("127.0.0.1", 0, kRooms * kPlayers + 8,
                                                        NetLimits{}.maxMessageBytes);
    if (!server->ok()) {
        state.SkipWithError(server->error().c_str());
        return;
    }
    uint16_t port = server->port();
    RelayHost relay(std::move(server), log, now);
    std::vector<std::unique_ptr<EnetClientTransport>> clients;
    std::vector<TransportEvent> events;
    for (int i = 0; i < kRooms * kPlayers; ++i) {
        clients.push_back(std::make_unique<EnetClientTransport>("127.0.0.1", port, 1 << 20));
        clients.back()->Connect();
    }
    auto pump = [&](uint64_t* received) {
        relay.Service();
        for (auto& c : clients) {
            events.clear();
            c->Poll(events);
            if (received)
                for (auto& e : events)
                    if (e.type == TransportEventType::Received) ++*received;
        }
    };
    for (int i = 0; i < 400; ++i) {
        pump(nullptr);
        bool all = true;
        for (auto& c : clients)
            all = all && c->connected();
        if (all) break;
    }
    for (int i = 0; i < kRooms * kPlayers; ++i) {
        Message hello;
        hello.kind = MsgKind::Hello;
        hello.text = "v2.7.7";
        clients[static_cast<size_t>(i)]->Send(Encoded(hello), true);
        Message join;
        join.kind = MsgKind::JoinOrCreate;
        join.text = "room" + std::to_string(i / kPlayers);
        clients[static_cast<size_t>(i)]->Send(Encoded(join), true);
        Message create;
        create.kind = MsgKind::Create;
        create.target = (i % kPlayers + 1) * kIdBlockSize + 1;
        create.text = "Player";
        create.values = std::vector<Value>(7, Value(0.0f));
        clients[static_cast<size_t>(i)]->Send(Encoded(create), true);
        clients[static_cast<size_t>(i)]->Flush();
    }
    for (int i = 0; i < 50; ++i)
        pump(nullptr);
    uint64_t received = 0;
    for (auto _ : state) {
        // One tick of the 20 Hz stream from every player.
        for (int i = 0; i < kRooms * kPlayers; ++i) {
            auto& c = clients[static_cast<size_t>(i)];
            c->Send(Encoded(StateStream((i % kPlayers + 1) * kIdBlockSize + 1, 1.0)), false);
            c->Flush();
        }
        pump(&received);
    }
    for (int i = 0; i < 20; ++i)
        pump(&received);
    state.counters["delivered_msgs_per_s"] =
        benchmark::Counter(static_cast<double>(received), benchmark::Counter::kIsRate);
    state.counters["ticks_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RelayEnetStream)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
