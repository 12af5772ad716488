// Keyboard and mouse into the shared input requests (see DesktopControls.h).
#include "hud/DesktopControls.h"

#include "platform/engine/Context.h"
#include "platform/input/Input.h"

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
};
}  // namespace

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

void DesktopControls::Update() {
    sf::Input* input = context().GetService<sf::Input>();
    if (!input) return;
    GameSettings& gs = GameSettings::Get();
    const auto& keys = gs.playerKeys;

    if (input->GetKeyDown(sf::Key::Escape) || gs.menuOpened) {
        SetCaptured(false);
    } else if (!pointerCaptured && input->GetMouseButtonDown(sf::MouseButton::Left)) {
        // The click that captures is not a shot.
        SetCaptured(true);
        return;
    }

    sf::Vec2 move;
    if (Held(*input, keys[kFront])) move.y += 1;
    if (Held(*input, keys[kBack])) move.y -= 1;
    if (Held(*input, keys[kRight])) move.x += 1;
    if (Held(*input, keys[kLeft])) move.x -= 1;
    // Leave the field to the touch stick unless the keys move (or just stopped moving).
    if (move.sqrMagnitude() > 0 || keysMoved_)
        gs.moveDirection = move.sqrMagnitude() > 1 ? move.normalized() : move;
    keysMoved_ = move.sqrMagnitude() > 0;

    if (Pressed(*input, keys[kCrouch])) gs.mobileCrounch = true;
    if (Pressed(*input, keys[kJump])) gs.mobileJumping = true;
    if (Pressed(*input, keys[kReload])) gs.mobileReloading = true;
    if (Pressed(*input, keys[kSpecial])) gs.switchWeaponIndex = 1;
    if (Pressed(*input, keys[kSecondary])) gs.switchWeaponIndex = 2;
    if (Pressed(*input, keys[kPrimary])) gs.switchWeaponIndex = 3;

    if (pointerCaptured) {
        // Sensitivity is the look's to apply (FPSMouseLook); here pixels become look units.
        gs.lookDirection = input->mouseDelta() * kLookPerPixel;
        gs.mobileFiring = Held(*input, keys[kFire]);
        if (Pressed(*input, keys[kAim])) gs.mobileAiming = true;
    }
}
