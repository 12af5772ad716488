// One case of the catalogue: its price, look and the skins it can yield.
#pragma once

#include <string>
#include <vector>

#include "cases/Skin.h"
#include "platform/engine/Math.h"

struct CaseObject {
    std::string caseName;
    std::string iconSprite;
    sf::Color mainColor;
    // Opening costs nothing.
    bool free = false;
    float normalCurrencyOpenCost = 0.0f;
    SkinList skins;
    std::string uniqueID;
};

using CaseList = std::vector<CaseObject>;
