// Several simulated devices in one test: N contexts stepped together with one manual clock,
// each in a temporary folder of its own for its key/value store and data folder.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Context.h"
#include "platform/engine/Runner.h"

namespace sf::test {

// A temporary folder removed with its contents at the end of the test.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct Device {
    std::unique_ptr<Context> context;
    std::unique_ptr<Runner> runner;
};

class Harness {
public:
    // `setup` runs on each new context (made current) before the first frame: register
    // services, templates and scenes there.
    explicit Harness(int devices, std::function<void(Context&, int index)> setup = {},
                     float frameSeconds = 1.0f / 60.0f);
    ~Harness();

    int size() const { return static_cast<int>(devices_.size()); }
    Context& operator[](int i) { return *devices_[static_cast<size_t>(i)].context; }
    // Adds one more device (a player joining late).
    Context& Add();

    // One frame on every device, in index order, each made current while it steps.
    void Step();
    void Step(int frames);
    // Steps until `done` holds or `maxFrames` pass; returns whether it held.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600);
    // Steps for about `seconds` of clock time.
    void StepSeconds(float seconds);
    float frameSeconds() const { return frameSeconds_; }
    const std::filesystem::path& folder() const { return folder_.path(); }

private:
    TempFolder folder_;
    std::vector<Device> devices_;
    std::function<void(Context&, int)> setup_;
    float frameSeconds_;
};

}  // namespace sf::test
