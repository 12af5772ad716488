// What hostile input costs: a log line written once the capture ring is full, a line held
// back by the throttle, at the relay a flooding peer's message dropped by the rate limit
// against an honest message forwarded to a room of ten, and an honest client's frame with
// junk calls to read.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/engine/Context.h"
#include "platform/engine/Log.h"
#include "platform/engine/LogThrottle.h"
#include "platform/net/LoopbackTransport.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/RelayCore.h"
#include "platform/net/RelayHost.h"

namespace {

using namespace sf;

class NullOutput : public RelayOutput {
public:
    void Send(PeerId, const std::vector<uint8_t>&, bool) override { ++sent; }
    void Disconnect(PeerId) override {}
    uint64_t sent = 0;
};

// Writes into a log whose ring is already full: the cost must not depend on how full it is.
void BM_LogWriteWithFullRing(benchmark::State& state) {
    Log log;
    log.SetEcho(false);
    for (size_t i = 0; i < Log::kMaxCapturedLines; ++i)
        log.Warning("NetworkClient: call Junk for unknown object 31337");
    for (auto _ : state)
        log.Warning("NetworkClient: call Junk for unknown object 31337");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogWriteWithFullRing);

void BM_ThrottledLineHeldBack(benchmark::State& state) {
    Log log;
    log.SetEcho(false);
    double now = 0;
    LogThrottle throttle(log, [&] { return now; });
    for (auto _ : state) {
        throttle.Warning("call for unknown object",
                         "NetworkClient: call Junk for unknown object 31337");
        now += 1e-6;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["lines"] = static_cast<double>(log.lines().size());
}
BENCHMARK(BM_ThrottledLineHeldBack);

void Enter(RelayCore& core, PeerId peer) {
    core.OnConnect(peer);
    Message hello;
    hello.kind = MsgKind::Hello;
    hello.text = "v2.7.7";
    auto b = EncodeMessage(hello);
    core.OnReceive(peer, b.data(), b.size());
    Message join;
    join.kind = MsgKind::JoinOrCreate;
    join.text = "room";
    b = EncodeMessage(join);
    core.OnReceive(peer, b.data(), b.size());
}

// Arg 0: an honest call, forwarded to the nine others; arg 1: a flooding peer's call past its
// rate, dropped before it is decoded.
void BM_RelayCallHonestOrFlooded(benchmark::State& state) {
    bool flood = state.range(0) == 1;
    NullOutput out;
    Log log;
    log.SetEcho(false);
    log.SetCapture(false);
    double clock = 0;
    NetLimits limits;
    // The flooding peer stays just under the kick, so that every round measures a drop.
    if (flood) limits.maxMessagesPerSecond = 1e-3;
    RelayCore core(
        out, log, [&] { return clock; }, limits);
    for (PeerId p = 1; p <= 10; ++p)
        Enter(core, p);
    Message call;
    call.kind = MsgKind::Rpc;
    call.code = static_cast<int32_t>(RpcTarget::Others);
    call.target = 100;
    call.text = "FireRemoteRPC";
    auto bytes = EncodeMessage(call);
    for (auto _ : state) {
        core.OnReceive(1, bytes.data(), bytes.size());
        // Honest: the rate refills; flooded: a new drop window each time, so no kick.
        clock += flood ? 1.0 : 0.01;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["forwarded"] =
        benchmark::Counter(static_cast<double>(out.sent), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RelayCallHonestOrFlooded)->Arg(0)->Arg(1);

// An honest client in a room with a peer that sends it calls for objects it does not have,
// `range(0)` of them per frame (the relay's limits lifted, so the flood goes on): the cost
// per frame grows with the junk it must read, but its log does not.
void BM_HonestClientFrameWithJunkCalls(benchmark::State& state) {
    const int junkPerFrame = static_cast<int>(state.range(0));
    double now = 0;
    LoopbackNetwork net([&] { return now; });
    Log relayLog;
    relayLog.SetEcho(false);
    NetLimits open;
    open.maxMessagesPerSecond = 1e12;
    open.maxBytesPerSecond = 1e15;
    RelayHost relay(
        net.MakeServer(), relayLog, [&] { return now; }, open);
    ContextOptions o;
    o.echoLog = false;
    Context ctx(o);
    NetworkClientOptions co;
    co.clock = [&] { return now; };
    auto& honest = ctx.AddService<NetworkClient>(ctx, co);
    honest.SetTransportFactory([&] { return net.MakeClient(); });
    honest.Connect("v1");
    auto hostile = net.MakeClient();
    hostile->Connect();
    auto frame = [&] {
        relay.Service();
        honest.DispatchNetwork();
        honest.EndFrame();
        std::vector<TransportEvent> ignored;
        hostile->Poll(ignored);
        now += 1.0 / 60;
    };
    for (int i = 0; i < 10 && !honest.connected(); ++i)
        frame();
    honest.CreateRoom("r", {});
    Message hello;
    hello.kind = MsgKind::Hello;
    hello.text = "v1";
    hostile->Send(EncodeMessage(hello), true);
    Message join;
    join.kind = MsgKind::JoinRoom;
    join.text = "r";
    hostile->Send(EncodeMessage(join), true);
    for (int i = 0; i < 10; ++i)
        frame();
    Message junk;
    junk.kind = MsgKind::Rpc;
    junk.code = static_cast<int32_t>(RpcTarget::Others);
    junk.target = 31337;
    junk.text = "Junk";
    auto bytes = EncodeMessage(junk);
    ctx.log.Clear();
    size_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int k = 0; k < junkPerFrame; ++k)
            hostile->Send(bytes, true);
        relay.Service();
        state.ResumeTiming();
        honest.DispatchNetwork();
        state.PauseTiming();
        now += 1.0 / 60;
        std::vector<TransportEvent> ignored;
        hostile->Poll(ignored);
        ++frames;
        state.ResumeTiming();
    }
    state.counters["logLinesPerSecond"] =
        static_cast<double>(ctx.log.lines().size()) / (static_cast<double>(frames) / 60);
    state.counters["inRoom"] = honest.inRoom() ? 1 : 0;
}
BENCHMARK(BM_HonestClientFrameWithJunkCalls)->Arg(0)->Arg(100)->Arg(800);

}  // namespace
