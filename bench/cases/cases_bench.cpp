// Costs of the case screen with the shipped catalogue: one weighted draw, laying out the reel
// of a spin, a frame of the reel scrolling, rebuilding the inventory with every skin owned, and
// the inspect panel's per-pass refresh. Allocations per item are reported beside the times.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/CaseScreen.h"
#include "app/GameSessionManagers.h"
#include "bench/support/AllocationCount.h"
#include "cases/CaseManager.h"
#include "cases/CaseUI.h"
#include "cases/GameLogic.h"
#include "cases/InventoryUI.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runner.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/Renderer.h"

namespace {

// Every CaseBench starts from an empty profile, since whatever an earlier one saved is removed
// before the context is built. The data folder lies inside the config folder, so one remove_all
// clears both; a folder that does not exist yet is no error.
sf::ContextOptions Quiet() {
    sf::ContextOptions o;
    o.echoLog = false;
    o.configFolder = std::filesystem::temp_directory_path() / "sitefall-cases-bench";
    o.dataFolder = o.configFolder / "data";
    std::filesystem::remove_all(o.configFolder);
    return o;
}

// Member order matters: context, scope and runner are built in this order and destroyed in
// reverse, so the runner goes before the context it was made with. The managers get one step
// before the screen is built, and 20 frames of 0.02 (0.4 s) pass before a benchmark starts. cases
// and game are borrowed, not owned.
struct CaseBench {
    CaseBench() : context(Quiet()), scope(context) {
        context.AddService<sf::Renderer>(context, std::make_unique<sf::NullRenderBackend>());
        runner = std::make_unique<sf::Runner>(context);
        sf::app::AddMetaGameManagers(context);
        runner->Step(0.02f);
        sf::app::BuildCaseScreen(context);
        runner->StepFrames(20, 0.02f);
        cases = CaseManager::instance();
        game = GameLogic::instance();
    }
    // The case with the most skins.
    int Largest() const {
        // The strict comparison keeps the first of equally large cases: sizes 12, 15, 15 give
        // index 1. An empty catalogue also gives 0, and BM_WeightedDraw indexes with the result,
        // so at least one case must exist.
        size_t best = 0;
        for (size_t i = 0; i < cases->casesData.size(); ++i)
            if (cases->casesData[i].skins.size() > cases->casesData[best].skins.size()) best = i;
        return static_cast<int>(best);
    }
    int FirstFree() const {
        for (size_t i = 0; i < cases->casesData.size(); ++i)
            if (cases->casesData[i].free) return static_cast<int>(i);
        // Without a free case the spin benchmarks fall back on case 0.
        return 0;
    }
    sf::Context context;
    sf::ContextScope scope;
    std::unique_ptr<sf::Runner> runner;
    CaseManager* cases = nullptr;
    GameLogic* game = nullptr;
};

void BM_WeightedDraw(benchmark::State& state) {
    CaseBench b;
    b.game->currentCaseIndex = b.Largest();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.game->GetSkin());
    state.counters["skins"] =
        static_cast<double>(b.cases->casesData[static_cast<size_t>(b.Largest())].skins.size());
}
BENCHMARK(BM_WeightedDraw)->Unit(benchmark::kNanosecond);

void BM_SpinLayout(benchmark::State& state) {
    CaseBench b;
    b.game->currentCaseIndex = b.FirstFree();
    b.game->Spin();
    uint64_t allocations = 0;
    for (auto _ : state) {
        // A new meter for each spin, read before the pause, keeps the sale's allocations out of
        // the count: PauseTiming stops only the clock.
        sf::bench::AllocationMeter meter;
        b.game->Spin();
        allocations += meter.Take();
        // The player answers the result before the next opening (a sale, and its save).
        state.PauseTiming();
        b.game->EndGame();
        b.game->SellSkin();
        state.ResumeTiming();
    }
    state.counters["allocs/spin"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SpinLayout)->Unit(benchmark::kMicrosecond);

void BM_ReelFrame(benchmark::State& state) {
    CaseBench b;
    b.game->currentCaseIndex = b.FirstFree();
    // Long enough never to end while measured.
    b.game->transitionDuration = 1e6f;
    b.game->Spin();
    b.runner->StepFrames(5, 1.0f / 60);
    // Started after the spin and five frames, so that laying out the reel is not counted as
    // scrolling.
    sf::bench::AllocationMeter meter;
    for (auto _ : state)
        b.runner->Step(1.0f / 60);
    state.counters["allocs/frame"] =
        static_cast<double>(meter.Take()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ReelFrame)->Unit(benchmark::kMicrosecond);

void BM_InventoryLoad(benchmark::State& state) {
    CaseBench b;
    int kinds = 0;
    // Taken by reference so that the save data itself changes, and done before the first load.
    // kinds ends as the number of skins over all cases: 22 for two cases of 10 and 12.
    for (auto& entry : b.cases->casesSaveData)
        for (auto& skin : entry.skins) {
            skin.amountOwned = 1;
            ++kinds;
        }
    InventoryUI* inventory = InventoryUI::instance();
    // One load goes unmeasured, so the timed ones rebuild an inventory that is already full.
    inventory->LoadInventoryUI();
    sf::bench::AllocationMeter meter;
    for (auto _ : state)
        inventory->LoadInventoryUI();
    state.counters["cards"] = kinds;
    state.counters["allocs/load"] =
        static_cast<double>(meter.Take()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_InventoryLoad)->Unit(benchmark::kMicrosecond);

void BM_InspectPanelPass(benchmark::State& state) {
    CaseBench b;
    // Ownership is set before the panel opens on the same skin. Neither index is checked here, so
    // the first case needs at least one skin.
    b.cases->casesSaveData[0].skins[0].amountOwned = 3;
    InventoryUI* inventory = InventoryUI::instance();
    inventory->InspectPreviewSkin(0, 0);
    inventory->RefreshInspectPanel();
    sf::bench::AllocationMeter meter;
    for (auto _ : state)
        inventory->RefreshInspectPanel();
    state.counters["allocs/pass"] =
        static_cast<double>(meter.Take()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_InspectPanelPass)->Unit(benchmark::kNanosecond);

}  // namespace
