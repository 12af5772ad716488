// Runs the demo scene through the game's app runner with --screenshot (under a virtual X
// server, and on SDL's offscreen driver) and checks that the picture shows a lit scene (many
// colours), not a blank or one-colour frame. Skips where no GL exists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/render/ImageFile.h"
#include "tests/harness/Harness.h"

namespace sf::test {
namespace {

// How the game is launched: on a virtual X display, or on SDL's windowless GL driver.
class ScreenshotTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ScreenshotTest, DemoSceneRendersAPicture) {
    std::string launcher = GetParam();
    if (launcher.find("xvfb-run") != std::string::npos &&
        std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed: no GL display to take a screenshot on";
    TempFolder folder;
    std::string png = (folder.path() / "shot.png").string();
    std::string log = (folder.path() / "run.log").string();
    // The GL driver (Mesa's JIT) keeps allocations to process exit, which a leak-checking
    // build would report as ours; the game's own objects are leak-checked by the other tests.
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + launcher + " " + SITEFALL_DEMO_APP +
                      " --screenshot " + png + " --frames 3 --width 1000 --height 461 > " + log +
                      " 2>&1";
    int rc = std::system(cmd.c_str());
    std::ifstream logFile(log);
    std::stringstream logText;
    logText << logFile.rdbuf();
    if (rc != 0 && logText.str().find("No GL window") != std::string::npos)
        GTEST_SKIP() << "no GL available: " << logText.str();
    ASSERT_EQ(rc, 0) << logText.str();

    std::ifstream in(png, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto picture = DecodePng("shot", bytes.str());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 1000);
    EXPECT_EQ(picture->height(), 461);
    std::set<uint32_t> colours;
    for (int y = 0; y < picture->height(); y += 4)
        for (int x = 0; x < picture->width(); x += 4) {
            Color32 c = picture->GetPixel(x, y);
            colours.insert(static_cast<uint32_t>(c.r) << 16 | c.g << 8 | c.b);
        }
    // Lighting shades the floor, boxes and the soldier: far more than a cleared frame's one.
    EXPECT_GT(colours.size(), 50u);
}

INSTANTIATE_TEST_SUITE_P(
    Launchers, ScreenshotTest,
    ::testing::Values("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy xvfb-run -a",
                      "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy"));

}  // namespace
}  // namespace sf::test
