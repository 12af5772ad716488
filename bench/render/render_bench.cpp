// Frame time of a 500-box lit scene at the phone's logical size (1000 x 461) on the GL
// backend; on a machine without a GPU that is Mesa's software renderer. The null backend's
// figure is the cost of collecting the scene alone.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/render/PhoneScreen.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runner.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/Renderer.h"

namespace {

using namespace sf;

// Fills the view with 500 boxes, one sun and four lamps, all from fixed formulas, so both backends
// get the same scene.
void BuildBoxes(Context& ctx, Renderer& renderer) {
    auto box = Meshes::Box();
    const char* names[4] = {"Red", "Green", "Blue", "Sand"};
    const Color colours[4] = {
        {0.8f, 0.2f, 0.2f}, {0.2f, 0.7f, 0.3f}, {0.2f, 0.3f, 0.8f}, {0.7f, 0.6f, 0.4f}};
    // Colours are set by name first; the boxes below fetch their material by the same four names.
    for (int i = 0; i < 4; ++i)
        renderer.GetMaterial(names[i])->color = colours[i];
    for (int i = 0; i < 500; ++i) {
        Node* n = ctx.world.CreateNode("Box");
        // 25 columns by 20 rows, 1.5 m apart, at heights 0, 1 and 2. Box 499 is column 24, row 19:
        // x = 18, y = 1, z = 32.5. The row relies on i / 25 being an integer division.
        n->SetLocalPosition({static_cast<float>(i % 25) * 1.5f - 18, static_cast<float>(i % 3),
                             static_cast<float>(i / 25) * 1.5f + 4});
        // Spreads the headings: box 22 gets 374 % 360 = 14 degrees.
        n->SetLocalEulerAngles({0, static_cast<float>(i * 17 % 360), 0});
        auto* r = n->AddComponent<MeshRenderer>();
        r->mesh = box;
        r->material = renderer.GetMaterial(names[i % 4]);
    }
    Node* sun = ctx.world.CreateNode("Sun");
    sun->SetLocalEulerAngles({50, 30, 0});
    sun->AddComponent<Light>()->type = LightType::Directional;
    for (int i = 0; i < 4; ++i) {
        Node* lamp = ctx.world.CreateNode("Lamp");
        // Lamps stand at x = -12, -4, 4 and 12; with a range of 12 their reaches overlap.
        lamp->SetLocalPosition({static_cast<float>(i) * 8 - 12, 3, 15});
        lamp->AddComponent<Light>()->range = 12;
    }
    Node* cam = ctx.world.CreateNode("Cam");
    cam->SetLocalPosition({0, 8, -6});
    cam->LookAt(Vec3(0, 0, 18));
    cam->AddComponent<Camera>();
}

void RunScene(benchmark::State& state, bool gl) {
    bench::PhoneGl phone;  // outlives the device: its GL context too
    std::unique_ptr<RenderBackend> backend;
    if (gl) {
        phone = bench::OpenPhoneGl();
        if (!phone.backend) {
            state.SkipWithError(("no GL: " + phone.error).c_str());
            return;
        }
        state.SetLabel(phone.backend->deviceName());
        // Just the backend moves out; the window stays in phone, where the swap callback still
        // needs it.
        backend = std::move(phone.backend);
    } else {
        backend = std::make_unique<NullRenderBackend>();
    }
    {
        // The context takes over the renderer and its backend, and the inner block ends it while
        // the window is still there.
        Context ctx(bench::QuietDevice("sitefall-render-bench"));
        bench::AddPhoneScreen(ctx);
        // Taken before the move below empties backend; it stays valid as long as the context holds
        // the renderer.
        RenderBackend* raw = backend.get();
        Renderer& renderer = ctx.AddService<Renderer>(ctx, std::move(backend));
        Runner runner(ctx);
        BuildBoxes(ctx, renderer);
        runner.StepFrames(3, 1.0f / 60);  // uploads happen on the first frames
        raw->Finish();
        for (auto _ : state) {
            runner.Step(1.0f / 60);
            // Waits for the drawing inside the timed loop; otherwise a frame could count as done
            // with its GL work still queued.
            raw->Finish();
        }
        state.counters["boxes"] = 500;
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    }
}

void BM_FrameGl500Boxes(benchmark::State& state) {
    RunScene(state, true);
}
void BM_FrameNull500Boxes(benchmark::State& state) {
    RunScene(state, false);
}

// Wall time is needed because the drawing may run on the GPU or on the software renderer's
// threads, which the benchmark thread's CPU time would miss. It is also the time the fps rate
// divides by.
BENCHMARK(BM_FrameGl500Boxes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameNull500Boxes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
