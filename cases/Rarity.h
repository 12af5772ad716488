// One rarity tier of the skin catalogue; skins name their tier by index into the list.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.h"

struct Rarity {
    std::string rarityName;
    sf::Color mainColor;
    // Drop weight of every skin of this tier in the case roll.
    float weight = 1.0f;
    // The interface sound played when a skin of this tier is won.
    std::string soundName;
};

using RarityList = std::vector<Rarity>;
