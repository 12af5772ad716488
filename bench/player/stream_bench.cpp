// The player state stream: bytes each player puts on the wire per second at 20 Hz (the message
// the owner's player object writes, as encoded for the relay, in both directions of the hop),
// and the cost of placing one remote copy from a full buffer of 20 states.
#include <benchmark/benchmark.h>

#include "core/NetVocabulary.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/net/NetStream.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/net/Protocol.h"
#include "player/PlayerNetwork.h"
#include "weapons/FPSController.h"
#include "weapons/PlayerWeapons.h"

namespace {

using namespace sf;

constexpr double kSendRate = 20;

// A player object with the parts the stream writer reads.
struct StreamingPlayer {
    Context ctx{[] {
        ContextOptions o;
        o.echoLog = false;
        return o;
    }()};
    ContextScope scope{ctx};
    PlayerNetwork* pn = nullptr;

    StreamingPlayer() {
        Node* root = ctx.world.CreateNode("Player");
        root->SetPosition({12.25f, 0.05f, -31.5f});
        root->AddComponent<NetworkIdentity>();
        pn = root->AddComponent<PlayerNetwork>();
        Node* camera = ctx.world.CreateNode("Camera", root);
        camera->SetLocalPosition({0, 1.05f, 0});
        auto* weapons = root->AddComponent<PlayerWeapons>();
        weapons->playerCamera = camera;
        weapons->globalWeaponIndex = 3;
        weapons->isFiring = true;
        pn->playerWeapons = weapons;
        pn->fpsController = root->AddComponent<FPSController>();
        pn->thisT = root;
    }
};

void BM_StreamBytesPerPlayerSecond(benchmark::State& state) {
    StreamingPlayer player;
    size_t bytes = 0;
    for (auto _ : state) {
        NetStream stream;
        player.pn->OnStreamWrite(stream);
        Message m;
        m.kind = MsgKind::Stream;
        m.target = 1001;
        m.time = 1234.5678;
        m.values = stream.Take();
        bytes = EncodeMessage(m).size();
        benchmark::DoNotOptimize(bytes);
    }
    // The owner sends it up once; the relay sends it down with the sender filled in.
    Message down;
    {
        NetStream stream;
        player.pn->OnStreamWrite(stream);
        down.kind = MsgKind::Stream;
        down.target = 1001;
        down.sender = 1;
        down.time = 1234.5678;
        down.values = stream.Take();
    }
    state.counters["message_bytes"] = static_cast<double>(bytes);
    state.counters["up_bytes_per_s"] = static_cast<double>(bytes) * kSendRate;
    state.counters["down_bytes_per_s_per_reader"] =
        static_cast<double>(EncodeMessage(down).size()) * kSendRate;
}
BENCHMARK(BM_StreamBytesPerPlayerSecond);

void BM_InterpolateFullBuffer(benchmark::State& state) {
    StreamingPlayer player;
    PlayerNetwork* pn = player.pn;
    // Without a connection the server time reads 0: render time -0.37 s. The states run from
    // -1.2 s to -0.25 s, so the scan walks past the newer half before it finds its pair.
    for (int i = 0; i < PlayerNetwork::kBufferedStates; ++i) {
        pn->m_BufferedState[static_cast<size_t>(i)] = {-0.25 - 0.05 * i, Vec3(float(i), 0, 0)};
    }
    pn->m_TimestampCount = PlayerNetwork::kBufferedStates;
    for (auto _ : state) {
        pn->InterpolatePosition();
        benchmark::DoNotOptimize(pn->node()->position());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InterpolateFullBuffer);

}  // namespace
