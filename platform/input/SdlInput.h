// The input source of the real window: reads SDL's events. Mouse events that SDL makes up
// from touches are dropped (the touches themselves arrive as fingers).
#pragma once

#include <functional>

#include "platform/input/Input.h"

namespace sf {

class SdlInput : public InputSource {
public:
    SdlInput();
    void Poll(std::vector<InputEvent>& out) override;
    void SetTextInput(bool on) override;
    void SetPointerCapture(bool on) override;

    // The window's drawable size changed (the runner tells the screen).
    std::function<void()> onWindowResized;
};

}  // namespace sf
