// The game's start-up and frame loop (see AppRunner.h).
#include "app/AppRunner.h"

#include "app/FrameShot.h"

#include "platform/engine/FramePacer.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/anim/AnimationSystem.h"
#include "platform/audio/Audio.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/device/Device.h"
#include "platform/engine/Context.h"
#include "platform/engine/Runner.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/SdlInput.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/ImageFile.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"

namespace sf {

// Builds the objects a game needs and then drives them one frame at a time. Start makes the
// context, adds the screen, input, device, audio, animation and render services in that order, and
// makes the runner last. Run calls Start if there is no context yet, lets the setup callback fill
// the scene, then steps the runner until a quit request or the frame limit. In the browser build a
// callback does the stepping instead. Window, context and runner sit together in one private
// struct because they must be torn down in a fixed order.
struct AppRunner::Parts {
    std::unique_ptr<Context> context;
    std::unique_ptr<Window> window;
    std::unique_ptr<Runner> runner;
    bool gl = false;
};

#ifdef __EMSCRIPTEN__
namespace {
// The browser owns the loop: it calls one frame per animation frame (so at the display's
// rate), and Run does not return to its caller, whose objects stay alive for the page's life.
struct BrowserLoop {
    Context* context = nullptr;
    Runner* runner = nullptr;
    const std::function<void(int)>* onExit = nullptr;
    int lastFrame = 0;
    std::chrono::steady_clock::time_point last;
};

// The stop test comes before the step, so with a limit of 3 the calls that find counts 0, 1 and 2
// still step and the one that finds 3 ends the loop. The exit callback may be empty.
void BrowserFrame(void* arg) {
    auto& loop = *static_cast<BrowserLoop*>(arg);
    Context& ctx = *loop.context;
    if (ctx.quitRequested || (loop.lastFrame > 0 && ctx.time.frameCount() >= loop.lastFrame)) {
        emscripten_cancel_main_loop();
        if (*loop.onExit) (*loop.onExit)(0);
        return;
    }
    auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - loop.last).count();
    loop.last = now;
    loop.runner->Step(ctx.time.frameCount() == 0 ? 0.0f : dt);
}

void RunInBrowser(Context& ctx, Runner& runner, const std::function<void(int)>& onExit,
                  int frames) {
    // Static because the browser passes this address to BrowserFrame long after RunInBrowser's own
    // stack frame is gone. The context, runner and exit callback it points to must outlive the
    // loop as well.
    static BrowserLoop loop;
    loop = {&ctx, &runner, &onExit, frames, std::chrono::steady_clock::now()};
    emscripten_set_main_loop_arg(BrowserFrame, &loop, 0, 1);
}
}  // namespace
#endif

AppRunner::AppRunner(AppOptions options)
    : options_(std::move(options)), parts_(std::make_unique<Parts>()) {}

AppRunner::~AppRunner() {
    // The world (and its GL users) goes before the window and its GL context.
    parts_->runner.reset();
    // The render backend's swap callback and the input source's resize callback both hold a raw
    // Window pointer, and both were handed to services of this context, so the context has to go
    // before the window.
    parts_->context.reset();
    parts_->window.reset();
}

Context& AppRunner::context() {
    return *parts_->context;
}

Runner& AppRunner::runner() {
    return *parts_->runner;
}

bool AppRunner::usingGl() const {
    return parts_->gl;
}

