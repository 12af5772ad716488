// Desktop play: writes the same GameSettings requests the touch controls write, from the
// desktop key table (move, crouch, jump, reload, weapon slots, Use on the bomb and defuse
// buttons) and the mouse (look, fire, aim; the look applies mouseSensitivity). The pointer is
// captured by a click while playing and released by Escape; while it is released, look and fire
// are left alone. While a text field takes the typing (the chat entry), so are the keys.
#pragma once

#include <functional>
#include <optional>

#include "core/GameSettings.h"
#include "platform/engine/Component.h"
#include "platform/input/Keys.h"

namespace sf {
class Input;
}

class RoomUI;

class DesktopControls : public sf::Component {
public:
    // Look units per pixel of mouse motion: at sensitivity 1 a pixel turns the view a tenth of
    // a degree.
    static constexpr float kLookPerPixel = 0.1f;

    bool pointerCaptured = false;
    // Touch play on the desktop: the HUD shows its stick and buttons, the mouse stays one
    // finger on them and is never captured for look and fire.
    bool touchMode = false;
    // Scripted runs: the fire button counts as held from this frame on; below 0: never.
    int scriptedFireFrom = -1;
    // Told when the capture changes, so the window can hide and lock the pointer.
    std::function<void(bool)> onPointerCapture;

    void Update() override;

    // The device key or mouse button of one of our key codes (none for KeyCode::None).
    struct DeviceKey {
        std::optional<sf::Key> key;
        std::optional<sf::MouseButton> button;
    };
    static DeviceKey ToDevice(KeyCode code);
    // The slot request of a weapon key (an entry of the key table): 1 primary, 2 secondary,
    // 3 special with a primary weapon owned, one less each without.
    static int SlotOf(int keyEntry, bool ownsPrimary);
    // The slot `step` places after `slot`, wrapping round the slots there are.
    static int NextSlot(int slot, int step, bool ownsPrimary);

private:
    void SetCaptured(bool on);
    bool Held(const sf::Input& input, KeyCode code) const;
    bool Pressed(const sf::Input& input, KeyCode code) const;
    // The Use key on the HUD's bomb and defuse buttons; without `keysFree` the key counts as
    // let go.
    void UseBombButtons(const sf::Input& input, bool keysFree);
    RoomUI* Hud() const;
    bool keysMoved_ = false;
    bool usingBomb_ = false, usingDefuse_ = false, useWasHeld_ = false;
};
