// Frame time of the game itself in a window at the phone's logical size (1000 x 461): a bomb
// match on Dust2 with ten soldiers (the windowed client and nine headless ones in one room of a
// relay on 127.0.0.1), each with its weapons, animation and name label, and the HUD over the
// picture. Timed: the windowed client's whole frame (simulation, drawing, until the GPU is
// done). On a machine without a GPU that is Mesa's software renderer; run it with
// LP_NUM_THREADS=2 to stand in for a phone's budget:
//   LP_NUM_THREADS=2 build/bench/render/match_render_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/render/PhoneScreen.h"
#include "bench/support/BenchRoom.h"
#include "platform/render/Renderer.h"

namespace {

using sf::bench::BenchClient;
using sf::bench::ProcessCpuSeconds;
using sf::bench::ThreadCpuSeconds;

constexpr int kSoldiers = 10;
constexpr float kFrame = 1.0f / 60;
constexpr const char* kBench = "sitefall-match-render-bench";

void BM_MatchFrameInAWindow(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    sf::bench::BenchRelay relay(kBench);
    if (!relay.ok()) {
        state.SkipWithError("the relay could not bind");
        return;
    }
    std::vector<std::unique_ptr<BenchClient>> clients;
    for (int i = 0; i < kSoldiers; ++i) {
        sf::AppOptions options;
        options.headless = i > 0;  // the first one draws
        options.width = sf::bench::kPhoneWidth;
        options.height = sf::bench::kPhoneHeight;
        options.seed = 2000 + static_cast<uint64_t>(i);
        options.profileFolder = sf::bench::BenchFolder(kBench, "client" + std::to_string(i));
        sf::app::GameOptions game;
        game.playerName = "Soldier" + std::to_string(i);
        game.roomName = "Render";
        game.team = 1 + i % 2;
        auto client = sf::bench::StartClient(relay, options, game);
        if (!client) {
            state.SkipWithError("a client did not start or join");
            return;
        }
        clients.push_back(std::move(client));
    }
    BenchClient& window = *clients.front();
    if (!window.app->usingGl()) {
        state.SkipWithError("no GL window");
        return;
    }
    sf::Context& context = window.app->context();
    sf::RenderBackend& gpu = context.GetService<sf::Renderer>()->backend();
    if (auto* gl = dynamic_cast<sf::GlRenderBackend*>(&gpu)) state.SetLabel(gl->deviceName());
    auto others = [&] {
        relay.runner->Step(kFrame);
        for (size_t i = 1; i < clients.size(); ++i)
            clients[i]->app->runner().Step(kFrame);
    };
    auto allSpawned = [&] {
        for (auto& client : clients)
            if (!client->spawned()) return false;
        return true;
    };
    for (int f = 0; f < 3000 && !allSpawned(); ++f) {
        others();
        window.app->runner().Step(kFrame);
    }
    if (!allSpawned()) {
        state.SkipWithError("not every soldier spawned");
        return;
    }
    for (int f = 0; f < 120; ++f) {  // everyone's copies arrive; first uploads are done
        others();
        window.app->runner().Step(kFrame);
    }
    gpu.Finish();
    double seconds = 0, cpuSeconds = 0, gameSeconds = 0;
    for (auto _ : state) {
        others();
        double cpuBefore = ProcessCpuSeconds(), gameBefore = ThreadCpuSeconds();
        auto start = std::chrono::steady_clock::now();
        window.app->runner().Step(kFrame);
        gpu.Finish();
        auto end = std::chrono::steady_clock::now();
        cpuSeconds += ProcessCpuSeconds() - cpuBefore;
        gameSeconds += ThreadCpuSeconds() - gameBefore;
        double frame = std::chrono::duration<double>(end - start).count();
        seconds += frame;
        state.SetIterationTime(frame);
    }
    state.counters["soldiers"] = kSoldiers;
    // Every thread's CPU in the timed part: the renderer's own threads included, and steadier
    // than the wall clock on a shared machine.
    state.counters["cpu_ms"] =
        1000 * cpuSeconds / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    // The game's own thread: its logic, the 2D pass and the GL calls, without the renderer's
    // workers.
    state.counters["game_ms"] =
        1000 * gameSeconds / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["fps"] = seconds > 0 ? static_cast<double>(state.iterations()) / seconds : 0;
}
BENCHMARK(BM_MatchFrameInAWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
