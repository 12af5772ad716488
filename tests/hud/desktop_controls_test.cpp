// Desktop controls: keys into movement and one-shot requests, the mouse into look and fire
// only while the pointer is captured, Escape releasing it, and the sensitivity applied once.
#include <gtest/gtest.h>

#include "core/GameSettings.h"
#include "hud/DesktopControls.h"
#include "platform/engine/Node.h"
#include "platform/input/ScriptedInput.h"
#include "tests/harness/Harness.h"
#include "weapons/FPSMouseLook.h"

namespace {

struct Desk {
    sf::ScriptedInput* script = nullptr;
    DesktopControls* controls = nullptr;
    std::vector<bool> captures;

    // The set-up of a device with scripted keys and the desktop controls.
    auto SetUp() {
        return [this](sf::Context& c, int) {
            c.log.SetEcho(false);
            auto source = std::make_unique<sf::ScriptedInput>();
            script = source.get();
            c.AddService<sf::Input>(std::move(source));
            controls = c.world.CreateNode("Controls")->AddComponent<DesktopControls>();
            controls->onPointerCapture = [this](bool on) { captures.push_back(on); };
        };
    }
};

}  // namespace

TEST(DesktopControls, KeysAndMouseWriteTheTouchRequests) {
    Desk desk;
    sf::test::Harness h(1, desk.SetUp());
    sf::ContextScope scope(h[0]);
    GameSettings& gs = GameSettings::Get();
    h.Step();

    // Moving and the one-shot keys work without capture.
    desk.script->PressKey(sf::Key::W);
    desk.script->PressKey(sf::Key::D);
    desk.script->PressKey(sf::Key::Space);
    desk.script->PressKey(sf::Key::Alpha3);
    h.Step();
    EXPECT_NEAR(gs.moveDirection.x, 0.7071f, 1e-3f);
    EXPECT_NEAR(gs.moveDirection.y, 0.7071f, 1e-3f);
    EXPECT_TRUE(gs.mobileJumping);
    EXPECT_EQ(gs.switchWeaponIndex, 1);  // the primary key takes slot 1
    desk.script->ReleaseKey(sf::Key::W);
    desk.script->ReleaseKey(sf::Key::D);
    h.Step();
    EXPECT_EQ(gs.moveDirection, sf::Vec2(0, 0));

    // Not captured: mouse movement and buttons do nothing.
    desk.script->MoveMouse({100, 100});
    h.Step();
    desk.script->MoveMouse({110, 100});
    h.Step();
    EXPECT_EQ(gs.lookDirection, sf::Vec2(0, 0));

    // The first click captures and does not fire; then the mouse looks and fires.
    desk.script->PressMouse(sf::MouseButton::Left, {110, 100});
    h.Step();
    EXPECT_TRUE(desk.controls->pointerCaptured);
    EXPECT_FALSE(gs.mobileFiring);
    desk.script->ReleaseMouse(sf::MouseButton::Left, {110, 100});
    h.Step();
    desk.script->MoveMouse({120, 100});
    desk.script->PressMouse(sf::MouseButton::Left, {120, 100});
    h.Step();
    EXPECT_NEAR(gs.lookDirection.x, 10 * DesktopControls::kLookPerPixel, 1e-5f);
    EXPECT_TRUE(gs.mobileFiring);

    // Escape releases the pointer and stops the burst.
    desk.script->PressKey(sf::Key::Escape);
    h.Step();
    EXPECT_FALSE(desk.controls->pointerCaptured);
    EXPECT_FALSE(gs.mobileFiring);
    EXPECT_EQ(desk.captures, (std::vector<bool>{true, false}));
}