bool AppRunner::Start() {
    ContextOptions co;
    co.seed = options_.seed;
    co.echoLog = options_.echoLog;
    if (!options_.profileFolder.empty()) {
        co.configFolder = options_.profileFolder / "config";
        co.dataFolder = options_.profileFolder / "data";
    }
    parts_->context = std::make_unique<Context>(co);
    Context& ctx = *parts_->context;
    Context::SetCurrent(&ctx);
    Screen& screen = ctx.AddService<Screen>();
    screen.SetWindowSize(options_.width, options_.height);

    std::unique_ptr<RenderBackend> backend;
    std::unique_ptr<InputSource> source;
    if (!options_.headless) {
        WindowOptions wo;
        wo.width = options_.width;
        wo.height = options_.height;
        wo.fullScreen = options_.fullScreen;
        std::string error;
        parts_->window = Window::Create(wo, &error);
        if (parts_->window) {
            Window* w = parts_->window.get();
            backend = GlRenderBackend::Create([w] { w->Swap(); }, &error);
            // A window without a GL backend is dropped at once, so the single window test below
            // covers both failures, and the error text comes from whichever step failed.
            if (!backend) parts_->window.reset();
            if (backend)
                backend->KeepPictures(options_.keepPictures || !options_.screenshotPath.empty());
        }
        if (!parts_->window) {
            ctx.log.Warning("No GL window (" + error + "); running headless");
        } else {
            parts_->gl = true;
            parts_->window->Attach(screen);
            auto sdl = std::make_unique<SdlInput>();
            Window* w = parts_->window.get();
            sdl->onWindowResized = [w, &screen] {
                screen.SetWindowSize(w->drawableWidth(), w->drawableHeight());
            };
            source = std::move(sdl);
        }
    }
    // Tested after the window attempt, so it catches a headless run as well as a failed window.
    // Returning here leaves the runner unset, which is what makes Run give exit code 1 even if the
    // caller ignored the result.
    if (!options_.screenshotPath.empty() && !parts_->gl) {
        ctx.log.Error("A screenshot needs the GL renderer");
        return false;
    }
    if (!backend) {
        // Nobody sees a headless game's frames: skip gathering them.
        auto null = std::make_unique<NullRenderBackend>();
        null->countsFrames = false;
        backend = std::move(null);
    }
    if (!source) source = std::make_unique<ScriptedInput>();

    Input& input = ctx.AddService<Input>(std::move(source), &screen);
    input.onQuit = [&ctx] { ctx.quitRequested = true; };
    ctx.AddService<Device>(ctx);
    // Stays null in a headless run or when the mixer cannot open; the Audio service is added
    // either way, and the start-up goes on.
    std::unique_ptr<AudioBackend> audio;
    if (!options_.headless) {
        std::string error;
        audio = MixerAudioBackend::Open(&error);
        if (!audio) ctx.log.Warning("No audio device (" + error + "); sounds are silent");
    }
    ctx.AddService<Audio>(ctx, std::move(audio));
    ctx.AddService<AnimationSystem>(ctx);
    ctx.AddService<Renderer>(ctx, std::move(backend));
    parts_->runner = std::make_unique<Runner>(ctx);
    return true;
}

int AppRunner::Run(const std::function<void(Context&)>& setup) {
    // A Start made earlier by the caller is not repeated. The context alone does not prove
    // success, since a failed Start leaves one behind, so the runner is checked too.
    if (!parts_->context && !Start()) return 1;
    if (!parts_->runner) return 1;
    Context& ctx = *parts_->context;
    Runner& runner = *parts_->runner;
    if (setup) setup(ctx);

#ifdef __EMSCRIPTEN__
    RunInBrowser(ctx, runner, browserExit_, options_.frames);
#endif
    const bool shot = !options_.screenshotPath.empty();
    // A screenshot and a fast run both step fixed frames: the result must not depend on the
    // machine.
    const bool fixedStep = shot || (options_.fast && !parts_->gl);
    // A frame count of 0 means no limit, which would keep a screenshot run from ending, so it is
    // raised to 1.
    const int lastFrame = shot ? std::max(1, options_.frames) : options_.frames;
    using Clock = FramePacer::Clock;
    FramePacer pacer;
    auto last = Clock::now();
    Screen* screen = ctx.GetService<Screen>();
    auto running = [&] {
        if (ctx.quitRequested) return false;
        if (lastFrame <= 0 || ctx.time.frameCount() < lastFrame) return true;
        return !shot && linger_ && linger_();
    };
    while (running()) {
        // A screenshot run steps fixed frames: the picture must not depend on the machine.
        int fps = fixedStep || !screen ? 0 : screen->targetFrameRate();
        auto wake = pacer.NextDeadline(Clock::now(), fps);
        if (wake > Clock::now()) std::this_thread::sleep_until(wake);
        auto now = Clock::now();
        // The measured step is taken after the sleep and so includes the waiting time. The step at
        // frame count 0 gets 0 instead, so 61 fixed steps advance the game by 60/60 = 1 s.
        float dt = fixedStep ? 1.0f / 60.0f : std::chrono::duration<float>(now - last).count();
        last = now;
        runner.Step(ctx.time.frameCount() == 0 ? 0.0f : dt);
    }
    if (!shot) return 0;

    std::string error;
    if (!WriteFrameShot(ctx, options_.screenshotPath, &error)) {
        ctx.log.Error("Screenshot failed: " + error);
        return 1;
    }
    ctx.log.Info("Screenshot of frame " + std::to_string(ctx.time.frameCount()) + " written to " +
                 options_.screenshotPath);
    return 0;
}

}  // namespace sf
