// Per-frame cost of the engine loop: N nodes each with a per-frame component, and N routines
// waiting on timers, reported per node (or routine) per frame with heap allocations per frame;
// and the world transform read at the end of a 5-deep bone chain, unchanged and after its root
// moved.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCount.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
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
    sf::bench::AllocationMeter allocations;
    for (auto _ : state)
        runner.Step(1.0f / 60);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.Take()) / static_cast<double>(state.iterations());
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

// A hand's bone under four others, as in the soldier model: hips, spine, chest, arm, hand.
sf::Node* BoneChain(sf::Context& ctx, sf::Node*& root) {
    sf::Node* bone = nullptr;
    for (int depth = 0; depth < 5; ++depth) {
        bone = ctx.world.CreateNode("bone" + std::to_string(depth), bone);
        bone->SetLocalPosition({0, 0.3f, 0.05f});
        bone->SetLocalRotation(sf::Quat::Euler(5, 10, 0));
        if (depth == 0) root = bone;
    }
    return bone;
}

// What the renderer, the hit boxes and the physics sync do each frame: read where a bone is.
void BM_BoneChainWorldRead(benchmark::State& state) {
    sf::Context ctx(QuietOptions());
    sf::ContextScope scope(ctx);
    sf::Node* root = nullptr;
    sf::Node* hand = BoneChain(ctx, root);
    const bool moving = state.range(0) != 0;
    float x = 0;
    sf::bench::AllocationMeter allocations;
    for (auto _ : state) {
        if (moving) root->SetLocalPosition({x += 0.001f, 0, 0});
        benchmark::DoNotOptimize(hand->position());
        benchmark::DoNotOptimize(hand->rotation());
    }
    state.counters["allocs_per_read"] =
        static_cast<double>(allocations.Take()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BoneChainWorldRead)->ArgName("root_moves")->Arg(0)->Arg(1);

}  // namespace
