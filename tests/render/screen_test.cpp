// The logical screen: the lobby's resolution rule applied to real window sizes, and the
// mapping of window pixels onto the logical picture.
#include <gtest/gtest.h>

#include "platform/render/Screen.h"

namespace sf {
namespace {

// Checks how a Screen keeps its window size and its logical size apart. The logical size copies
// the window until SetResolution fixes it, and from then on the two sizes give the scale for
// converting points both ways. Sizes and quality levels out of range are pulled to the nearest
// bound, and mode changes are announced through a callback. Each test builds its own Screen, so no
// state carries over.
TEST(ScreenTest, LogicalSizeFollowsTheWindowUntilAResolutionIsSet) {
    Screen s;
    s.SetWindowSize(2340, 1080);
    EXPECT_EQ(s.width(), 2340);
    // Multiplying before dividing matters: 1080 * 1000 / 2340 cuts 461.5 down to 461, while 1080 /
    // 2340 on its own would be 0.
    s.SetResolution(1000, 1080 * 1000 / 2340, true);
    EXPECT_EQ(s.width(), 1000);
    EXPECT_EQ(s.height(), 461);
    EXPECT_TRUE(s.fullScreen());
    s.SetWindowSize(1170, 540);
    EXPECT_EQ(s.height(), 461);
    EXPECT_EQ(s.windowWidth(), 1170);
}

TEST(ScreenTest, WindowPixelsMapOntoTheLogicalPicture) {
    struct Case {
        int windowW, windowH, logicalW, logicalH;
        Vec2 window, logical;
    };
    const Case cases[] = {
        {2340, 1080, 1000, 461, {2340, 1080}, {1000, 461}},
        {2340, 1080, 1000, 461, {1170, 540}, {500, 230.5f}},
        {1080, 2340, 461, 1000, {108, 234}, {46.1f, 100}},
        {500, 500, 1000, 1000, {250, 0}, {500, 0}},
    };
    for (const Case& c : cases) {
        Screen s;
        s.SetWindowSize(c.windowW, c.windowH);
        s.SetResolution(c.logicalW, c.logicalH, false);
        // The axes scale separately: in the portrait case x is 108 * 461 / 1080 = 46.1 and y is
        // 234 * 1000 / 2340 = 100.
        Vec2 got = s.WindowToLogical(c.window);
        EXPECT_NEAR(got.x, c.logical.x, 1e-3f);
        EXPECT_NEAR(got.y, c.logical.y, 1e-3f);
        Vec2 back = s.LogicalToWindow(got);
        EXPECT_NEAR(back.x, c.window.x, 1e-2f);
        EXPECT_NEAR(back.y, c.window.y, 1e-2f);
    }
}

TEST(ScreenTest, BadSizesAndQualityLevelsAreClamped) {
    Screen s;
    s.SetResolution(0, -5, false);
    EXPECT_EQ(s.width(), 1);
    EXPECT_EQ(s.height(), 1);
    s.SetResolution(100000, 10, false);
    EXPECT_EQ(s.width(), 8192);
    int levels = static_cast<int>(s.qualityNames().size());
    ASSERT_GT(levels, 1);
    s.SetQualityLevel(99);
    EXPECT_EQ(s.qualityLevel(), levels - 1);
    s.SetQualityLevel(-3);
    EXPECT_EQ(s.qualityLevel(), 0);
}

TEST(ScreenTest, ModeChangesReachTheWindow) {
    Screen s;
    int applied = 0;
    s.onModeChanged = [&] { ++applied; };
    s.SetResolution(800, 600, false);
    s.SetFullScreen(true);
    EXPECT_EQ(applied, 2);
    EXPECT_TRUE(s.fullScreen());
}

}  // namespace
}  // namespace sf
