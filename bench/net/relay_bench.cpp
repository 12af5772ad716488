// Relay throughput: messages per second through the relay core for 100 rooms of 10 players
// streaming at 20 Hz, the same over ENet on 127.0.0.1 (bare forwarder, relay, relay with
// frames), and the bytes each player puts on the wire per second for the player state stream
// (position, aim point, weapon, firing, movement).
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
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

void Populate(RelayCore& core, std::vector<int32_t>& objects, int rooms = kRooms) {
    PeerId peer = 1;
    for (int r = 0; r < rooms; ++r)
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

// Setting up rooms of 10 in the relay core alone: connect, hello (with its room list),
// join-or-create and the player's networked creation, for every player. The time per join
// should not grow with the rooms already there; bytes_per_join is what the relay sends.
void BM_RelayCoreRoomSetup(benchmark::State& state) {
    auto rooms = static_cast<int>(state.range(0));
    Log log;
    log.SetEcho(false);
    log.SetCapture(false);
    uint64_t bytes = 0;
    for (auto _ : state) {
        CountingOutput out;
        double clock = 0;
        NetLimits limits;
        limits.maxPeers = static_cast<size_t>(rooms * kPlayers + 1);
        limits.maxRooms = static_cast<size_t>(rooms);
        RelayCore core(
            out, log, [&] { return clock; }, limits);
        std::vector<int32_t> objects;
        Populate(core, objects, rooms);
        bytes = out.bytes;
    }
    auto joins = static_cast<double>(rooms * kPlayers);
    state.counters["joins"] = joins;
    // Seconds of relay time per join (shown with an SI prefix: 5u is 5 microseconds).
    state.counters["s_per_join"] = benchmark::Counter(
        joins, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["bytes_per_join"] = static_cast<double>(bytes) / joins;
}
BENCHMARK(BM_RelayCoreRoomSetup)->Arg(50)->Arg(150)->Arg(400)->Unit(benchmark::kMillisecond);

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

// The stream load over ENet on 127.0.0.1, in one thread, carried by three forwarders: a bare
// ENet forwarder (no decoding: each message passed on, as its own packet, to the sender's
// room), the relay sending one packet per message (as to older clients), and the relay
// sending frames, one datagram per client per tick. States reach the forwarder spread over
// the tick, as unsynchronised clients send them, and it handles them as they come.
//   rooms:100 paced:0  as fast as it goes, 100 rooms of 10, ENet's throttle off so that every
//                      forwarder carries every message: messages delivered per CPU second of
//                      the forwarder, and that against the bare forwarder's (x_bare).
//   rooms:1 paced:1    one room of 10 in real time at 20 Hz with ENet's defaults: what each
//                      client receives and sends per second (datagrams, UDP payload, and on
//                      the wire with the 28 bytes of IPv4 and UDP headers).
enum class Forwarder { Bare, Relay, FramedRelay };

constexpr int kTicksPerSecond = 20;
constexpr size_t kIpUdpHeaderBytes = 28;

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Passes every message to the other peers that sent the same first message (their room).
class BareForwarder {
public:
    explicit BareForwarder(EnetServerTransport& server) : server_(server) {}
    void Service() {
        events_.clear();
        server_.Poll(events_);
        for (auto& e : events_) {
            if (e.type != TransportEventType::Received) continue;
            auto room = roomOf_.find(e.peer);
            if (room == roomOf_.end()) {
                std::string key(e.data.begin(), e.data.end());
                roomOf_[e.peer] = key;
                rooms_[key].push_back(e.peer);
                continue;
            }
            for (PeerId other : rooms_[room->second])
                if (other != e.peer) server_.Send(other, e.data, false);
        }
        server_.Flush();
    }

private:
    EnetServerTransport& server_;
    std::vector<TransportEvent> events_;
    std::unordered_map<PeerId, std::string> roomOf_;
    std::unordered_map<std::string, std::vector<PeerId>> rooms_;
};

// One forwarder and its rooms of clients, joined and ready to stream.
class StreamRun {
public:
    StreamRun(Forwarder kind, int rooms, bool paced) : kind_(kind), rooms_(rooms), paced_(paced) {
        log_.SetEcho(false);
        log_.SetCapture(false);
    }

    bool Start(std::string& error) {
        auto server = std::make_unique<EnetServerTransport>(
            "127.0.0.1", 0, static_cast<size_t>(rooms_ * kPlayers + 8),
            NetLimits{}.maxMessageBytes);
        if (!server->ok()) {
            error = server->error();
            return false;
        }
        enet_ = server.get();
        enet_->SetBatching(kind_ == Forwarder::FramedRelay);
        enet_->SetDropUnderLoad(paced_);
        enet_->SetFrameClock([this] { return Now(); });
        if (kind_ == Forwarder::Bare)
            bare_ = std::make_unique<BareForwarder>(*server), bareServer_ = std::move(server);
        else
            relay_ = std::make_unique<RelayHost>(std::move(server), log_, [this] { return Now(); });
        for (int r = 0; r < rooms_; ++r)
            if (!JoinRoom(r)) {
                error = "clients did not connect";
                return false;
            }
        Settle(50);
        for (int i = 0; i < rooms_ * kPlayers; ++i)
            states_.push_back(Encoded(StateStream((i % kPlayers + 1) * kIdBlockSize + 1, 1.0)));
        received_ = 0;
        relayCpu_ = 0;
        for (auto& c : clients_)
            c->traffic();
        measureStart_ = WallSeconds();
        return true;
    }

    // One tick: the players of every room send in turn, a tenth of a tick apart when paced.
    void Tick() {
        double start = WallSeconds();
        fakeClock_ += 1.0 / kTicksPerSecond;
        for (int p = 0; p < kPlayers; ++p) {
            for (int r = 0; r < rooms_; ++r) {
                auto& c = clients_[static_cast<size_t>(r * kPlayers + p)];
                c->Send(states_[static_cast<size_t>(r * kPlayers + p)], false);
                c->Flush();
                // Passes of ten arrivals.
                if (r % 10 == 9 || r == rooms_ - 1) Service();
            }
            // Clients answer ENet's pings within milliseconds, as a game's frames do; when
            // paced, both ends wait on their sockets until the next player's turn, as the relay
            // server does (slower answers would look like loss to ENet and be sent again).
            PollClients();
            double turnEnd = start + (p + 1) * 0.1 / kTicksPerSecond;
            while (paced_ && WallSeconds() < turnEnd) {
                std::this_thread::sleep_for(std::chrono::microseconds(500));
                Service();
                PollClients();
            }
        }
        ++ticks_;
    }

    void Report(benchmark::State& state) {
        // What is still on its way arrives (the last tick's frames leave at the next one).
        fakeClock_ += 1.0 / kTicksPerSecond;
        Settle(paced_ ? 60 : 20);
        EnetTraffic total;
        for (auto& c : clients_) {
            EnetTraffic t = c->traffic();
            total.packetsReceived += t.packetsReceived;
            total.bytesReceived += t.bytesReceived;
            total.packetsSent += t.packetsSent;
            total.bytesSent += t.bytesSent;
        }
        // Paced, the seconds that passed; else the seconds the ticks stand for.
        double seconds =
            paced_ ? WallSeconds() - measureStart_ : ticks_ / static_cast<double>(kTicksPerSecond);
        double clientSeconds = static_cast<double>(clients_.size()) * seconds;
        auto perClientSecond = [&](double v) { return v / clientSeconds; };
        double perCpuSecond = relayCpu_ > 0 ? static_cast<double>(received_) / relayCpu_ : 0;
        static std::unordered_map<int, double> bareRates;
        int config = rooms_ * 2 + (paced_ ? 1 : 0);
        if (kind_ == Forwarder::Bare) bareRates[config] = perCpuSecond;
        state.counters["msgs_per_relay_cpu_s"] = perCpuSecond;
        if (bareRates[config] > 0) state.counters["x_bare"] = perCpuSecond / bareRates[config];
        state.counters["delivered_pct"] =
            100.0 * static_cast<double>(received_) /
            (static_cast<double>(ticks_) * rooms_ * kPlayers * (kPlayers - 1));
        state.counters["client_pkts_in_per_s"] = perClientSecond(total.packetsReceived);
        state.counters["client_B_in_per_s"] = perClientSecond(total.bytesReceived);
        state.counters["client_wire_B_in_per_s"] =
            perClientSecond(total.bytesReceived + total.packetsReceived * kIpUdpHeaderBytes);
        state.counters["client_pkts_out_per_s"] = perClientSecond(total.packetsSent);
        state.counters["client_wire_B_out_per_s"] =
            perClientSecond(total.bytesSent + total.packetsSent * kIpUdpHeaderBytes);
    }

private:
    double Now() const { return paced_ ? WallSeconds() : fakeClock_; }

    void Service() {
        double start = ThreadCpuSeconds();
        if (bare_)
            bare_->Service();
        else
            relay_->Service();
        relayCpu_ += ThreadCpuSeconds() - start;
    }

    void PollClients() {
        for (auto& c : clients_) {
            events_.clear();
            c->Poll(events_);
            for (auto& e : events_)
                if (e.type == TransportEventType::Received) ++received_;
        }
    }

    void Settle(int rounds) {
        for (int i = 0; i < rounds; ++i) {
            Service();
            PollClients();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // A room at a time, so that no handshake is lost in a full socket buffer, and its
    // players one by one, so that player p + 1 owns the object its stream names.
    bool JoinRoom(int r) {
        size_t first = clients_.size();
        for (int p = 0; p < kPlayers; ++p) {
            clients_.push_back(
                std::make_unique<EnetClientTransport>("127.0.0.1", enet_->port(), 1 << 20));
            clients_.back()->Connect();
        }
        auto allConnected = [&] {
            for (size_t i = first; i < clients_.size(); ++i)
                if (!clients_[i]->connected()) return false;
            return true;
        };
        for (int wait = 0; wait < 2000 && !allConnected(); ++wait)
            Settle(1);
        if (!allConnected()) return false;
        for (int p = 0; p < kPlayers; ++p) {
            auto& c = clients_[first + static_cast<size_t>(p)];
            Message join;
            join.kind = MsgKind::JoinOrCreate;
            join.text = "room" + std::to_string(r);
            if (kind_ != Forwarder::Bare) {
                Message hello;
                hello.kind = MsgKind::Hello;
                hello.text = "v2.7.7";
                c->Send(Encoded(hello), true);
            }
            c->Send(Encoded(join), true);
            if (kind_ != Forwarder::Bare) {
                Message create;
                create.kind = MsgKind::Create;
                create.target = (p + 1) * kIdBlockSize + 1;
                create.text = "Player";
                create.values = std::vector<Value>(7, Value(0.0f));
                c->Send(Encoded(create), true);
            }
            c->Flush();
            Service();
        }
        Settle(3);
        return true;
    }

    Forwarder kind_;
    int rooms_;
    bool paced_;
    Log log_;
    double fakeClock_ = 0;
    double measureStart_ = 0;
    EnetServerTransport* enet_ = nullptr;
    std::unique_ptr<ServerTransport> bareServer_;
    std::unique_ptr<BareForwarder> bare_;
    std::unique_ptr<RelayHost> relay_;
    std::vector<std::unique_ptr<EnetClientTransport>> clients_;
    std::vector<TransportEvent> events_;
    std::vector<std::vector<uint8_t>> states_;
    uint64_t received_ = 0;
    double relayCpu_ = 0;
    int ticks_ = 0;
};

// One service round of an ENet relay (take what arrived, flush) with ten clients connected,
// against the number of peer slots it was made with (--max-peers): ENet walks every slot in
// each round, so at light load this is what the relay's CPU grows with.
void BM_RelayServiceRound(benchmark::State& state) {
    auto slots = static_cast<size_t>(state.range(0));
    Log log;
    log.SetEcho(false);
    log.SetCapture(false);
    auto server =
        std::make_unique<EnetServerTransport>("127.0.0.1", 0, slots, NetLimits{}.maxMessageBytes);
    if (!server->ok()) {
        state.SkipWithError(server->error().c_str());
        return;
    }
    uint16_t port = server->port();
    RelayHost relay(std::move(server), log, WallSeconds);
    std::vector<std::unique_ptr<EnetClientTransport>> clients;
    for (int i = 0; i < kPlayers; ++i) {
        clients.push_back(std::make_unique<EnetClientTransport>("127.0.0.1", port, 1 << 20));
        clients.back()->Connect();
    }
    std::vector<TransportEvent> events;
    auto allConnected = [&] {
        for (auto& c : clients)
            if (!c->connected()) return false;
        return true;
    };
    for (int wait = 0; wait < 2000 && !allConnected(); ++wait) {
        relay.Service();
        for (auto& c : clients) {
            events.clear();
            c->Poll(events);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!allConnected()) {
        state.SkipWithError("clients did not connect");
        return;
    }
    for (auto _ : state)
        relay.Service();
}
BENCHMARK(BM_RelayServiceRound)->Arg(64)->Arg(1024)->Arg(4095)->Unit(benchmark::kMicrosecond);

void BM_RelayEnetStream(benchmark::State& state) {
    StreamRun run(static_cast<Forwarder>(state.range(0)), static_cast<int>(state.range(1)),
                  state.range(2) != 0);
    std::string error;
    if (!run.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state)
        run.Tick();
    run.Report(state);
}
BENCHMARK(BM_RelayEnetStream)
    ->ArgNames({"forwarder", "rooms", "paced"})
    ->ArgsProduct({{static_cast<int>(Forwarder::Bare), static_cast<int>(Forwarder::Relay),
                    static_cast<int>(Forwarder::FramedRelay)},
                   {50, kRooms, 150},
                   {0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);
BENCHMARK(BM_RelayEnetStream)
    ->ArgNames({"forwarder", "rooms", "paced"})
    ->ArgsProduct({{static_cast<int>(Forwarder::Bare), static_cast<int>(Forwarder::Relay),
                    static_cast<int>(Forwarder::FramedRelay)},
                   {1},
                   {1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

}  // namespace
