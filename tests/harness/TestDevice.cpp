// A single test device (see TestDevice.h).
#include "tests/harness/TestDevice.h"

namespace sf::test {

// Builds a quiet context on the fixture's temporary folder, then its runner, and makes it current.
ContextOptions QuietContextOptions(const std::filesystem::path& folder) {
    ContextOptions o;
    o.configFolder = folder / "config";
    o.dataFolder = folder / "data";
    o.echoLog = false;
    return o;
}

// Members initialise in declaration order, so folder exists before ctx uses its path.
TestDevice::TestDevice()
    : ctx(std::make_unique<Context>(QuietContextOptions(folder.path()))),
      runner(std::make_unique<Runner>(*ctx)) {
    Context::SetCurrent(ctx.get());
}

}  // namespace sf::test
