// Touch play (see RoomUI.h): the frame's touches into button presses and releases, the
// joystick into the walking direction, and the look drag, with a quick flick that keeps the
// view turning for a moment, into the camera turn.
#include <algorithm>
#include <cmath>

#include "core/GameSettings.h"
#include "hud/RoomUI.h"
#include "match/MultiplayerChat.h"
#include "match/RoomController.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/PlayerNetwork.h"
#include "weapons/FPSWeapon.h"
#include "weapons/PlayerWeapons.h"

namespace {

// The stick's knob stays inside this box (bottom-left corner, screen pixels).
constexpr float kKnobMinX = 45, kKnobMaxX = 250, kKnobMinY = 20, kKnobMaxY = 247.5f;
// Under this many pixels from rest an axis reads 0; this many pixels is full speed.
constexpr float kDeadZone = 19, kFullTilt = 75;
// Look pixels per unit of turn, and the largest turn a frame.
constexpr float kLookScale = 5.5f;
// A flick: more than this many pixels sideways in less than this long.
constexpr float kFlickPixels = 4, kFlickSeconds = 0.05f;
constexpr float kCoastSeconds = 1.05f;

bool Inside(sf::Rect r, float x, float y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

float Axis(float d) {
    return std::abs(d) < kDeadZone ? 0 : std::clamp(d / kFullTilt, -1.0f, 1.0f);
}

}  // namespace

sf::Rect RoomUI::PressArea(const ActionButton& b) const {
    const float W = static_cast<float>(layoutW_), H = static_cast<float>(layoutH_);
    return {W - b.mainArea.x - b.mainArea.width, H - b.mainArea.y - b.mainArea.height,
            b.mainArea.width, b.mainArea.height};
}

bool RoomUI::InArea(const ActionButton& b, float x, float yTopLeft) const {
    return Inside(PressArea(b), x, yTopLeft);
}

void RoomUI::ReadTouches() {
    sf::Input* input = context().GetService<sf::Input>();
    if (!input) return;
    const float H = static_cast<float>(layoutH_);
    for (const sf::Touch& t : input->touches()) {
        switch (t.phase) {
            case sf::TouchPhase::Began:
                MobileButtonsCheck(t.position.x, H - t.position.y, t.fingerId);
                break;
            case sf::TouchPhase::Moved:
                if (moveTouch.isActive && moveTouch.touchID == t.fingerId)
                    moveTouch.currentTouchPos = t.position;
                if (fpsLookTouch.isActive && fpsLookTouch.touchID == t.fingerId)
                    fpsLookTouch.currentTouchPos = t.position;
                break;
            case sf::TouchPhase::Ended:
            case sf::TouchPhase::Canceled:
                MobileButtonStop(t.fingerId);
                break;
            case sf::TouchPhase::Stationary:
                break;
        }
    }
}

void RoomUI::MobileButtonsCheck(float x, float y, int touchID) {
    GameSettings& gs = GameSettings::Get();
    RoomController* room = Room();
    const float H = static_cast<float>(layoutH_);
    const int halfW = layoutW_ / 2;
    const sf::Vec2 p(x, H - y);

    // 1: the stick.
    if (!moveTouch.isActive && Inside(moveTouch.defaultArea, p.x, p.y)) {
        moveTouch.isActive = true;
        moveTouch.touchOffset = p - moveTouch.defaultArea.position();
        moveTouch.currentTouchPos = p;
        moveTouch.touchID = touchID;
    }
    // 2: a look drag anywhere on the right half but on the buttons that only take a tap.
    if (x > static_cast<float>(halfW) && !fpsLookTouch.isActive) {
        bool onButton = false;
        for (const ActionButton* b :
             {&crouchButton, &reloadButton, &aimButton, &jumpButton, &Gun1Button, &Gun2Button,
              &LookWeaponButton, &Gun3Button, &scoreboardButton})
            onButton = onButton || InArea(*b, x, y);
        if (!onButton) {
            swipeTime = 0;
            initialTouchPos = p;
            fpsLookTouch.isActive = true;
            fpsLookTouch.touchID = touchID;
            fpsLookTouch.touchOffset = fpsLookTouch.currentTouchPos = p;
        }
    }

    PlayerNetwork* pn = room ? room->ourPlayer.Get() : nullptr;
    PlayerWeapons* loadout = pn ? pn->playerWeapons.Get() : nullptr;
    // 3: fire, with any weapon but the bomb.
    if (InArea(fireButton, x, y) && loadout && loadout->currentSelectedWeapon.Get() &&
        loadout->CurrentFireType() != FireType::C4) {
        fireButton.isActive = true;
        fireButton.touchID = touchID;
        gs.mobileFiring = true;
    }
    // 4-7: one-shot requests.
    if (InArea(reloadButton, x, y)) gs.mobileReloading = true;
    if (InArea(LookWeaponButton, x, y)) gs.mobileLook = true;
    if (InArea(aimButton, x, y)) gs.mobileAiming = true;
    if (InArea(jumpButton, x, y)) gs.mobileJumping = true;
    // 8-10: grenade, flashbang, chat.
    if (loadout && InArea(GrenadeButton, x, y) && loadout->selectedGrenade == 1)
        loadout->SwitchWeaponGrenade();
    if (loadout && InArea(FlashButton, x, y) && loadout->selectedFlash == 2)
        loadout->SwitchWeaponFlash();
    if (mpc && InArea(ChatButton, x, y)) mpc->ChatMenu();
    // 11-12: the bomb and defuse buttons (their rules live with the desktop Use key's).
    if (pn && InArea(c4Button, x, y)) PressBomb(touchID);
    if (pn && InArea(DiffuseButton, x, y)) PressDefuse(touchID);
    // 13-15: weapon slots; slot numbers shift down by one without a primary weapon.
    if (loadout) {
        const bool primary = loadout->selectedPrimary >= 2;
        if (InArea(Gun1Button, x, y)) gs.switchWeaponIndex = primary ? 3 : 2;
        if (InArea(Gun2Button, x, y) && primary) gs.switchWeaponIndex = 1;
        if (InArea(Gun3Button, x, y)) gs.switchWeaponIndex = primary ? 2 : 3;
    }
    if (room && InArea(scoreboardButton, x, y)) room->showScoreBoard = !room->showScoreBoard;
    // 16: a tap on the buy notice opens the buy menu while buying is allowed.
    if (room && buyMenuText.textShadow) {
        const float s =
            buyMenuText.textShadow->node()->GetComponent<sf::RectTransform>()->WorldPosition().y;
        const float fromBottom = H - y;
        if (x > static_cast<float>(halfW - 80) && x < static_cast<float>(halfW + 80) &&
            fromBottom > s && fromBottom < s + 80 && !gs.menuOpened &&
            (!pn || room->timeToPurchase > 0))
            room->OpenBuyMenu();
    }
}

void RoomUI::MobileButtonStop(int touchID) {
    GameSettings& gs = GameSettings::Get();
    for (TouchMovements* t : {&moveTouch, &fpsLookTouch})
        if (t->isActive && t->touchID == touchID) {
            t->isActive = false;
            t->touchOffset = {};
            t->touchID = -1;
        }
    if (fireButton.isActive && fireButton.touchID == touchID) {
        RoomController* room = Room();
        PlayerNetwork* pn = room ? room->ourPlayer.Get() : nullptr;
        PlayerWeapons* loadout = pn ? pn->playerWeapons.Get() : nullptr;
        std::optional<FireType> type = loadout && loadout->currentSelectedWeapon.Get()
                                           ? loadout->CurrentFireType()
                                           : std::nullopt;
        // A grenade leaves the hand on release; its wind-up clears the held fire.
        if (loadout && loadout->selectedGrenade == 1 && type == FireType::GRENADE_LAUNCHER)
            gs.grenadeShoot = true;
        else if (loadout && loadout->selectedFlash == 2 && type == FireType::FlashBang)
            gs.flashShoot = true;
        else
            gs.mobileFiring = false;
        fireButton.isActive = false;
    }
    if (c4Button.isActive && c4Button.touchID == touchID) ReleaseBomb();
    if (DiffuseButton.isActive && DiffuseButton.touchID == touchID) ReleaseDefuse();
}

void RoomUI::UpdateJoystick() {
    GameSettings& gs = GameSettings::Get();
    auto* knob = moveTouch.mainButton
                     ? moveTouch.mainButton->node()->GetComponent<sf::RectTransform>()
                     : nullptr;
    if (!knob) return;
    sf::Vec2 at = moveTouch.defaultArea.position();
    if (moveTouch.isActive) {
        const sf::Vec2 moved = moveTouch.currentTouchPos - moveTouch.touchOffset;
        at = {std::clamp(moved.x, kKnobMinX, kKnobMaxX), std::clamp(moved.y, kKnobMinY, kKnobMaxY)};
        const sf::Vec2 d = at - moveTouch.defaultArea.position();
        gs.moveDirection = {Axis(d.x), Axis(d.y)};
    } else {
        gs.moveDirection = {};
    }
    // The knob's pivot is its bottom-left corner, anchored at the screen's.
    if (knob->anchoredPosition != at) knob->anchoredPosition = at;
}

void RoomUI::UpdateLook() {
    GameSettings& gs = GameSettings::Get();
    const float dt = time().deltaTime();
    TouchMovements& look = fpsLookTouch;
    if (look.isActive) {
        if (look.touchOffset != look.currentTouchPos) {
            const sf::Vec2 d = look.currentTouchPos - look.touchOffset;
            gs.lookDirection = {std::clamp(d.x / kLookScale, -kLookScale, kLookScale),
                                std::clamp(d.y / kLookScale, -kLookScale, kLookScale)};
            look.touchOffset = look.currentTouchPos;
        } else {
            gs.lookDirection = {};
        }
        swipeTime += dt;
        return;
    }
    if (initialTouchPos != sf::Vec2()) {
        const float dx = std::abs(look.currentTouchPos.x - initialTouchPos.x);
        const float dy = std::abs(look.currentTouchPos.y - initialTouchPos.y);
        if (dx > kFlickPixels && swipeTime < kFlickSeconds && dx > dy) {
            gs.lookDirection = {std::clamp(gs.lookDirection.x, -1.0f, 1.0f),
                                std::clamp(gs.lookDirection.y, -1.0f, 1.0f)};
            keepRotatingTime = kCoastSeconds;
            previousTouchDirX = std::clamp(2 * gs.lookDirection.x, -10.0f, 10.0f);
            gs.lookDirection.y = 0;
        } else {
            keepRotatingTime = 0;
        }
        initialTouchPos = {};
    }
    const float f = gs.currentFPS / 100;
    // A stopped clock measures no frame rate: the coast ends rather than turning by NaN.
    if (keepRotatingTime > 0 && f > 0 && std::isfinite(f)) {
        keepRotatingTime += (-0.1f - keepRotatingTime) * std::clamp(dt / f, 0.0f, 1.0f);
        gs.lookDirection.x = keepRotatingTime * previousTouchDirX / f;
    } else {
        if (keepRotatingTime > 0) keepRotatingTime = 0;
        gs.lookDirection = {};
    }
}
