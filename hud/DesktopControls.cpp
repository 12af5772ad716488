// Keyboard and mouse into the shared input requests (see DesktopControls.h).
#include "hud/DesktopControls.h"

#include "hud/RoomUI.h"
#include "match/RoomController.h"

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "weapons/PlayerWeapons.h"

namespace {
// Entries of GameSettings::playerKeys.
enum KeyEntry {
    kFire = 0,
    kAim = 1,
    kPrimary = 2,
    kSecondary = 3,
    kSpecial = 4,
    kReload = 5,
    kFront = 6,
    kBack = 7,
    kLeft = 8,
    kRight = 9,
    kCrouch = 10,
    kJump = 12,
    kUse = 14,
};

// The local player's loadout: remote copies keep theirs switched off, and the other team's set
// is inactive.
PlayerWeapons* LocalLoadout(sf::Context& ctx) {
    for (PlayerWeapons* weapons : ctx.world.FindComponents<PlayerWeapons>())
        if (weapons->isActiveAndEnabled()) return weapons;
    return nullptr;
}

}  // namespace

int DesktopControls::SlotOf(int key, bool ownsPrimary) {
    // Slot numbers shift down by one without a primary weapon.
    switch (key) {
        case kPrimary:
            return 1;
        case kSecondary:
            return ownsPrimary ? 2 : 1;
        case kSpecial:
            return ownsPrimary ? 3 : 2;
        default:
            return 0;
    }
}

int DesktopControls::NextSlot(int slot, int step, bool ownsPrimary) {
    const int highest = ownsPrimary ? 3 : 2;
    if (slot < 1 || slot > highest) slot = 1;
    return (slot - 1 + step % highest + highest) % highest + 1;
}

DesktopControls::DeviceKey DesktopControls::ToDevice(KeyCode code) {
    using K = KeyCode;
    int c = static_cast<int>(code);
    switch (code) {
        case K::None:
            return {};
        case K::Mouse0:
            return {std::nullopt, sf::MouseButton::Left};
        case K::Mouse1:
            return {std::nullopt, sf::MouseButton::Right};
        case K::Mouse2:
            return {std::nullopt, sf::MouseButton::Middle};
        case K::Space:
            return {sf::Key::Space, std::nullopt};
        case K::LeftShift:
            return {sf::Key::LeftShift, std::nullopt};
        case K::RightShift:
            return {sf::Key::RightShift, std::nullopt};
        case K::LeftControl:
            return {sf::Key::LeftControl, std::nullopt};
        case K::RightControl:
            return {sf::Key::RightControl, std::nullopt};
        case K::LeftAlt:
            return {sf::Key::LeftAlt, std::nullopt};
        case K::Tab:
            return {sf::Key::Tab, std::nullopt};
        case K::Return:
            return {sf::Key::Return, std::nullopt};
        case K::Escape:
            return {sf::Key::Escape, std::nullopt};
        case K::Backspace:
            return {sf::Key::Backspace, std::nullopt};
        case K::UpArrow:
            return {sf::Key::UpArrow, std::nullopt};
        case K::DownArrow:
            return {sf::Key::DownArrow, std::nullopt};
        case K::LeftArrow:
            return {sf::Key::LeftArrow, std::nullopt};
        case K::RightArrow:
            return {sf::Key::RightArrow, std::nullopt};
        default:
            break;
    }
    // Digits and letters run in the same order in both tables.
    if (code >= K::Alpha0 && code <= K::Alpha9)
        return {static_cast<sf::Key>(static_cast<int>(sf::Key::Alpha0) + c -
                                     static_cast<int>(K::Alpha0)),
                std::nullopt};
    if (code >= K::A && code <= K::Z)
        return {static_cast<sf::Key>(static_cast<int>(sf::Key::A) + c - static_cast<int>(K::A)),
                std::nullopt};
    return {};
}

bool DesktopControls::Held(const sf::Input& input, KeyCode code) const {
    DeviceKey d = ToDevice(code);
    if (d.key) return input.GetKey(*d.key);
    if (d.button) return input.GetMouseButton(*d.button);
    return false;
}

bool DesktopControls::Pressed(const sf::Input& input, KeyCode code) const {
    DeviceKey d = ToDevice(code);
    if (d.key) return input.GetKeyDown(*d.key);
    if (d.button) return input.GetMouseButtonDown(*d.button);
    return false;
}

void DesktopControls::SetCaptured(bool on) {
    if (pointerCaptured == on) return;
    pointerCaptured = on;
    // A shot held while the pointer is released must not go on firing.
    if (!on) GameSettings::Get().mobileFiring = false;
    if (onPointerCapture) onPointerCapture(on);
}

RoomUI* DesktopControls::Hud() const {
    RoomController* rc = GameSettings::Get().rc.Get();
    return rc ? rc->node()->GetComponent<RoomUI>() : nullptr;
}

