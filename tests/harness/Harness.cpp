// Multi-device test harness (see Harness.h).
#include "tests/harness/Harness.h"

#include <unistd.h>
#include <atomic>
#include <cmath>
#include <string>
#include <system_error>

namespace sf::test {

// Runs several contexts in one process as if they were separate devices, each with its own folders
// under one temporary root and a Runner that advances it by a fixed frame time. Construction adds
// the devices one by one, and the other step functions all come down to Step(), which moves each
// device one frame.
TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("sitefall-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code ec;
    // A process id can come round again, so leftovers under the same name go first.
    std::filesystem::remove_all(path_, ec);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

Harness::Harness(int devices, std::function<void(Context&, int)> setup, float frameSeconds)
    : setup_(std::move(setup)), frameSeconds_(frameSeconds) {
    for (int i = 0; i < devices; ++i)
        Add();
}

Harness::~Harness() {
    // Later devices first, as they joined last.
    while (!devices_.empty())
        devices_.pop_back();
}

Context& Harness::Add() {
    int index = static_cast<int>(devices_.size());
    ContextOptions options;
    options.name = "device" + std::to_string(index);
    options.configFolder = folder_.path() / options.name / "config";
    options.dataFolder = folder_.path() / options.name / "data";
    options.seed = 1000 + static_cast<uint64_t>(index);
    options.echoLog = false;
    Device d;
    d.context = std::make_unique<Context>(options);
    d.runner = std::make_unique<Runner>(*d.context);
    // The context lives on the heap, so this reference survives the move into the vector and the
    // vector's later growth.
    Context& ctx = *d.context;
    devices_.push_back(std::move(d));
    if (setup_) {
        ContextScope scope(ctx);
        setup_(ctx, index);
    }
    return ctx;
}

void Harness::Step() {
    for (auto& d : devices_)
        d.runner->Step(frameSeconds_);
}

void Harness::Step(int frames) {
    for (int i = 0; i < frames; ++i)
        Step();
}

bool Harness::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step();
    }
    // Asked once more, so a condition fulfilled by the last frame still counts.
    return done();
}

void Harness::StepSeconds(float seconds) {
    // Rounds up to whole frames: at 1/60 s, 0.51 s is 30.6 frames and gives 31. The small
    // subtraction keeps float error from turning an exact 30 into 31.
    Step(static_cast<int>(std::ceil(seconds / frameSeconds_ - 1e-4f)));
}

}  // namespace sf::test
