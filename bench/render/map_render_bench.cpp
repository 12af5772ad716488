// Frame time of a real match map with ten soldiers at the phone's logical size (1000 x 461) on
// the GL backend, once per graphics quality level, seen from a team's first bomb-round spawn.
// On a machine without a GPU that is Mesa's software renderer; run it with LP_NUM_THREADS=2 to
// stand in for a phone's budget:
//   LP_NUM_THREADS=2 build/bench/render/map_render_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "bench/render/PhoneScreen.h"
#include "content/src/ContentFiles.h"
#include "content/src/MapLoader.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runner.h"
#include "platform/render/Camera.h"
#include "platform/render/Models.h"
#include "platform/render/Renderer.h"

namespace {

using namespace sf;

constexpr int kSoldiers = 10;

// Five soldiers of each team on their bomb-round spawns, and the view from team B's first one
// at eye height, looking the way the spawn faces.
bool BuildMatchView(Context& ctx, Renderer& renderer, const std::string& mapName) {
    content::MapData map;
    if (!content::LoadMapFile(mapName, map, ctx.log)) return false;
    content::BuildMapScene(ctx, map);
    auto skin = renderer.GetMaterial("Bench/Skin");
    skin->color = {0.8f, 0.62f, 0.5f, 1};
    const char* teams[2] = {"TeamA", "TeamB"};
    const Color uniforms[2] = {{0.25f, 0.35f, 0.65f, 1}, {0.7f, 0.3f, 0.2f, 1}};
    for (int i = 0; i < kSoldiers; ++i) {
        int team = i % 2;
        auto uniform = renderer.GetMaterial(std::string("Bench/") + teams[team]);
        uniform->color = uniforms[team];
        std::string point = std::string(teams[team]) + "Normal" + std::to_string(i / 2 + 2);
        Node* spawn = ctx.world.Find(point);
        if (!spawn) return false;
        Node* soldier = Models::BuildSoldier(ctx, "Soldier", uniform, skin);
        soldier->SetLocalPosition(spawn->position());
        soldier->SetLocalRotation(spawn->rotation());
    }
    Node* eye = ctx.world.Find("TeamBNormal1");
    if (!eye) return false;
    Node* cam = ctx.world.CreateNode("Cam");
    cam->SetLocalPosition(eye->position() + Vec3(0, 1.7f, 0));
    cam->SetLocalRotation(eye->rotation());
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    return true;
}

void BM_MapFrameGl(benchmark::State& state) {
    const int quality = static_cast<int>(state.range(0));
    bench::PhoneGl phone = bench::OpenPhoneGl();
    if (!phone.backend) {
        state.SkipWithError(("no GL: " + phone.error).c_str());
        return;
    }
    std::unique_ptr<GlRenderBackend> gl = std::move(phone.backend);
    Context ctx(bench::QuietDevice("sitefall-map-render-bench"));
    Screen& screen = bench::AddPhoneScreen(ctx);
    screen.SetQualityLevel(quality);
    state.SetLabel(screen.qualityNames()[static_cast<size_t>(screen.qualityLevel())] + ", " +
                   gl->deviceName());
    RenderBackend* raw = gl.get();
    Renderer& renderer = ctx.AddService<Renderer>(ctx, std::move(gl));
    Runner runner(ctx);
    if (!BuildMatchView(ctx, renderer, "Dust2")) {
        state.SkipWithError("Dust2 not loaded");
        return;
    }
    // Uploads happen on the first frames, and the software renderer compiles its shaders for
    // each new state it meets: none of that is the steady frame.
    runner.StepFrames(60, 1.0f / 60);
    raw->Finish();
    const double cpuBefore = bench::ProcessCpuSeconds(), gameBefore = bench::ThreadCpuSeconds();
    for (auto _ : state) {
        runner.Step(1.0f / 60);
        raw->Finish();
    }
    const double cpuSeconds = bench::ProcessCpuSeconds() - cpuBefore;
    const double gameSeconds = bench::ThreadCpuSeconds() - gameBefore;
    state.counters["soldiers"] = kSoldiers;
    // Every thread's CPU, the renderer's included: how much work a frame is.
    state.counters["cpu_ms"] =
        1000 * cpuSeconds / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    // The calling thread alone: the scene's walk and the GL calls, without the renderer's
    // workers.
    state.counters["game_ms"] =
        1000 * gameSeconds / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_MapFrameGl)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
