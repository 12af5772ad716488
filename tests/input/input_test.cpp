// The input service over the scripted source: key and button edges, touch phases (stationary
// each frame, taps within one frame, cancel on focus loss), the mouse as a finger, positions in
// logical pixels with a bottom-left origin, and text entry.
#include <gtest/gtest.h>

#include <memory>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Screen.h"
#include "tests/harness/TestDevice.h"

namespace sf::test {
namespace {

// Feeds raw events in window pixels, origin at the top left, into a scripted source and checks
// what the input service reports after each step. Tests queue events on the script, call Frame to
// have them taken in, then read the service, so events queued between two Frame calls belong to
// the same frame. Screen supplies the scaling from window to logical pixels. Edges, deltas and
// typed text last one frame, which is why many checks are repeated after an empty Frame.
struct InputTest : ::testing::Test, TestDevice {
    Screen* screen = nullptr;
    Input* input = nullptr;
    ScriptedInput* script = nullptr;

    InputTest() {
        screen = &ctx->AddService<Screen>();
        // A phone of 2340 x 1080 rendering at 1000 x 461.
        screen->SetWindowSize(2340, 1080);
        screen->SetResolution(1000, 461, true);
        auto s = std::make_unique<ScriptedInput>();
        // Taken before the move below, which hands the source to the service; the pointer is for
        // scripting events and owns nothing.
        script = s.get();
        input = &ctx->AddService<Input>(std::move(s), screen);
    }
    void Frame() { runner->Step(0.02f); }
    // Lists the phases in the order the service keeps its touches, which is not the order of
    // finger ids.
    std::vector<TouchPhase> Phases() const {
        std::vector<TouchPhase> out;
        for (const Touch& t : input->touches())
            out.push_back(t.phase);
        return out;
    }
};

using P = TouchPhase;

TEST_F(InputTest, KeysAndButtonsReportEdgesForOneFrame) {
    script->PressKey(Key::W);
    script->PressMouse(MouseButton::Right, {10, 10});
    Frame();
    EXPECT_TRUE(input->GetKeyDown(Key::W));
    EXPECT_TRUE(input->GetKey(Key::W));
    EXPECT_TRUE(input->GetMouseButtonDown(MouseButton::Right));
    script->PressKey(Key::W);  // repeat from the system: not a new press
    Frame();
    EXPECT_FALSE(input->GetKeyDown(Key::W));
    EXPECT_TRUE(input->GetKey(Key::W));
    script->ReleaseKey(Key::W);
    // Escape is what backPressed answers to, and only in the frame of the press.
    script->PressKey(Key::Escape);
    Frame();
    EXPECT_TRUE(input->GetKeyUp(Key::W));
    EXPECT_FALSE(input->GetKey(Key::W));
    EXPECT_TRUE(input->backPressed());
    EXPECT_FALSE(input->GetKey(Key::Count));
    Frame();
    EXPECT_FALSE(input->backPressed());
}

TEST_F(InputTest, TouchPhasesRunBeganMovedStationaryEnded) {
    // Window y counts down from the top, so 1080 - 108 is 108 above the bottom: 234 * 1000 / 2340
    // = 100 and 108 * 461 / 1080 = 46.1.
    script->FingerDown(7001, {234, 1080 - 108});
    Frame();
    ASSERT_EQ(input->touchCount(), 1);
    Touch t = input->GetTouch(0);
    EXPECT_EQ(t.phase, P::Began);
    EXPECT_EQ(t.fingerId, 0);
    // Logical pixels, origin at the bottom left.
    EXPECT_NEAR(t.position.x, 100, 1e-3f);
    EXPECT_NEAR(t.position.y, 46.1f, 1e-3f);

    Frame();
    EXPECT_EQ(Phases(), std::vector<P>{P::Stationary});
    // The finger goes 234 right and 108 up in window pixels, giving a delta of (100, 46.1); upward
    // is positive.
    script->FingerMove(7001, {468, 1080 - 216});
    Frame();
    t = input->GetTouch(0);
    EXPECT_EQ(t.phase, P::Moved);
    EXPECT_NEAR(t.deltaPosition.x, 100, 1e-3f);
    EXPECT_NEAR(t.deltaPosition.y, 46.1f, 1e-3f);
    Frame();
    EXPECT_EQ(Phases(), std::vector<P>{P::Stationary});
    EXPECT_EQ(input->GetTouch(0).deltaPosition, Vec2::zero());
    script->FingerUp(7001, {468, 1080 - 216});
    Frame();
    EXPECT_EQ(Phases(), std::vector<P>{P::Ended});
    Frame();
    EXPECT_EQ(input->touchCount(), 0);
}

// The lift is held back for a frame, so code that polls once per frame cannot miss a quick tap.
TEST_F(InputTest, ATapWithinOneFrameIsSeenAsBeganThenEnded) {
    script->FingerDown(5, {100, 100});
    script->FingerUp(5, {100, 100});
    Frame();
    EXPECT_EQ(Phases(), std::vector<P>{P::Began});
    Frame();
    EXPECT_EQ(Phases(), std::vector<P>{P::Ended});
    Frame();
    EXPECT_EQ(input->touchCount(), 0);
}

TEST_F(InputTest, FingerIdsAreSmallAndReusedAndTheMouseIsOneFinger) {
    script->FingerDown(900, {10, 10});
    script->FingerDown(901, {20, 10});
    Frame();
    EXPECT_EQ(input->GetTouch(0).fingerId, 0);
    EXPECT_EQ(input->GetTouch(1).fingerId, 1);
    script->FingerUp(900, {10, 10});
    Frame();
    // The first frame reports finger 900 as Ended; the second drops it and frees id 0.
    Frame();
    script->PressMouse(MouseButton::Left, {2340, 0});
    Frame();
    ASSERT_EQ(input->touchCount(), 2);
    // Finger 901 is still down and keeps index 0, so the mouse comes second in the list although
    // its id is lower.
    Touch mouse = input->GetTouch(1);
    EXPECT_EQ(mouse.fingerId, 0);  // the freed id
    EXPECT_EQ(mouse.phase, P::Began);
    // The window's top right corner is y 461 counted from the bottom and y 0 counted from the top.
    EXPECT_NEAR(mouse.position.x, 1000, 1e-3f);
    EXPECT_NEAR(mouse.position.y, 461, 1e-3f);
    EXPECT_NEAR(input->mousePosition().y, 461, 1e-3f);
    EXPECT_NEAR(input->mousePositionTopLeft().y, 0, 1e-3f);
    script->MoveMouse({0, 0});
    Frame();
    EXPECT_EQ(input->GetTouch(1).phase, P::Moved);
    EXPECT_NEAR(input->mouseDelta().x, -1000, 1e-3f);

    input->SetMouseAsTouch(false);
    script->ReleaseMouse(MouseButton::Left, {0, 0});
    script->PressMouse(MouseButton::Left, {0, 0});
    Frame();
    // The finger made before the switch still ends; no new one begins.
    EXPECT_EQ(input->touchCount(), 2);
}

TEST_F(InputTest, LosingFocusCancelsTouchesAndReleasesKeys) {
    script->FingerDown(1, {10, 10});
    script->FingerDown(2, {20, 20});
    script->PressKey(Key::LeftShift);
    Frame();
    script->FingerDown(3, {30, 30});  // begins in the same frame as the focus loss
    script->LoseFocus();
    Frame();
    // A finger that is new in this frame reports Began first and is cancelled one frame later, so
    // a Canceled never arrives without its Began.
    EXPECT_EQ(Phases(), (std::vector<P>{P::Canceled, P::Canceled, P::Began}));
    EXPECT_FALSE(input->hasFocus());
    EXPECT_TRUE(input->GetKeyUp(Key::LeftShift));
    EXPECT_FALSE(input->GetKey(Key::LeftShift));
    Frame();
    EXPECT_EQ(Phases(), std::vector<P>{P::Canceled});
    // Late events of a canceled finger change nothing.
    script->FingerMove(3, {50, 50});
    script->FingerUp(3, {50, 50});
    Frame();
    EXPECT_EQ(input->touchCount(), 0);
}

TEST_F(InputTest, TextArrivesOnlyWhileTextEntryIsOn) {
    // Dropped rather than saved up: the text read after entry is turned on must not contain it.
    script->TypeText("ignored");
    Frame();
    EXPECT_EQ(input->inputString(), "");
    input->StartTextInput();
    EXPECT_TRUE(script->textInput);
    script->TypeText("Ça");
    script->PressKey(Key::Backspace);
    script->PressKey(Key::Return);
    Frame();
    // Backspace and Return arrive as control characters, in the order typed among the text, so a
    // text field can work from this one string.
    EXPECT_EQ(input->inputString(), "Ça\b\n");
    Frame();
    EXPECT_EQ(input->inputString(), "");
    input->StopTextInput();
    EXPECT_FALSE(script->textInput);
}

TEST_F(InputTest, CloseWindowReachesTheQuitHook) {
    bool quit = false;
    input->onQuit = [&] { quit = true; };
    // The hook is set before the close is scripted, and the flag is read after the frame that
    // handles it.
    script->CloseWindow();
    Frame();
    EXPECT_TRUE(quit);
}

}  // namespace
}  // namespace sf::test
