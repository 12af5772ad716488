// What an explosion reaches: the colliders within a radius, and the player objects and bots
// among them, each once however many of its colliders lie inside.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace sf {
class Collider;
class Node;
}  // namespace sf

class PlayerNetwork;

std::vector<sf::Ref<sf::Collider>> CollidersWithin(sf::Vec3 at, float radius);

// Calls `onPlayer` for each player object and `onBot` for each node `isBot` accepts.
void ForEachVictim(const std::vector<sf::Ref<sf::Collider>>& zone,
                   const std::function<bool(const sf::Node&)>& isBot,
                   const std::function<void(PlayerNetwork&)>& onPlayer,
                   const std::function<void(sf::Node&)>& onBot);
