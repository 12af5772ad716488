// What a team chat line costs the relay next to a line to everybody: one room of 10 players,
// five in each team, each call read, checked and passed on by the relay core. The team call
// reads every player's "Team" from the relay's own tables and reaches four team-mates instead
// of nine players.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/net/RelayCore.h"

namespace {

using namespace sf;

constexpr int kPlayers = 10;

class CountingOutput : public RelayOutput {
public:
    void Send(PeerId, const std::vector<uint8_t>&, bool) override { ++delivered; }
    void Disconnect(PeerId) override {}
    uint64_t delivered = 0;
};

void Feed(RelayCore& core, PeerId peer, const Message& m) {
    auto bytes = EncodeMessage(m);
    core.OnReceive(peer, bytes.data(), bytes.size());
}

void BM_RelayChatCall(benchmark::State& state) {
    const auto target = static_cast<RpcTarget>(state.range(0));
    CountingOutput out;
    Log log;
    log.SetEcho(false);
    log.SetCapture(false);
    double clock = 0;
    NetLimits limits;
    // The bench sends far faster than a person types.
    limits.maxMessagesPerSecond = 1e12;
    limits.maxBytesPerSecond = 1e15;
    RelayCore core(
        out, log, [&] { return clock; }, limits);
    for (PeerId p = 1; p <= kPlayers; ++p) {
        core.OnConnect(p);
        Message hello;
        hello.kind = MsgKind::Hello;
        hello.text = "v2.7.7";
        Feed(core, p, hello);
        Message join;
        join.kind = MsgKind::JoinOrCreate;
        join.text = "room";
        Feed(core, p, join);
        Message team;
        team.kind = MsgKind::SetProperties;
        team.target = static_cast<int32_t>(p);
        team.table[kTeamPropertyKey] = Value(static_cast<int32_t>(p % 2 + 1));
        Feed(core, p, team);
    }
    Message line;
    line.kind = MsgKind::Rpc;
    line.target = 100;
    line.code = static_cast<int32_t>(target);
    line.text = "SendChatRemote";
    line.values = {Value(" Player1 "), Value("rush B, all of you"), Value(2), Value(true)};
    auto bytes = EncodeMessage(line);
    out.delivered = 0;
    for (auto _ : state) {
        clock += 1e-3;
        core.OnReceive(1, bytes.data(), bytes.size());
    }
    state.counters["delivered_per_call"] =
        static_cast<double>(out.delivered) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RelayChatCall)
    ->ArgName("target")
    ->Arg(static_cast<int>(RpcTarget::All))
    ->Arg(static_cast<int>(RpcTarget::Team));

}  // namespace
