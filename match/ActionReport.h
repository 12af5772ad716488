// One line of the notice feed or the kill feed: three texts, their two colours and the seconds
// it still stays on screen.
#pragma once

#include <string>

#include "platform/engine/Math.h"

struct ActionReport {
    std::string leftText;
    std::string middleText;
    std::string rightText;
    sf::Color leftTextColor;
    sf::Color rightTextColor;
    float timer = 15;
};