TEST(DesktopControls, KeysTypedIntoATextFieldAreOnlyLetters) {
    Desk desk;
    sf::test::Harness h(1, desk.SetUp());
    sf::ContextScope scope(h[0]);
    GameSettings& gs = GameSettings::Get();
    sf::Input& input = *h[0].GetService<sf::Input>();
    h.Step();

    // A walk in progress stops when the field opens.
    desk.script->PressKey(sf::Key::W);
    h.Step();
    EXPECT_EQ(gs.moveDirection, sf::Vec2(0, 1));
    input.StartTextInput();
    h.Step();
    EXPECT_EQ(gs.moveDirection, sf::Vec2(0, 0));
    desk.script->ReleaseKey(sf::Key::W);

    // Each key of the table that acts on the player, typed as a letter or digit.
    for (sf::Key key : {sf::Key::W, sf::Key::A, sf::Key::S, sf::Key::D, sf::Key::C, sf::Key::Space,
                        sf::Key::R, sf::Key::Alpha1, sf::Key::Alpha2}) {
        SCOPED_TRACE(static_cast<int>(key));
        gs.switchWeaponIndex = 3;
        desk.script->PressKey(key);
        h.Step();
        EXPECT_EQ(gs.moveDirection, sf::Vec2(0, 0));
        EXPECT_FALSE(gs.mobileCrounch || gs.mobileJumping || gs.mobileReloading);
        EXPECT_EQ(gs.switchWeaponIndex, 3);
        desk.script->ReleaseKey(key);
        h.Step();
    }

    // Once the field closes the keys play again.
    input.StopTextInput();
    desk.script->PressKey(sf::Key::A);
    h.Step();
    EXPECT_EQ(gs.moveDirection, sf::Vec2(-1, 0));
}

TEST(DesktopControls, MouseSensitivityTurnsTheViewOnce) {
    sf::ScriptedInput* script = nullptr;
    FPSMouseLook* look = nullptr;
    sf::test::Harness h(1, [&](sf::Context& c, int) {
        c.log.SetEcho(false);
        auto source = std::make_unique<sf::ScriptedInput>();
        script = source.get();
        c.AddService<sf::Input>(std::move(source));
        c.world.CreateNode("Controls")->AddComponent<DesktopControls>()->pointerCaptured = true;
        look = c.world.CreateNode("Body")->AddComponent<FPSMouseLook>();
        look->axes = RotationAxes::MouseX;
    });
    sf::ContextScope scope(h[0]);
    GameSettings& gs = GameSettings::Get();
    gs.menuOpened = false;
    for (float sensitivity : {1.0f, 1.7f, 4.0f}) {
        SCOPED_TRACE(sensitivity);
        gs.mouseSensitivity = sensitivity;
        script->MoveMouse({100, 100});
        h.Step();
        float before = look->rotationX;
        script->MoveMouse({120, 100});
        h.Step();
        EXPECT_NEAR(look->rotationX - before, 20 * DesktopControls::kLookPerPixel * sensitivity,
                    1e-4f);
    }
}

TEST(DesktopControls, EveryTableEntryMapsToADeviceKey) {
    GameSettings defaults;
    for (size_t i = 0; i < defaults.playerKeys.size(); ++i) {
        auto d = DesktopControls::ToDevice(defaults.playerKeys[i]);
        EXPECT_TRUE(d.key.has_value() != d.button.has_value()) << defaults.playerKeysNames[i];
    }
    EXPECT_EQ(DesktopControls::ToDevice(KeyCode::B).key, sf::Key::B);
    EXPECT_EQ(DesktopControls::ToDevice(KeyCode::Alpha1).key, sf::Key::Alpha1);
    EXPECT_EQ(DesktopControls::ToDevice(KeyCode::Mouse1).button, sf::MouseButton::Right);
}

TEST(DesktopControls, WeaponKeysAndTheWheelFollowTheSlotRules) {
    // Key table entries 2, 3, 4: primary, secondary, special.
    struct Case {
        int key;
        bool ownsPrimary;
        int slot;
    };
    for (Case c : {Case{2, true, 1}, Case{3, true, 2}, Case{4, true, 3}, Case{3, false, 1},
                   Case{4, false, 2}, Case{0, true, 0}})
        EXPECT_EQ(DesktopControls::SlotOf(c.key, c.ownsPrimary), c.slot) << c.key;

    struct Turn {
        int slot, step;
        bool ownsPrimary;
        int next;
    };
    for (Turn t :
         {Turn{1, 1, true, 2}, Turn{3, 1, true, 1}, Turn{1, -1, true, 3}, Turn{2, 1, false, 1},
          Turn{1, -1, false, 2}, Turn{7, 1, false, 2}, Turn{0, -1, true, 3}})
        EXPECT_EQ(DesktopControls::NextSlot(t.slot, t.step, t.ownsPrimary), t.next)
            << t.slot << " " << t.step;
}
