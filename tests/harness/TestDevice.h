// One headless device for a test fixture: a quiet context whose key/value store and data
// folder lie in a temporary folder of its own, made current, and a runner that steps it.
// Fixtures derive from it and add the services they test.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/engine/Context.h"
#include "platform/engine/Runner.h"
#include "tests/harness/Harness.h"

namespace sf::test {

// Options of a context that echoes no log and keeps its stores under `folder`.
ContextOptions QuietContextOptions(const std::filesystem::path& folder);

struct TestDevice {
    TestDevice();

    TempFolder folder;
    std::unique_ptr<Context> ctx;
    std::unique_ptr<Runner> runner;
};

}  // namespace sf::test
