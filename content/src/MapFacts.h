// What the game reads of the loaded map beyond its nodes: the map's name and the radius in
// which its bots notice an enemy. It sits on the map's "_MapGeometry" node.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace sf::content {

class MapFacts : public Component {
public:
    std::string mapName;
    float botRadius = 20.0f;
};

}  // namespace sf::content
