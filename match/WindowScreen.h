// Where the match's windows stand on the screen: the GUI's logical screen (1000 x 461 on the
// reference phone), with windows centred on it and kept inside it on smaller screens.
#pragma once

#include <algorithm>

#include "platform/engine/Math.h"
#include "platform/gui/GuiApi.h"

inline sf::Vec2 WindowScreenSize() {
    sf::Gui* gui = sf::GUI::Get();
    return gui ? gui->canvas().size() : sf::Vec2(1000, 461);
}

// Integer halves, so windows sit on whole pixels.
inline float HalfOf(float v) {
    return static_cast<float>(static_cast<int>(v) / 2);
}

// A window of this size centred on the screen; on a screen smaller than the window, as much
// of it as fits, from its top left corner.
inline sf::Rect CentredWindow(float width, float height) {
    sf::Vec2 screen = WindowScreenSize();
    width = std::min(width, std::max(1.0f, screen.x));
    height = std::min(height, std::max(1.0f, screen.y));
    float x = std::max(0.0f, HalfOf(screen.x) - HalfOf(width));
    float y = std::max(0.0f, HalfOf(screen.y) - HalfOf(height));
    return sf::Rect(x, y, width, height);
}
