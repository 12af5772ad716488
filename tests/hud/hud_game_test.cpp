// The HUD in a real match on Dust2 (one game, its own relay): touch play with the mouse as the
// finger walks, looks, fires and reloads; what shows alive, dead and with keyboard play; the
// health bar; the bomb button in and out of a site, the plant's last frame and a release
// after walking out; the buy tap area; a grenade leaving the hand on release.
#include <gtest/gtest.h>

#include <memory>

#include "app/GameSession.h"
#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "hud/DesktopControls.h"
#include "hud/RoomUI.h"
#include "match/RoomController.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/PlayerNetwork.h"
#include "tests/harness/Harness.h"
#include "weapons/FPSController.h"
#include "weapons/FPSWeapon.h"
#include "weapons/PlayerWeapons.h"

namespace {

// The middle of Dust2's site A, a little above its floor.
const sf::Vec3 kSiteA{46, 3, 44};

class HudGame : public ::testing::Test {
protected:
    void Start(int team, bool touch = true) {
        h = std::make_unique<sf::test::Harness>(1, [&](sf::Context& c, int) {
            c.log.SetEcho(false);
            auto source = std::make_unique<sf::ScriptedInput>();
            script = source.get();
            // A phone-sized screen the touches are measured on.
            sf::Screen& screen = c.AddService<sf::Screen>();
            screen.SetResolution(1000, 461, false);
            screen.SetWindowSize(1000, 461);
            c.AddService<sf::Input>(std::move(source), &screen);
            sf::app::GameOptions o;
            o.playerName = "Ann";
            o.roomName = "Hud";
            o.mapName = "Dust2";
            o.gameMode = net::ModeNormal;
            o.team = team;
            o.touch = touch;
            ASSERT_TRUE(session.Begin(c, o));
        });
        scope = std::make_unique<sf::ContextScope>((*h)[0]);
        ASSERT_TRUE(
            h->StepUntil([&] { return session.Summary((*h)[0]).spawned && Hud(); }, 60 * 30));
        // The stick is held for the first seconds of a bomb round; then the weapon in hand is
        // out and ready.
        ASSERT_TRUE(h->StepUntil([] { return GameSettings::Get().MoveOn; }, 60 * 10));
        h->Step(30);
        ASSERT_NE(Player(), nullptr);
    }
    // Team B, and the bomb is ours whichever player the master named.
    void StartAsCarrier() {
        Start(2);
        if (Player()) GameSettings::Get().C4Who = Player()->MeName;
    }
    RoomController* Room() { return GameSettings::Get().rc.Get(); }
    RoomUI* Hud() { return Room() ? Room()->node()->GetComponent<RoomUI>() : nullptr; }
    PlayerNetwork* Player() { return Room() ? Room()->ourPlayer.Get() : nullptr; }
    PlayerWeapons& Loadout() { return *Player()->playerWeapons.Get(); }
    // A logical point (top-left origin) in the window's pixels, where the mouse is sent.
    sf::Vec2 Window(sf::Vec2 topLeft) {
        sf::Screen* screen = (*h)[0].GetService<sf::Screen>();
        return screen ? screen->LogicalToWindow(topLeft) : topLeft;
    }
    sf::Vec2 Centre(const ActionButton& b) {
        sf::Rect r = Hud()->PressArea(b);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    float H() { return static_cast<float>(Hud()->layoutHeight()); }
    // A tap of the mouse (one finger) at a top-left point, held for `frames`.
    void Tap(sf::Vec2 topLeft, int frames = 2) {
        script->PressMouse(sf::MouseButton::Left, Window(topLeft));
        h->Step(frames);
        script->ReleaseMouse(sf::MouseButton::Left, Window(topLeft));
        h->Step();
    }
    bool Shown(const sf::Component* c) {
        return c && c->node()->activeInHierarchy() && c->enabled();
    }

    sf::app::GameSession session;
    std::unique_ptr<sf::test::Harness> h;
    std::unique_ptr<sf::ContextScope> scope;
    sf::ScriptedInput* script = nullptr;
};

TEST_F(HudGame, ATouchRunWalksLooksFiresAndReloads) {
    Start(1);
    RoomUI& hud = *Hud();
    PlayerNetwork& me = *Player();
    // Walk: the knob pushed up from rest for half a second.
    const sf::Vec2 knob(188.75f, H() - 173.75f);
    const sf::Vec3 from = me.node()->position();
    script->PressMouse(sf::MouseButton::Left, Window(knob));
    h->Step();
    script->MoveMouse(Window(knob - sf::Vec2(0, 80)));
    h->Step(30);
    EXPECT_EQ(GameSettings::Get().moveDirection, sf::Vec2(0, 1));
    script->ReleaseMouse(sf::MouseButton::Left, Window(knob - sf::Vec2(0, 80)));
    h->Step();
    EXPECT_EQ(GameSettings::Get().moveDirection, sf::Vec2(0, 0));
    EXPECT_GT((me.node()->position() - from).magnitude(), 0.5f) << "the stick walked";

    // Look: a slow drag to the right on the right half turns the view.
    const float yaw = me.node()->eulerAngles().y;
    const sf::Vec2 spot(650, H() - 300);
    script->PressMouse(sf::MouseButton::Left, Window(spot));
    h->Step();
    for (int i = 1; i <= 10; ++i) {
        script->MoveMouse(Window(spot + sf::Vec2(6.0f * static_cast<float>(i), 0)));
        h->Step();
    }
    script->ReleaseMouse(sf::MouseButton::Left, Window(spot + sf::Vec2(60, 0)));
    h->Step(2);
    EXPECT_GT(std::abs(sf::Mathf::DeltaAngle(yaw, me.node()->eulerAngles().y)), 1.0f)
        << "the drag turned the view";

    // Fire: the pistol in hand loses a round.
    const WeaponSet& pistol =
        *Loadout().Live(Loadout().secondaryWeapons, Loadout().selectedSecondary);
    const int full = pistol.bulletsPerClip;
    Tap(Centre(hud.fireButton), 3);
    h->Step(20);
    EXPECT_LT(pistol.bulletsPerClip, full) << "the fire button fired";
    EXPECT_FALSE(GameSettings::Get().mobileFiring) << "and let go, it stops";
    // The counter on the secondary slot follows.
    EXPECT_EQ(hud.Gun1Ammo->text, std::to_string(pistol.bulletsPerClip) + " / " +
                                      std::to_string(pistol.reserveBullets));

    // Reload: the magazine is full again a few seconds later.
    Tap(Centre(hud.reloadButton));
    EXPECT_TRUE(h->StepUntil([&] { return pistol.bulletsPerClip == full; }, 60 * 5))
        << "the reload button reloaded";
}

TEST_F(HudGame, WhatShowsAliveDeadAndWithKeyboardPlay) {
    Start(1);
    RoomUI& hud = *Hud();
    struct Row {
        const char* what;
        const sf::Component* element;
        bool alive, dead, keyboard;
    };
    const Row rows[] = {
        {"health bar", hud.HpI, true, false, true},
        {"cash", hud.cashText, true, false, true},
        {"round clock", hud.roundTimeText, true, true, true},
        {"team banner", hud.roundHow, true, true, true},
        {"knife slot", hud.Gun1Button.background, true, false, true},
        {"stick", hud.moveTouch.backgroundCircle, true, false, false},
        {"fire icon", hud.fireButton.icon, true, false, false},
        // The round backgrounds of the main buttons stay while dead.
        {"fire background", hud.fireButton.background, true, true, false},
        {"jump background", hud.jumpButton.background, true, true, false},
        {"chat", hud.ChatButton.background, true, false, false},
        {"defuse (team A)", hud.DiffuseButton.background, true, false, false},
        {"bomb (team A)", hud.c4Button.background, false, false, false},
        {"crosshair", hud.crosshairSet[0], true, false, true},
        {"bomb banner", hud.roundBombIcon, false, false, false},
    };
    h->Step();
    for (const Row& r : rows)
        EXPECT_EQ(Shown(r.element), r.alive) << "alive: " << r.what;
    Player()->playerKilled = true;
    h->Step();
    for (const Row& r : rows)
        EXPECT_EQ(Shown(r.element), r.dead) << "dead: " << r.what;
    Player()->playerKilled = false;
    (*h)[0].world.FindComponent<DesktopControls>()->touchMode = false;
    h->Step(2);
    for (const Row& r : rows)
        EXPECT_EQ(Shown(r.element), r.keyboard) << "keyboard: " << r.what;
}

TEST_F(HudGame, TheHealthBarIsThreePixelsAPointAndRedBelow26) {
    Start(1);
    RoomUI& hud = *Hud();
    struct Case {
        int hp;
        float width;
        bool red;
    };
    // Before a spawn the health reads -1: no bar rather than a negative one.
    const Case cases[] = {{100, 304, false}, {26, 79.04f, false}, {25, 76, true},
                          {0, 0, true},      {-1, 0, true},       {250, 304, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        Room()->currentHP = c.hp;
        h->Step();
        auto* rt = hud.HpI->node()->GetComponent<sf::RectTransform>();
        EXPECT_NEAR(rt->sizeDelta.x, c.width, 1e-3f);
        EXPECT_EQ(rt->sizeDelta.y, 13);
        EXPECT_EQ(hud.HpI->color, c.red ? sf::Color(1, 0, 0, 1) : sf::Color::white());
        EXPECT_EQ(hud.HpBack->color, hud.HpI->color);
    }
}

TEST_F(HudGame, TheBombButtonOutsideAndInsideASite) {
    StartAsCarrier();
    RoomUI& hud = *Hud();
    GameSettings& gs = GameSettings::Get();
    RoomController& rc = *Room();
    gs.ShowMessageBombMe = false;
    gs.AB = false;
    h->Step();
    ASSERT_TRUE(Shown(hud.c4Button.background)) << "the carrier has a bomb button";
    ASSERT_FALSE(rc.C4Tag);

    // Outside a site the press takes the bomb out and asks for the notice.
    script->PressMouse(sf::MouseButton::Left, Window(Centre(hud.c4Button)));
    h->Step();
    EXPECT_TRUE(gs.AB);
    EXPECT_TRUE(hud.c4Button.isActive);
    EXPECT_FALSE(gs.C4CreateUI);
    script->ReleaseMouse(sf::MouseButton::Left, Window(Centre(hud.c4Button)));
    h->Step();
    EXPECT_FALSE(hud.c4Button.isActive);
    ASSERT_TRUE(h->StepUntil([&] { return Loadout().CurrentFireType() == FireType::C4; }, 120));

    // In the site a held press plants: the bar ends in the frame its progress passes 0.99.
    Player()->node()->SetPosition(kSiteA);
    ASSERT_TRUE(h->StepUntil([&] { return rc.C4Tag; }, 120)) << "standing in site A";
    script->PressMouse(sf::MouseButton::Left, Window(Centre(hud.c4Button)));
    h->Step();
    EXPECT_TRUE(gs.C4CreateUI);
    EXPECT_TRUE(gs.mobileFiring);
    EXPECT_TRUE(gs.mobileCrounch);
    // The press came in this frame's touches: the bar fills from the next.
    h->Step();
    EXPECT_TRUE(Shown(hud.BombI));
    float before = hud.C4Create;
    int frames = 1;
    while (gs.C4CreateUI && frames < 400) {
        before = hud.C4Create;
        h->Step();
        ++frames;
    }
    EXPECT_LE(before, 0.99f);
    EXPECT_GT(hud.C4Create, 0.99f);
    EXPECT_LT(hud.C4Create, 1.0f);
    EXPECT_NEAR(frames / 60.0f, RoomUI::kPlantSeconds * 0.99f, 0.05f);
    EXPECT_FALSE(Shown(hud.BombI));
    script->ReleaseMouse(sf::MouseButton::Left, Window(Centre(hud.c4Button)));
    h->Step();
    EXPECT_EQ(hud.C4Create, 0);
}

TEST_F(HudGame, WalkingOutOfTheSiteAndLettingGoStopsThePlant) {
    StartAsCarrier();
    RoomUI& hud = *Hud();
    GameSettings& gs = GameSettings::Get();
    RoomController& rc = *Room();
    Player()->node()->SetPosition(kSiteA);
    ASSERT_TRUE(h->StepUntil([&] { return rc.C4Tag; }, 120));
    ASSERT_TRUE(hud.PressBomb(5));
    h->Step(30);
    ASSERT_TRUE(gs.C4CreateUI);
    // The site is left before the finger lifts: nothing may stay planting or firing.
    rc.C4Tag = false;
    const bool anim = gs.AnimOn;
    hud.MobileButtonStop(5);
    EXPECT_FALSE(gs.C4CreateUI);
    EXPECT_FALSE(gs.mobileFiring);
    EXPECT_EQ(gs.AnimOn, anim) << "the pose is only restored inside a site";
    EXPECT_EQ(hud.C4Create, 0);
    EXPECT_FALSE(hud.BombI->node()->activeSelf());
}

TEST_F(HudGame, ADefuseHeldSixSecondsEndsOnceAndTheReleaseResetsIt) {
    Start(1);
    RoomUI& hud = *Hud();
    GameSettings& gs = GameSettings::Get();
    RoomController& rc = *Room();
    // Standing by a planted bomb, as the bomb's reach zone reports it.
    gs.C4on = true;
    Player()->fpsController->Diffusetg = true;
    h->Step();
    ASSERT_TRUE(rc.DiffuseTag);
    ASSERT_TRUE(Shown(hud.DiffuseButton.icon));
    script->PressMouse(sf::MouseButton::Left, Window(Centre(hud.DiffuseButton)));
    h->Step();
    EXPECT_TRUE(rc.DiffuseCreateUI);
    EXPECT_TRUE(hud.diffuseSound);
    int frames = 0;
    while (rc.DiffuseCreateUI && frames < 600) {
        h->Step();
        ++frames;
    }
    EXPECT_NEAR(frames / 60.0f, RoomUI::kDefuseSeconds * 0.99f, 0.05f);
    const float done = hud.DiffuseCreate;
    EXPECT_GT(done, 0.99f);
    // Still held: the bar neither grows nor finishes again.
    h->Step(30);
    EXPECT_EQ(hud.DiffuseCreate, done);
    EXPECT_FALSE(rc.DiffuseCreateUI);
    script->ReleaseMouse(sf::MouseButton::Left, Window(Centre(hud.DiffuseButton)));
    h->Step();
    EXPECT_EQ(hud.DiffuseCreate, 0);
    EXPECT_FALSE(hud.diffuseSound) << "the next hold plays the defuse clip again";
    EXPECT_FALSE(hud.DiffuseButton.isActive);
    gs.C4on = false;
}

TEST_F(HudGame, ThePlantedBombBlinksFasterAsItsClockRunsDown) {
    Start(1);
    RoomUI& hud = *Hud();
    GameSettings& gs = GameSettings::Get();
    gs.C4on = true;
    h->Step();
    EXPECT_FALSE(Shown(hud.roundTimeText));
    EXPECT_TRUE(Shown(hud.roundBombIcon));
    // A stopped clock holds the blink clock where it is set, so each threshold is hit exactly.
    (*h)[0].time.SetTimeScale(0);
    struct Case {
        float bombTime;
        const char* sequence;  // nullptr: none starts
    };
    const Case cases[] = {{0.9f, "OnOff40"},  {0.55f, "OnOff20"}, {0.31f, "OnOff10"},
                          {0.17f, "OnOff05"}, {0.1f, "OnOff0"},   {0.05f, "OnOff0"},
                          {0.01f, nullptr},   {0.0f, nullptr}};
    const char* all[] = {"OnOff40", "OnOff20", "OnOff10", "OnOff05", "OnOff0"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bombTime);
        hud.StopAllRoutines();
        hud.pip1 = false;
        hud.bombTime = c.bombTime;
        h->Step();
        for (const char* name : all)
            EXPECT_EQ(hud.IsRoutineRunning(name), c.sequence && std::string(name) == c.sequence)
                << name;
        EXPECT_EQ(hud.pip1, c.sequence != nullptr);
    }
    // Once the bomb is gone the clock is full again.
    (*h)[0].time.SetTimeScale(1);
    gs.C4on = false;
    h->Step();
    EXPECT_EQ(hud.bombTime, 1);
    EXPECT_FALSE(hud.pip1);
    EXPECT_TRUE(Shown(hud.roundTimeText));
}

TEST_F(HudGame, TheBuyTapAreaSitsOnTheBuyNotice) {
    Start(1);
    RoomUI& hud = *Hud();
    RoomController& rc = *Room();
    ASSERT_GT(rc.timeToPurchase, 0);
    const float half = static_cast<float>(hud.layoutWidth() / 2);
    struct Case {
        const char* where;
        sf::Vec2 topLeft;
        bool opens;
    };
    // The notice's shadow sits at y 99: the area is 80 pixels above it, 80 either side.
    const Case cases[] = {
        {"middle", {half, H() - 140}, true},
        {"left end", {half - 79, H() - 100}, true},
        {"too far left", {half - 80, H() - 140}, false},
        {"on the shadow's line", {half, H() - 99}, false},
        {"too high", {half, H() - 179}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        rc.showBuyMenu = false;
        Tap(c.topLeft, 1);
        EXPECT_EQ(rc.showBuyMenu, c.opens);
    }
    // After the buy time the tap opens nothing.
    rc.showBuyMenu = false;
    rc.timeToPurchase = 0;
    hud.MobileButtonsCheck(half, H() - 140, 9);
    EXPECT_FALSE(rc.showBuyMenu);
}

TEST_F(HudGame, AGrenadeLeavesTheHandWhenTheFireButtonIsLetGo) {
    Start(1);
    RoomUI& hud = *Hud();
    GameSettings& gs = GameSettings::Get();
    PlayerWeapons& loadout = Loadout();
    ASSERT_GT(loadout.Grenade.size(), 1u);
    loadout.selectedGrenade = 1;
    h->Step();
    ASSERT_TRUE(Shown(hud.GrenadeButton.icon));
    hud.MobileButtonsCheck(Centre(hud.GrenadeButton).x, Centre(hud.GrenadeButton).y, 4);
    hud.MobileButtonStop(4);
    ASSERT_TRUE(
        h->StepUntil([&] { return loadout.CurrentFireType() == FireType::GRENADE_LAUNCHER; }, 120));
    h->Step(60);
    hud.MobileButtonsCheck(Centre(hud.fireButton).x, Centre(hud.fireButton).y, 6);
    EXPECT_TRUE(gs.mobileFiring);
    gs.grenadeShoot = false;
    hud.MobileButtonStop(6);
    EXPECT_TRUE(gs.grenadeShoot);
    EXPECT_TRUE(gs.mobileFiring) << "held fire stays on until the throw clears it";
}

}  // namespace
