// Runs the game's UI sample screen in a real GL window (a virtual X display, and SDL's
// offscreen driver) with --screenshot and checks the picture: the backdrop, the retained
// panel with ink on each of its English, Russian and Arabic lines, and the immediate-mode
// window with its texts. Skips where no GL exists.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/UiSample.h"
#include "tests/harness/Harness.h"
#include "tests/harness/Screenshot.h"

namespace sf::test {
namespace {

using namespace uisample;

bool Near(Color32 c, int r, int g, int b) {
    return std::abs(c.r - r) <= 3 && std::abs(c.g - g) <= 3 && std::abs(c.b - b) <= 3;
}

// Pixels of a region clearly brighter than anything but text (white-ish letters on the dark
// panel and window).
int InkIn(const Texture& picture, Rect r) {
    return LightPixels(picture, r, 170);
}

class UiSampleScreenshot : public ::testing::TestWithParam<const char*> {};

TEST_P(UiSampleScreenshot, BothToolkitsDrawInThreeLanguages) {
    std::string launcher = GetParam();
    if (launcher.find("xvfb-run") != std::string::npos && !HasProgram("xvfb-run"))
        GTEST_SKIP() << "xvfb-run is not installed: no GL display to take a screenshot on";
    TempFolder folder;
    std::string png = (folder.path() / "ui.png").string();
    // A few frames: fonts asked for in one pass are baked for the next.
    LoggedRun run = RunLogged(launcher + " " + SITEFALL_GAME + " --ui-sample --screenshot " + png +
                                  " --frames 5 --width 1000 --height 562",
                              folder.path() / "run.log");
    if (run.noGl()) GTEST_SKIP() << "no GL available: " << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;

    auto picture = ReadPng(png, "ui");
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width(), 1000);
    ASSERT_EQ(picture->height(), 562);

    auto byte = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
    EXPECT_TRUE(
        Near(picture->GetPixel(5, 5), byte(kBackdrop[0]), byte(kBackdrop[1]), byte(kBackdrop[2])));
    // An empty corner of the panel shows its own colour, not the backdrop.
    Color32 panel = picture->GetPixel(static_cast<int>(kPanelX + kPanelW - 20),
                                      static_cast<int>(kPanelY + kPanelH - 20));
    EXPECT_TRUE(Near(panel, byte(0.16f), byte(0.19f), byte(0.25f)))
        << int(panel.r) << "," << int(panel.g) << "," << int(panel.b);
    for (int line = 0; line < 3; ++line) {
        SCOPED_TRACE(line);
        Rect r(kLineX, kLineY + line * (kLineH + kLineGap), kLineW, kLineH);
        EXPECT_GT(InkIn(*picture, r), 200);
    }
    // The gap under the three lines is empty panel: the ink above is text, not a fill.
    EXPECT_EQ(InkIn(*picture, Rect(kLineX, kLineY + 3 * (kLineH + kLineGap), kLineW, 20)), 0);

    // The immediate-mode window: its background and the label at its top.
    Color32 window = picture->GetPixel(static_cast<int>(kWindowX + kWindowW - 10),
                                       static_cast<int>(kWindowY + kWindowH - 10));
    EXPECT_FALSE(Near(window, byte(kBackdrop[0]), byte(kBackdrop[1]), byte(kBackdrop[2])));
    EXPECT_GT(InkIn(*picture, Rect(kWindowX + 16, kWindowY + 32, 408, 28)), 200);
}

INSTANTIATE_TEST_SUITE_P(
    Launchers, UiSampleScreenshot,
    // The GL driver and D-Bus, loaded by SDL, keep a few allocations to exit; in a sanitizer
    // build the leak check would fail the run for them. Our own code's leaks are caught by the
    // headless tests.
    ::testing::Values(
        "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 xvfb-run -a",
        "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0"));

}  // namespace
}  // namespace sf::test
