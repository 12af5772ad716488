// Starts one device the way the game runs: a window with GL, the mixer and SDL input, or the
// null backends when headless; then runs the frame loop. With a screenshot path it writes the
// picture of frame N as PNG and stops. Executables fill the scene through `setup`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace sf {

class Context;
class Runner;

struct AppOptions {
    bool headless = false;
    std::string screenshotPath;
    // Frames are kept at the logical size for WriteFrameShot (a screenshot path keeps them too);
    // otherwise they go straight into the window.
    bool keepPictures = false;
    int frames = 0;  // 0: until quit
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    uint64_t seed = 0x5173FA11u;
    // Folder of the stored settings and data; empty: the user's own folders.
    std::filesystem::path profileFolder;
    bool echoLog = true;
    // Headless only: every frame advances 1/60 s of game time and no frame cap applies.
    bool fast = false;
};

class AppRunner {
public:
    explicit AppRunner(AppOptions options);
    ~AppRunner();

    // Makes the context and its services. False (with a log line) when a screenshot was asked
    // for and no GL window could be made.
    bool Start();
    Context& context();
    // The frame loop's runner, for a program that steps several devices itself.
    Runner& runner();
    // Runs until quit, the frame count, or the screenshot; returns the process exit code.
    int Run(const std::function<void(Context&)>& setup);
    // Called once the frame count is reached (not for a screenshot): while it returns true the
    // loop goes on stepping at the same pace, so the run can end in step with others.
    void SetLinger(std::function<bool()> linger) { linger_ = std::move(linger); }
    bool usingGl() const;
    // The browser build's Run never returns (the page owns the loop): what the caller would do
    // after it happens here instead, with Run's exit code, once the loop has ended.
    void SetBrowserExit(std::function<void(int)> onExit) { browserExit_ = std::move(onExit); }

private:
    struct Parts;
    AppOptions options_;
    std::unique_ptr<Parts> parts_;
    std::function<bool()> linger_;
    std::function<void(int)> browserExit_;
};

}  // namespace sf
