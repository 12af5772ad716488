// What the way to the menu costs, headless: the game's start-up in a new device (content
// registration, the meta-game managers with the save file, the menu sounds and music, the
// network with the relay inside the game) up to its first frame, and building each of the
// start scenes (splash, loading, menu) with its first frame. The designed waits of the splash
// and the loading scene are not in these figures.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/GameSession.h"
#include "platform/engine/Context.h"
#include "platform/engine/Runner.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

namespace {

struct Device {
    Device() {
        sf::ContextOptions o;
        o.echoLog = false;
        o.configFolder = std::filesystem::temp_directory_path() / "sitefall-menu-bench";
        o.dataFolder = o.configFolder / "data";
        context = std::make_unique<sf::Context>(o);
        scope = std::make_unique<sf::ContextScope>(*context);
        context->AddService<sf::Input>(std::make_unique<sf::ScriptedInput>());
        runner = std::make_unique<sf::Runner>(*context);
    }
    std::unique_ptr<sf::Context> context;
    std::unique_ptr<sf::ContextScope> scope;
    std::unique_ptr<sf::Runner> runner;
};

void BM_StartToSplash(benchmark::State& state) {
    for (auto _ : state) {
        Device d;
        sf::app::GameSession session;
        sf::app::GameOptions options;
        options.directStart = false;
        session.Begin(*d.context, options);
        d.runner->Step(0);
        d.runner->Step(1.0f / 60);
        benchmark::DoNotOptimize(d.context->scenes.activeIndex());
    }
}
BENCHMARK(BM_StartToSplash)->Unit(benchmark::kMillisecond);

void BM_BuildStartScene(benchmark::State& state) {
    Device d;
    sf::app::GameSession session;
    sf::app::GameOptions options;
    options.directStart = false;
    session.Begin(*d.context, options);
    d.runner->Step(0);
    const int scene = static_cast<int>(state.range(0));
    for (auto _ : state) {
        d.context->scenes.Load(scene);
        d.runner->Step(1.0f / 60);
        d.runner->Step(1.0f / 60);
    }
    state.SetLabel(d.context->scenes.activeName());
}
BENCHMARK(BM_BuildStartScene)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
