// CPU per frame of one client in a full room: ten headless games, each started the way the
// game starts (null renderer and sound, the direct start into a bomb match), in one room of a
// relay on ENet at 127.0.0.1; and of one client alone in a bomb room, master of five bots that
// patrol, chase and shoot each other (when a side is wiped out, outside the timed step, all five
// start again from their spawns, as in a new round), its own player on the autopilot. The relay
// runs in its own context here and is not counted. Also reports the heap allocations per client
// frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "app/AppRunner.h"
#include "app/GameSession.h"
#include "bench/support/AllocationCount.h"
#include "bench/support/BenchRoom.h"
#include "bots/BotAi.h"
#include "core/GameSettings.h"
#include "match/RoomController.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runner.h"
#include "platform/net/EmbeddedRelay.h"

namespace {

constexpr int kClients = 10;
constexpr float kFrame = 1.0f / 60;

using sf::bench::BenchClient;
using sf::bench::BenchRelay;

void BM_TenClientsInOneRoom(benchmark::State& state) {
    BenchRelay bench("sitefall-match-bench");
    if (!bench.ok()) {
        state.SkipWithError("the relay could not bind");
        return;
    }
    sf::Runner& relayRunner = *bench.runner;
    std::vector<std::unique_ptr<BenchClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        sf::AppOptions options;
        options.headless = true;
        options.seed = 1000 + static_cast<uint64_t>(i);
        options.profileFolder =
            sf::bench::BenchFolder("sitefall-match-bench", "client" + std::to_string(i));
        sf::app::GameOptions game;
        game.playerName = "Bench" + std::to_string(i);
        game.roomName = "Bench";
        game.gameMode = "NORMAL";
        game.team = 1 + i % 2;
        // Argument 1: every player on the autopilot, so they walk, turn and fire.
        game.autopilot = state.range(0) != 0;
        game.autopilotSeed = options.seed;
        auto client = sf::bench::StartClient(bench, options, game);
        if (!client) {
            state.SkipWithError("a client did not start or join");
            return;
        }
        clients.push_back(std::move(client));
    }
    uint64_t clientAllocations = 0;
    auto frame = [&](double* clientSeconds) {
        relayRunner.Step(kFrame);
        for (auto& client : clients) {
            sf::bench::AllocationMeter allocations;
            auto start = std::chrono::steady_clock::now();
            client->app->runner().Step(kFrame);
            auto end = std::chrono::steady_clock::now();
            clientAllocations += allocations.Take();
            if (clientSeconds) *clientSeconds += std::chrono::duration<double>(end - start).count();
        }
    };
    auto allSpawned = [&] {
        for (auto& client : clients)
            if (!client->spawned()) return false;
        return true;
    };
    for (int f = 0; f < 3000 && !allSpawned(); ++f)
        frame(nullptr);
    if (!allSpawned()) {
        state.SkipWithError("not every client spawned");
        return;
    }
    for (int f = 0; f < 120; ++f)  // everyone's copies arrive and settle
        frame(nullptr);

    clientAllocations = 0;
    double clientSeconds = 0;
    for (auto _ : state) {
        clientSeconds = 0;
        frame(&clientSeconds);
        state.SetIterationTime(clientSeconds / kClients);
    }
    state.counters["allocs_per_client_frame"] =
        static_cast<double>(clientAllocations) / static_cast<double>(state.iterations() * kClients);
}
BENCHMARK(BM_TenClientsInOneRoom)
    ->ArgName("autopilot")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_MasterWithFiveBots(benchmark::State& state) {
    BenchRelay bench("sitefall-match-bench");
    if (!bench.ok()) {
        state.SkipWithError("the relay could not bind");
        return;
    }
    sf::AppOptions options;
    options.headless = true;
    options.profileFolder = sf::bench::BenchFolder("sitefall-match-bench", "master");
    sf::app::GameOptions game;
    game.playerName = "Master";
    game.roomName = "Bots";
    game.mapName = "Dust2";
    game.autopilot = true;
    game.autopilotSeed = options.seed;
    std::unique_ptr<BenchClient> started = sf::bench::StartClient(bench, options, game);
    if (!started) {
        state.SkipWithError("the client did not start or join");
        return;
    }
    BenchClient& client = *started;
    sf::Context& context = client.app->context();
    sf::ContextScope scope(context);
    auto step = [&] {
        bench.runner->Step(kFrame);
        client.app->runner().Step(kFrame);
    };
    for (int f = 0; f < 3000 && !client.spawned(); ++f)
        step();
    RoomController* rc = GameSettings::Get().rc.Get();
    if (!rc || !client.spawned()) {
        state.SkipWithError("the master did not spawn");
        return;
    }
    // The round rules fill the room up to six with bots: two join the player's team, three
    // the other.
    auto liveBots = [&] {
        std::vector<sf::Ref<BotAi>> live;
        for (auto* list : {&rc->teamABots, &rc->teamBBots})
            for (auto& bot : *list)
                if (bot) live.push_back(bot);
        return live;
    };
    for (int f = 0; f < 600 && liveBots().size() < 5; ++f)
        step();
    std::vector<sf::Ref<BotAi>> bots = liveBots();
    if (bots.size() != 5) {
        state.SkipWithError("the bots were not made");
        return;
    }
    for (int f = 0; f < 420; ++f)  // past the bots' start delay
        step();

    uint64_t allocationsTaken = 0;
    int rounds = 0;
    for (auto _ : state) {
        // A side wiped out ends the round: every bot starts again from its side's spawn.
        int alive[3] = {0, 0, 0};
        for (const auto& ref : bots)
            if (BotAi* bot = ref.Get(); bot && bot->alive()) ++alive[bot->team];
        if (alive[1] == 0 || alive[2] == 0) {
            size_t i = 0;
            for (const auto& ref : bots) {
                BotAi* bot = ref.Get();
                if (!bot) continue;
                auto& points = bot->team == 1 ? rc->teamANormalPoints : rc->teamBNormalPoints;
                if (sf::Node* point = points.empty() ? nullptr : points[i++ % points.size()].Get())
                    bot->node()->SetPositionAndRotation(point->position(), point->rotation());
                bot->RestartBot();
                bot->timeVayne = 6;
            }
            ++rounds;
        }
        bench.runner->Step(kFrame);
        sf::bench::AllocationMeter allocations;
        auto start = std::chrono::steady_clock::now();
        client.app->runner().Step(kFrame);
        auto end = std::chrono::steady_clock::now();
        allocationsTaken += allocations.Take();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    int shots = 0;
    for (const auto& ref : bots)
        if (BotAi* bot = ref.Get()) shots += bot->lastShot.shots;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocationsTaken) / static_cast<double>(state.iterations());
    state.counters["bot_shots"] = shots;
    state.counters["rounds"] = rounds;
}
BENCHMARK(BM_MasterWithFiveBots)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
