// Runs the demo scene through the game's app runner with --screenshot (under a virtual X
// server, and on SDL's offscreen driver) and checks that the picture shows a lit scene (many
// colours), not a blank or one-colour frame. Skips where no GL exists.
#include <gtest/gtest.h>

#include "tests/harness/Harness.h"
#include "tests/harness/Screenshot.h"

namespace sf::test {
namespace {

// How the game is launched: on a virtual X display, or on SDL's windowless GL driver.
class ScreenshotTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ScreenshotTest, DemoSceneRendersAPicture) {
    std::string launcher = GetParam();
    if (launcher.find("xvfb-run") != std::string::npos && !HasProgram("xvfb-run"))
        GTEST_SKIP() << "xvfb-run is not installed: no GL display to take a screenshot on";
    TempFolder folder;
    std::string png = (folder.path() / "shot.png").string();
    // The GL driver (Mesa's JIT) keeps allocations to process exit, which a leak-checking
    // build would report as ours; the game's own objects are leak-checked by the other tests.
    LoggedRun run = RunLogged("ASAN_OPTIONS=detect_leaks=0 " + launcher + " " + SITEFALL_DEMO_APP +
                                  " --screenshot " + png + " --frames 3 --width 1000 --height 461",
                              folder.path() / "run.log");
    if (run.noGl()) GTEST_SKIP() << "no GL available: " << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;

    auto picture = ReadPng(png, "shot");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 1000);
    EXPECT_EQ(picture->height(), 461);
    // Lighting shades the floor, boxes and the soldier: far more than a cleared frame's one.
    EXPECT_GT(SampledColours(*picture, 4), 50u);
}

INSTANTIATE_TEST_SUITE_P(
    Launchers, ScreenshotTest,
    ::testing::Values("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy xvfb-run -a",
                      "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy"));

}  // namespace
}  // namespace sf::test
