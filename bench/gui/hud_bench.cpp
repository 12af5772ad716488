// The full HUD's per-frame update inside a headless bomb match on Dust2 at 1000 x 461 with
// touch play on: health, slots and ammunition, crosshair, cash, clock, scores, notices, bomb
// indicators and the touch controls. Timed alone (the HUD's Update), with nothing changing
// and with the clock, cash, health and a held stick changing every frame; also heap
// allocations per update.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/AppRunner.h"
#include "app/GameSession.h"
#include "bench/support/AllocationCount.h"
#include "core/GameSettings.h"
#include "hud/RoomUI.h"
#include "match/RoomController.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runner.h"
#include "platform/ui/Text.h"

namespace {

struct Match {
    std::unique_ptr<sf::AppRunner> app;
    sf::app::GameSession session;
    RoomUI* hud = nullptr;
    RoomController* rc = nullptr;
};

// Starts the game and steps until the local player is in and its HUD is up.
bool StartMatch(Match& m) {
    sf::AppOptions options;
    options.headless = true;
    options.echoLog = false;
    options.width = 1000;
    options.height = 461;
    options.profileFolder = std::filesystem::temp_directory_path() / "sitefall-hud-bench";
    m.app = std::make_unique<sf::AppRunner>(options);
    if (!m.app->Start()) return false;
    sf::app::GameOptions game;
    game.playerName = "Bench";
    game.roomName = "HudBench";
    game.mapName = "Dust2";
    game.team = 1;
    game.touch = true;
    sf::Context& context = m.app->context();
    sf::ContextScope scope(context);
    if (!m.session.Begin(context, game)) return false;
    for (int f = 0; f < 3000; ++f) {
        m.app->runner().Step(1.0f / 60);
        m.rc = GameSettings::Get().rc.Get();
        m.hud = m.rc ? m.rc->node()->GetComponent<RoomUI>() : nullptr;
        if (m.hud && m.session.Summary(context).spawned && GameSettings::Get().MoveOn) break;
    }
    for (int f = 0; f < 60; ++f)
        m.app->runner().Step(1.0f / 60);
    return m.hud && m.session.Summary(context).spawned;
}

void HudUpdate(benchmark::State& state, bool changing) {
    Match m;
    if (!StartMatch(m)) {
        state.SkipWithError("the match did not start");
        return;
    }
    sf::ContextScope scope(m.app->context());
    GameSettings& gs = GameSettings::Get();
    // A finger holds the stick, so the touch path runs every update.
    m.hud->MobileButtonsCheck(190, 461 - 175, 0);
    m.hud->moveTouch.currentTouchPos += sf::Vec2(40, 30);
    const std::string clocks[2] = {"03:41", "03:40"};
    int frame = 0;
    sf::bench::AllocationMeter allocations;
    for (auto _ : state) {
        ++frame;
        if (changing) {
            m.rc->roundTimeString = clocks[frame % 2];
            m.rc->totalCash = 800 + frame % 100;
            m.rc->currentHP = 20 + frame % 80;
        }
        m.hud->Update();
        benchmark::DoNotOptimize(gs.moveDirection);
    }
    // The update did its work: the stick drives the walk and the cash shows.
    if (gs.moveDirection.x <= 0 || m.hud->cashText->text.rfind("$ ", 0) != 0)
        state.SkipWithError("the HUD update did not run");
    state.counters["allocs_per_update"] =
        static_cast<double>(allocations.Take()) / static_cast<double>(state.iterations());
}
void BM_HudFullUpdateQuiet(benchmark::State& state) {
    HudUpdate(state, false);
}
void BM_HudFullUpdateChanging(benchmark::State& state) {
    HudUpdate(state, true);
}
BENCHMARK(BM_HudFullUpdateQuiet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudFullUpdateChanging)->Unit(benchmark::kMicrosecond);

}  // namespace
