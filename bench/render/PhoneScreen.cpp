// Bench device set-up (see PhoneScreen.h).
#include "bench/render/PhoneScreen.h"

#include <sys/resource.h>

#include <cstdlib>
#include <ctime>

namespace sf::bench {

PhoneGl OpenPhoneGl() {
    // The final 0 keeps a driver already chosen in the environment. This has to run before the
    // window is created, as SDL reads the variable when its video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    PhoneGl gl;
    WindowOptions wo;
    wo.width = kPhoneWidth;
    wo.height = kPhoneHeight;
    wo.hidden = true;
    gl.window = Window::Create(wo, &gl.error);
    // The swap callback holds a plain pointer to the window, so the window must outlive the
    // backend. Moving the PhoneGl is fine, since the window itself stays where it is on the heap.
    if (gl.window)
        gl.backend = GlRenderBackend::Create([w = gl.window.get()] { w->Swap(); }, &gl.error);
    return gl;
}

ContextOptions QuietDevice(const std::string& name) {
    ContextOptions o;
    o.echoLog = false;
    o.configFolder = "/tmp/" + name + "/config";
    o.dataFolder = "/tmp/" + name + "/data";
    return o;
}

Screen& AddPhoneScreen(Context& ctx) {
    Screen& screen = ctx.AddService<Screen>();
    screen.SetWindowSize(kPhoneWidth, kPhoneHeight);
    screen.SetResolution(kPhoneWidth, kPhoneHeight, false);
    return screen;
}

// Adds user and kernel time; a bench takes the difference of two readings.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Both readings of a difference must come from the same thread, because the clock belongs to the
// caller.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace sf::bench
