// The small records the HUD keeps for its elements: a text with a drop shadow, the joystick and
// look-drag state, and an on-screen button with its touch square.
#pragma once

#include "platform/engine/Math.h"

namespace sf {
class Image;
class Text;
}  // namespace sf

struct ActionReports {
    sf::Text* mainText = nullptr;
    // Drawn one pixel right and one down of the main text, which is its child.
    sf::Text* textShadow = nullptr;
};

struct TouchMovements {
    sf::Image* backgroundCircle = nullptr;
    sf::Image* mainButton = nullptr;
    // Screen pixels, origin bottom left.
    sf::Rect defaultArea;
    sf::Vec2 touchOffset;
    sf::Vec2 currentTouchPos;
    // Finger id; -1 once released (0 before the first press).
    int touchID = 0;
    bool isActive = false;
};

struct ActionButton {
    sf::Image* background = nullptr;
    sf::Image* icon = nullptr;
    // x from the right screen edge, y from the bottom; width and height are the touch size.
    sf::Rect mainArea;
    bool isActive = false;
    int touchID = 0;
};
