// What the render benches share: a hidden window at the phone's logical size (1000 x 461) on
// SDL's offscreen driver with the GL backend on it, and a quiet device with that screen.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Context.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"

namespace sf::bench {

inline constexpr int kPhoneWidth = 1000;
inline constexpr int kPhoneHeight = 461;

struct PhoneGl {
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderBackend> backend;  // nullptr and `error` without GL
    std::string error;
};

PhoneGl OpenPhoneGl();
// Log echo off, folders under /tmp/<name>.
ContextOptions QuietDevice(const std::string& name);
// The screen service at the phone's size.
Screen& AddPhoneScreen(Context& ctx);
// CPU seconds of every thread of the process so far: the software renderer's threads
// included, and steadier than the wall clock on a shared machine.
double ProcessCpuSeconds();
// CPU time of the calling thread alone: the game's own share of a frame, without the
// renderer's worker threads.
double ThreadCpuSeconds();

}  // namespace sf::bench
