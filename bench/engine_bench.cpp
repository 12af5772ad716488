// Per-frame cost of the engine loop: N nodes each with a per-frame component, and N routines
// waiting on timers. Reported per node (or routine) per frame.
#include <benchmark/benchmark.h>

#include "platform/engine/Context.h"
#include "platform/engine/Runner.h"

namespace {

struct Spinner : sf::Component {
    float angle = 0;
    void Update() override {
        angle += 90.0f * time().deltaTime();
        node()->SetLocalRotation(sf::Quat::Euler(0, angle, 0));
    }
};

struct Waiter : sf::Component {
    int wakes = 0;
    sf::Routine Loop() {
        for (;;) {
            co_await sf::WaitForSeconds(0.5);
            ++wakes;
        }
    }
};

sf::ContextOptions QuietOptions() {
    sf::ContextOptions o;
    o.configFolder = std::filesystem::temp_directory_path() / "sitefall-bench" / "config";
    o.dataFolder = std::filesystem::temp_directory_path() / "sitefall-bench" / "data";
    o.echoLog = false;
    return o;
}

void BM_FrameWithUpdatingNodes(benchmark::State& state) {
    sf::Context ctx(QuietOptions());
    sf::Runner runner(ctx);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        ctx.world.CreateNode("n" + std::to_string(i))->AddComponent<Spinner>();
    runner.Step(1.0f / 60);
    for (auto _ : state)
        runner.Step(1.0f / 60);
    state.counters["ns_per_node_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdatingNodes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    sf::Context ctx(QuietOptions());
    sf::Runner runner(ctx);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* w = ctx.world.CreateNode("w")->AddComponent<Waiter>();
        w->StartRoutine("loop", w->Loop());
    }
    for (auto _ : state)
        runner.Step(1.0f / 60);
    state.counters["ns_per_routine_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
