// Pointer capture: the request reaches the source, and while the pointer is held still the
// mouse movement comes from the raw motion, scaled to logical pixels like positions are.
#include <gtest/gtest.h>

#include <memory>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Screen.h"
#include "tests/harness/TestDevice.h"

namespace sf::test {
namespace {

struct PointerCaptureTest : ::testing::Test, TestDevice {
    Input* input = nullptr;
    ScriptedInput* script = nullptr;

    PointerCaptureTest() {
        Screen& screen = ctx->AddService<Screen>();
        // A 2000 x 1000 window rendering at 1000 x 500: one logical pixel is two window pixels.
        screen.SetWindowSize(2000, 1000);
        screen.SetResolution(1000, 500, true);
        auto s = std::make_unique<ScriptedInput>();
        script = s.get();
        input = &ctx->AddService<Input>(std::move(s), &screen);
    }
    void Frame() { runner->Step(0.02f); }
};

TEST_F(PointerCaptureTest, CaptureRequestsReachTheSource) {
    EXPECT_FALSE(input->pointerCaptured());
    input->SetPointerCapture(true);
    EXPECT_TRUE(input->pointerCaptured());
    EXPECT_TRUE(script->pointerCaptured);
    input->SetPointerCapture(false);
    EXPECT_FALSE(input->pointerCaptured());
    EXPECT_FALSE(script->pointerCaptured);
}

TEST_F(PointerCaptureTest, RawMotionCountsWhileThePointerIsHeldStill) {
    script->MoveMouse({1000, 500});
    Frame();
    input->SetPointerCapture(true);

    // Two raw moves in one frame at the same held position: both count, scaled to logical
    // pixels, with y turned to point up.
    script->MoveMouseBy({1000, 500}, {60, 20});
    script->MoveMouseBy({1000, 500}, {40, -120});
    Frame();
    EXPECT_FLOAT_EQ(input->mouseDelta().x, 50.0f);
    EXPECT_FLOAT_EQ(input->mouseDelta().y, 50.0f);

    // Pinned at the window's right edge the position stops, the movement does not.
    script->MoveMouseBy({1999, 500}, {400, 0});
    Frame();
    script->MoveMouseBy({1999, 500}, {400, 0});
    Frame();
    EXPECT_FLOAT_EQ(input->mouseDelta().x, 200.0f);
    Frame();
    EXPECT_EQ(input->mouseDelta(), Vec2(0, 0));
}

TEST_F(PointerCaptureTest, MovesWithoutRawMotionStillCountByPosition) {
    script->MoveMouse({100, 100});
    Frame();
    script->MoveMouse({300, 140});
    Frame();
    EXPECT_FLOAT_EQ(input->mouseDelta().x, 100.0f);
    EXPECT_FLOAT_EQ(input->mouseDelta().y, -20.0f);
}

}  // namespace
}  // namespace sf::test