void DesktopControls::UseBombButtons(const sf::Input& input, bool keysFree) {
    GameSettings& gs = GameSettings::Get();
    const bool held = (keysFree && Held(input, gs.playerKeys[kUse])) || gs.useHeld;
    RoomUI* hud = Hud();
    if (held && !useWasHeld_ && hud) {
        // The same key plants for team B and defuses for team A.
        usingBomb_ = hud->PressBomb();
        usingDefuse_ = !usingBomb_ && hud->PressDefuse();
    } else if (!held && useWasHeld_) {
        if (usingBomb_ && hud) hud->ReleaseBomb();
        if (usingDefuse_ && hud) hud->ReleaseDefuse();
        usingBomb_ = usingDefuse_ = false;
    }
    useWasHeld_ = held;
}

void DesktopControls::Update() {
    sf::Input* input = context().GetService<sf::Input>();
    if (!input) return;
    GameSettings& gs = GameSettings::Get();
    const auto& keys = gs.playerKeys;

    if (RoomUI* hud = Hud(); hud && hud->touchControls != touchMode) hud->touchControls = touchMode;
    if (touchMode) {
        SetCaptured(false);
    } else if (input->GetKeyDown(sf::Key::Escape) || gs.menuOpened) {
        SetCaptured(false);
    } else if (!pointerCaptured && input->GetMouseButtonDown(sf::MouseButton::Left)) {
        // The click that captures is not a shot.
        SetCaptured(true);
        return;
    }

    // While a text field takes the typing (the chat entry), the keys are letters: "wasd" typed
    // there must not walk, "r" reload or "f" plant.
    const bool typing = input->textInputActive();
    sf::Vec2 move;
    if (!typing) {
        if (Held(*input, keys[kFront])) move.y += 1;
        if (Held(*input, keys[kBack])) move.y -= 1;
        if (Held(*input, keys[kRight])) move.x += 1;
        if (Held(*input, keys[kLeft])) move.x -= 1;
    }
    // Leave the field to the touch stick unless the keys move (or just stopped moving).
    if (move.sqrMagnitude() > 0 || keysMoved_)
        gs.moveDirection = move.sqrMagnitude() > 1 ? move.normalized() : move;
    keysMoved_ = move.sqrMagnitude() > 0;
    if (typing) {
        UseBombButtons(*input, false);
        return;
    }

    if (Pressed(*input, keys[kCrouch])) gs.mobileCrounch = true;
    if (Pressed(*input, keys[kJump])) gs.mobileJumping = true;
    if (Pressed(*input, keys[kReload])) gs.mobileReloading = true;
    PlayerWeapons* loadout = nullptr;
    bool looked = false;
    auto ownsPrimary = [&] {
        if (!looked) loadout = LocalLoadout(context()), looked = true;
        // Before a loadout exists the keys read as if a primary weapon were owned.
        return !loadout || loadout->HasPrimary();
    };
    for (int key : {kPrimary, kSecondary, kSpecial})
        if (Pressed(*input, keys[static_cast<size_t>(key)])) {
            // Without a primary weapon its key has nothing to take.
            if (key == kPrimary && !ownsPrimary()) continue;
            gs.switchWeaponIndex = SlotOf(key, ownsPrimary());
        }

    UseBombButtons(*input, true);

    if (scriptedFireFrom >= 0 && time().frameCount() >= scriptedFireFrom && !gs.menuOpened)
        gs.mobileFiring = true;
    if (pointerCaptured) {
        // Sensitivity is the look's to apply (FPSMouseLook); here pixels become look units.
        gs.lookDirection = input->mouseDelta() * kLookPerPixel;
        // A plant in progress holds the fire request as the touch bomb button does.
        gs.mobileFiring = Held(*input, keys[kFire]) || (usingBomb_ && gs.C4CreateUI);
        if (Pressed(*input, keys[kAim])) gs.mobileAiming = true;
        // A grenade or flashbang leaves the hand when the fire button is let go.
        DeviceKey fire = ToDevice(keys[kFire]);
        bool released = fire.button ? input->GetMouseButtonUp(*fire.button)
                                    : fire.key && input->GetKeyUp(*fire.key);
        if (released) {
            ownsPrimary();
            std::optional<FireType> type = loadout ? loadout->CurrentFireType() : std::nullopt;
            if (type == FireType::GRENADE_LAUNCHER) gs.grenadeShoot = true;
            if (type == FireType::FlashBang) gs.flashShoot = true;
        }
        // The wheel cycles the slots: away from the user is the next one.
        float wheel = input->mouseScrollDelta().y;
        if (wheel != 0)
            gs.switchWeaponIndex =
                NextSlot(gs.switchWeaponIndex, wheel > 0 ? 1 : -1, ownsPrimary());
    }
}
