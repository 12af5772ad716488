// Device facts: the system probes give plausible answers, fixed answers win, quit stops the
// frame loop.
#include <gtest/gtest.h>

#include "platform/device/Device.h"
#include "platform/engine/Context.h"
#include "tests/harness/Harness.h"

namespace sf::test {
namespace {

TEST(DeviceTest, ProbesFixedAnswersAndQuit) {
    TempFolder folder;
    ContextOptions o;
    o.configFolder = folder.path() / "c";
    o.dataFolder = folder.path() / "d";
    o.echoLog = false;
    Context ctx(o);
    sf::Device& d = ctx.AddService<sf::Device>(ctx);
    // Any machine that runs the tests has more than 64 MB.
    EXPECT_GT(d.systemMemorySize(), 64);
    d.FixMemory(1024);
    EXPECT_EQ(d.systemMemorySize(), 1024);
    d.FixReachability(Reachability::NotReachable);
    EXPECT_EQ(d.internetReachability(), Reachability::NotReachable);
    EXPECT_EQ(d.platform(), PlatformKind::Desktop);
    d.SetPlatform(PlatformKind::Mobile);
    EXPECT_TRUE(d.isMobilePlatform());
    EXPECT_FALSE(ctx.quitRequested);
    d.Quit();
    EXPECT_TRUE(ctx.quitRequested);
}

}  // namespace
}  // namespace sf::test
