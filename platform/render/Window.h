// The game window with its OpenGL context (SDL2 underneath): resizable, full screen on
// request, and the source of the display's modes. Only one exists per process.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Screen.h"

namespace sf {

struct WindowOptions {
    std::string title = "Sitefall";
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool hidden = false;
};

class Window {
public:
    // nullptr and `error` when no window or GL 3.3 context can be made (no display).
    static std::unique_ptr<Window> Create(const WindowOptions& options,
                                          std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void Swap();
    // The drawable size in pixels.
    int drawableWidth() const;
    int drawableHeight() const;
    void SetFullScreen(bool on);
    void SetSize(int width, int height);
    // The display's modes, largest first, one per size.
    std::vector<Resolution> DisplayModes() const;
    Resolution DesktopMode() const;
    // Wires the screen: fills its modes and window size, and applies its mode requests.
    void Attach(Screen& screen);

private:
    Window() = default;
    void* window_ = nullptr;
    void* gl_ = nullptr;
};

}  // namespace sf
