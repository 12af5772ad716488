// The touch controls on their own: the stick's dead zone, full tilt and box, a second finger
// that cannot take a held record, the look drag and where it may start, a flick that coasts
// and one that does not, the button edges, and a stopped clock during a coast.
#include <gtest/gtest.h>

#include <cmath>

#include "core/GameSettings.h"
#include "tests/hud/HudFixture.h"

namespace {

using hudtest::HudFixture;

// The middle of the stick's knob at rest on any screen.
constexpr sf::Vec2 kKnob{188.75f, 173.75f};
// A spot on the right half clear of every button on a 1000 x 461 screen.
constexpr sf::Vec2 kLookSpot{650, 300};

TEST(TouchControls, TheStickHasADeadZoneFullTiltAndABox) {
    struct Case {
        sf::Vec2 move, direction, knob;
    };
    const Case cases[] = {
        {{18.9f, 0}, {0, 0}, {167.65f, 133.75f}},
        {{19, -19}, {19 / 75.0f, -19 / 75.0f}, {167.75f, 114.75f}},
        {{75, 0}, {1, 0}, {223.75f, 133.75f}},
        {{-80, 0}, {-1, 0}, {68.75f, 133.75f}},
        // However far the finger goes, the knob stays in its box and the direction follows it.
        {{500, 500}, {1, 1}, {250, 247.5f}},
        {{-500, -500}, {-1, -1}, {45, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.move.x << "," << c.move.y);
        HudFixture f({1000, 461});
        GameSettings& gs = GameSettings::Get();
        f.fingers->FingerDown(0, kKnob);
        f.Step();
        EXPECT_TRUE(f.hud->moveTouch.isActive);
        f.fingers->FingerMove(0, kKnob + c.move);
        f.Step();
        EXPECT_NEAR(gs.moveDirection.x, c.direction.x, 1e-4f);
        EXPECT_NEAR(gs.moveDirection.y, c.direction.y, 1e-4f);
        sf::Rect knob = f.RectOf("Moviment Button");
        EXPECT_NEAR(knob.x, c.knob.x, 1e-3f);
        EXPECT_NEAR(knob.y, c.knob.y, 1e-3f);
        f.fingers->FingerUp(0, kKnob + c.move);
        f.Step();
        EXPECT_EQ(gs.moveDirection, sf::Vec2(0, 0));
        EXPECT_EQ(f.RectOf("Moviment Button").position(), sf::Vec2(148.75f, 133.75f));
        EXPECT_EQ(f.hud->moveTouch.touchID, -1);
    }
}

TEST(TouchControls, ASecondFingerNeverTakesAHeldRecord) {
    HudFixture f({1000, 461});
    GameSettings& gs = GameSettings::Get();
    f.fingers->FingerDown(0, kKnob);
    f.fingers->FingerDown(1, kLookSpot);
    f.Step();
    const int stick = f.hud->moveTouch.touchID, look = f.hud->fpsLookTouch.touchID;
    ASSERT_NE(stick, look);
    // Two more fingers on the same places: both records stay with the first ones.
    f.fingers->FingerDown(2, kKnob);
    f.fingers->FingerDown(3, kLookSpot);
    f.Step();
    EXPECT_EQ(f.hud->moveTouch.touchID, stick);
    EXPECT_EQ(f.hud->fpsLookTouch.touchID, look);
    f.fingers->FingerMove(2, kKnob + sf::Vec2(60, 0));
    f.fingers->FingerMove(3, kLookSpot + sf::Vec2(30, 0));
    f.Step();
    EXPECT_EQ(gs.moveDirection, sf::Vec2(0, 0));
    EXPECT_EQ(gs.lookDirection, sf::Vec2(0, 0));
    // Lifting a stranger leaves the stick held.
    f.fingers->FingerUp(2, kKnob);
    f.Step();
    EXPECT_TRUE(f.hud->moveTouch.isActive);
}

TEST(TouchControls, TurningTouchPlayOffLetsGoOfTheStick) {
    HudFixture f({1000, 461});
    GameSettings& gs = GameSettings::Get();
    f.fingers->FingerDown(0, kKnob);
    f.Step();
    f.fingers->FingerMove(0, kKnob + sf::Vec2(0, 60));
    f.Step();
    ASSERT_GT(gs.moveDirection.y, 0);
    f.hud->touchControls = false;
    f.Step();
    EXPECT_EQ(gs.moveDirection, sf::Vec2(0, 0));
    EXPECT_FALSE(f.hud->moveTouch.isActive);
}

TEST(TouchControls, TheLookDragTurnsByWhatTheFingerMoved) {
    HudFixture f({1000, 461});
    GameSettings& gs = GameSettings::Get();
    f.fingers->FingerDown(0, kLookSpot);
    f.Step();
    ASSERT_TRUE(f.hud->fpsLookTouch.isActive);
    f.fingers->FingerMove(0, kLookSpot + sf::Vec2(11, -5.5f));
    f.Step();
    EXPECT_NEAR(gs.lookDirection.x, 2, 1e-4f);
    EXPECT_NEAR(gs.lookDirection.y, -1, 1e-4f);
    // A still finger turns nothing; a long move is capped.
    f.Step();
    EXPECT_EQ(gs.lookDirection, sf::Vec2(0, 0));
    f.fingers->FingerMove(0, kLookSpot + sf::Vec2(311, -5.5f));
    f.Step();
    EXPECT_NEAR(gs.lookDirection.x, 5.5f, 1e-4f);
    EXPECT_NEAR(gs.lookDirection.y, 0, 1e-4f);
}

TEST(TouchControls, WhereALookDragMayStart) {
    HudFixture f({1000, 461});
    RoomUI& hud = *f.hud;
    auto centre = [&](const ActionButton& b) {
        sf::Rect r = hud.PressArea(b);  // top-left origin
        return sf::Vec2(r.x + r.width / 2, r.y + r.height / 2);
    };
    struct Case {
        const char* where;
        sf::Vec2 topLeft;
        bool looks;
    };
    const Case cases[] = {
        // The fire button on the right half both fires and turns the camera.
        {"fire", centre(hud.fireButton), true},
        {"grenade", centre(hud.GrenadeButton), true},
        {"reload", centre(hud.reloadButton), false},
        {"aim", centre(hud.aimButton), false},
        {"jump", centre(hud.jumpButton), false},
        {"inspect", centre(hud.LookWeaponButton), false},
        {"knife slot", centre(hud.Gun1Button), false},
        {"secondary slot", centre(hud.Gun3Button), false},
        {"left half", {400, 200}, false},
        {"right half", {650, 161}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        hud.MobileButtonStop(7);
        hud.MobileButtonsCheck(c.topLeft.x, c.topLeft.y, 7);
        EXPECT_EQ(hud.fpsLookTouch.isActive, c.looks);
    }
}

TEST(TouchControls, ButtonEdgesFollowTheTopLeftTest) {
    HudFixture f({1000, 461});
    RoomUI& hud = *f.hud;
    GameSettings& gs = GameSettings::Get();
    const sf::Rect r = hud.PressArea(hud.reloadButton);
    const float midX = r.x + r.width / 2, midY = r.y + r.height / 2;
    struct Case {
        const char* edge;
        float x, y;
        bool presses;
    };
    const Case cases[] = {
        {"left", r.x, midY, true},
        {"right", r.x + r.width, midY, false},
        {"top", midX, r.y, true},
        {"bottom", midX, r.y + r.height, false},
        {"just inside the right", r.x + r.width - 0.01f, midY, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        gs.mobileReloading = false;
        hud.MobileButtonsCheck(c.x, c.y, 3);
        hud.MobileButtonStop(3);
        EXPECT_EQ(gs.mobileReloading, c.presses);
    }
    // The crouch record has no square: nothing presses it, not even its corner.
    EXPECT_FALSE(hud.InArea(hud.crouchButton, 1000, 461));
}

// Drag `move` pixels over `frames` frames from the look spot and lift.
void Swipe(HudFixture& f, sf::Vec2 move, int frames) {
    f.fingers->FingerDown(0, kLookSpot);
    f.Step();
    for (int i = 1; i <= frames; ++i) {
        f.fingers->FingerMove(0, kLookSpot + move * (static_cast<float>(i) / frames));
        f.Step();
    }
    f.fingers->FingerUp(0, kLookSpot + move);
    f.Step();
}

TEST(TouchControls, AQuickSidewaysFlickCoastsAndDiesAway) {
    HudFixture f({1000, 461});
    GameSettings& gs = GameSettings::Get();
    Swipe(f, {30, 0}, 1);
    EXPECT_GT(f.hud->keepRotatingTime, 0);
    float previous = gs.lookDirection.x;
    EXPECT_GT(previous, 1.5f);
    EXPECT_LT(previous, 2.2f);
    EXPECT_EQ(gs.lookDirection.y, 0);
    int frames = 0;
    while (f.hud->keepRotatingTime > 0 && frames < 600) {
        f.Step();
        EXPECT_LE(gs.lookDirection.x, previous);
        previous = gs.lookDirection.x;
        ++frames;
    }
    EXPECT_GT(frames, 30) << "the turn lasts a while";
    EXPECT_LT(frames, 600) << "and ends";
    f.Step();
    EXPECT_EQ(gs.lookDirection, sf::Vec2(0, 0));
}

TEST(TouchControls, SlowOrUpwardSwipesStopAtOnce) {
    struct Case {
        const char* what;
        sf::Vec2 move;
        int frames;
    };
    const Case cases[] = {{"slow", {30, 0}, 6}, {"upward", {10, 30}, 1}, {"tiny", {4, 0}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HudFixture f({1000, 461});
        Swipe(f, c.move, c.frames);
        EXPECT_EQ(f.hud->keepRotatingTime, 0);
        EXPECT_EQ(GameSettings::Get().lookDirection, sf::Vec2(0, 0));
    }
}

TEST(TouchControls, AStoppedClockEndsACoastInsteadOfTurningByNaN) {
    HudFixture f({1000, 461});
    GameSettings& gs = GameSettings::Get();
    Swipe(f, {30, 0}, 1);
    ASSERT_GT(f.hud->keepRotatingTime, 0);
    gs.currentFPS = 0;
    f.Step();
    EXPECT_TRUE(std::isfinite(gs.lookDirection.x));
    EXPECT_EQ(gs.lookDirection, sf::Vec2(0, 0));
}

}  // namespace
