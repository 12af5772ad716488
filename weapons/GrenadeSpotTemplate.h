// The grenade pick-up spot template ("GrenadeSpot"), made by the hand-over to the match at
// every grenade point of the map: a grenade lying on a glowing ring.
#pragma once

namespace sf {
class Context;
class Node;
}  // namespace sf

inline constexpr const char* kGrenadeSpotTemplate = "GrenadeSpot";

// Registers the template process-wide; safe to call more than once.
void RegisterGrenadeSpotTemplate();
sf::Node* BuildGrenadeSpot(sf::Context& context);
