// The SDL window and GL context (see Window.h).
#include "platform/render/Window.h"

#include <SDL.h>

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

namespace {
// The page's one window. SDL sizes the canvas only when asked, so the page's start-up script
// calls this when the browser window is resized or the phone is turned.
SDL_Window* gPageWindow = nullptr;
}  // namespace

// Called from script, not from C++: extern "C" keeps its name unmangled and KEEPALIVE stops the
// linker dropping it. Without a window it does nothing, and a size of 0 is raised to 1.
extern "C" EMSCRIPTEN_KEEPALIVE void sitefall_resize(int width, int height) {
    if (gPageWindow) SDL_SetWindowSize(gPageWindow, std::max(1, width), std::max(1, height));
}
#endif

namespace sf {

namespace {
SDL_Window* W(void* p) {
    return static_cast<SDL_Window*>(p);
}
}  // namespace

// Works in steps, video subsystem, window, then GL context, and a failing step undoes the ones
// before it, so a nullptr result leaves nothing for the caller to release.
std::unique_ptr<Window> Window::Create(const WindowOptions& o, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
#ifdef __EMSCRIPTEN__
    // WebGL 2 is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    // The context attributes must be set before the window is made, since SDL reads them when it
    // creates the window and the context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    SDL_Window* w =
        SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, o.width), std::max(1, o.height), flags);
    if (!w) {
        if (error) *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext gl = SDL_GL_CreateContext(w);
    if (!gl) {
        // The message is copied before the clean-up calls, which could replace SDL's last error.
        if (error) *error = SDL_GetError();
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Interval 0 means Swap does not wait for the display's vertical refresh.
    SDL_GL_SetSwapInterval(0);
    auto win = std::unique_ptr<Window>(new Window());
    win->window_ = w;
    win->gl_ = gl;
#ifdef __EMSCRIPTEN__
    gPageWindow = w;
#endif
    return win;
}

// The context goes before the window it was made for, and the last call balances the
// SDL_InitSubSystem in Create.
Window::~Window() {
#ifdef __EMSCRIPTEN__
    if (gPageWindow == W(window_)) gPageWindow = nullptr;
#endif
    if (gl_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl_));
    if (window_) SDL_DestroyWindow(W(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Swap() {
    SDL_GL_SwapWindow(W(window_));
}

// Pixels, not window units: on a high-DPI display a 1280 wide window at scale 2 reports 2560 here.
int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(W(window_), &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(W(window_), &w, &h);
    return h;
}

void Window::SetFullScreen(bool on) {
    SDL_SetWindowFullscreen(W(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Takes window units, which can differ from the drawable size in pixels.
void Window::SetSize(int width, int height) {
    SDL_SetWindowSize(W(window_), std::max(1, width), std::max(1, height));
}

// Keeps SDL's order and drops an entry equal to one already listed, as Resolution's == decides. A
// failed count is negative, so the loop is skipped and the list is empty.
std::vector<Resolution> Window::DisplayModes() const {
    std::vector<Resolution> out;
    // A negative index means SDL could not tell the display; the first one is used then.
    int display = SDL_GetWindowDisplayIndex(W(window_));
    int count = SDL_GetNumDisplayModes(display < 0 ? 0 : display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(display < 0 ? 0 : display, i, &m) != 0) continue;
        Resolution r{m.w, m.h, m.refresh_rate};
        if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
    }
    return out;
}

Resolution Window::DesktopMode() const {
    SDL_DisplayMode m;
    int display = SDL_GetWindowDisplayIndex(W(window_));
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &m) != 0)
        return {drawableWidth(), drawableHeight(), 60};
    return {m.w, m.h, m.refresh_rate};
}

// An empty mode list leaves the screen's own list as it was.
void Window::Attach(Screen& screen) {
    auto modes = DisplayModes();
    if (!modes.empty()) screen.SetResolutions(modes);
    screen.SetCurrentResolution(DesktopMode());
    screen.SetWindowSize(drawableWidth(), drawableHeight());
    // The callback holds this window and the screen by address, so both must still exist whenever
    // it runs.
    screen.onModeChanged = [this, &screen] {
        // Switches only when the window's state differs from the request, then reports the
        // drawable size, which the switch may have changed.
        bool isFull = (SDL_GetWindowFlags(W(window_)) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (isFull != screen.fullScreen()) SetFullScreen(screen.fullScreen());
        screen.SetWindowSize(drawableWidth(), drawableHeight());
    };
}

}  // namespace sf
