// The cost of the amount of one hit in a room of ten full player objects (each with both
// teams' weapon models, ≈2,100 nodes): the attacker's loadout is looked up among the players
// of the device, and every pellet of a shotgun does it again.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerTemplate.h"

namespace {

using namespace sf;

constexpr int kPlayers = 10;

struct Room {
    Context ctx{[] {
        ContextOptions o;
        auto folder = std::filesystem::temp_directory_path() / "sitefall-damage-bench";
        o.configFolder = folder;
        o.dataFolder = folder;
        o.echoLog = false;
        return o;
    }()};
    ContextScope scope{ctx};
    std::vector<PlayerNetwork*> players;

    Room() {
        PhysicsWorld::Of(ctx);
        for (int i = 0; i < kPlayers; ++i) {
            Node* player = BuildPlayer(ctx);
            player->SetPosition({static_cast<float>(i) * 3, 0, 0});
            players.push_back(player->GetComponent<PlayerNetwork>());
        }
    }
};

// The attacker is nowhere on this device, so the whole list is searched (the worst case).
void BM_HitAmountAmongTenPlayers(benchmark::State& state) {
    Room room;
    PlayerNetwork* victim = room.players.back();
    for (auto _ : state) {
        int dealt = victim->GetDMG(5, 1, 99);
        benchmark::DoNotOptimize(dealt);
    }
    state.counters["players"] = static_cast<double>(room.players.size());
}
BENCHMARK(BM_HitAmountAmongTenPlayers);

}  // namespace

BENCHMARK_MAIN();
