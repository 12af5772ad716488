// CPU per frame of one client in a full room: ten headless games, each started the way the
// game starts (null renderer and sound, the direct start into a bomb match), in one room of a
// relay on ENet at 127.0.0.1. The relay runs in its own context here and is not counted.
// Also reports the heap allocations per client frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "app/AppRunner.h"
#include "app/GameSession.h"
#include "bench/support/AllocationCount.h"
#include "platform/engine/Context.h"
#include "platform/engine/Runner.h"
#include "platform/net/EmbeddedRelay.h"

namespace {

constexpr int kClients = 10;
constexpr float kFrame = 1.0f / 60;

struct Client {
    std::unique_ptr<sf::AppRunner> app;
    sf::app::GameSession session;
};

std::filesystem::path BenchFolder(const std::string& leaf) {
    return std::filesystem::temp_directory_path() / "sitefall-match-bench" / leaf;
}

void BM_TenClientsInOneRoom(benchmark::State& state) {
    sf::ContextOptions ro;
    ro.echoLog = false;
    ro.configFolder = BenchFolder("relay");
    ro.dataFolder = ro.configFolder;
    sf::Context relayContext(ro);
    auto& relay = relayContext.AddService<sf::EmbeddedRelay>(relayContext);
    sf::Runner relayRunner(relayContext);
    if (!relay.ok()) {
        state.SkipWithError("the relay could not bind");
        return;
    }
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < kClients; ++i) {
        auto client = std::make_unique<Client>();
        sf::AppOptions options;
        options.headless = true;
        options.echoLog = false;
        options.seed = 1000 + static_cast<uint64_t>(i);
        options.profileFolder = BenchFolder("client" + std::to_string(i));
        client->app = std::make_unique<sf::AppRunner>(options);
        if (!client->app->Start()) {
            state.SkipWithError("a client did not start");
            return;
        }
        sf::app::GameOptions game;
        game.server = "127.0.0.1:" + std::to_string(relay.port());
        game.playerName = "Bench" + std::to_string(i);
        game.roomName = "Bench";
        game.gameMode = "NORMAL";
        game.team = 1 + i % 2;
        sf::Context& context = client->app->context();
        sf::ContextScope scope(context);
        if (!client->session.Begin(context, game)) {
            state.SkipWithError("a client could not begin its session");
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
            if (!client->session.Summary(client->app->context()).spawned) return false;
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
BENCHMARK(BM_TenClientsInOneRoom)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
