// Controls that the game's immediate-mode windows share: the title with the close button at
// the window's top right, and the "<" value ">" stepper.
#pragma once

#include <string>

#include "platform/engine/Math.h"

namespace settings {

// The title at (15, 0, 300, 35) and the 28 x 29 close button at x `closeX`; true when closed.
bool TitleAndClose(const std::string& title, float closeX);

// "<" at `left` (usable above 0), the value between in the create-room options style, ">" at
// `right` (usable below count - 1). Returns the step asked for: -1, 0 or +1.
int Stepper(sf::Rect left, sf::Rect label, sf::Rect right, int value, int count,
            const std::string& shown);

}  // namespace settings
