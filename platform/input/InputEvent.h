// One raw input event as a source reports it: window pixels with the origin at the top left.
#pragma once

#include <string>

#include "platform/engine/Math.h"
#include "platform/input/Keys.h"

namespace sf {

struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        MouseMove,     // position
        MouseDown,     // button, position
        MouseUp,       // button, position
        Wheel,         // position holds the wheel movement
        FingerDown,    // finger, position
        FingerMove,    // finger, position
        FingerUp,      // finger, position
        FingerCancel,  // finger
        Text,          // text (UTF-8)
        FocusLost,
        FocusGained,
        Quit,
    };
    Type type = Type::KeyDown;
    Key key = Key::None;
    MouseButton button = MouseButton::Left;
    // The source's id of a finger (any int; the service hands out small finger ids).
    int finger = 0;
    Vec2 position;
    // MouseMove: the raw movement in window pixels, when the source reports it (a captured
    // pointer is held still, so its position no longer tells how far the mouse went).
    Vec2 motion;
    bool hasMotion = false;
    std::string text;
};

}  // namespace sf
