// The refill timer of a grenade pick-up spot. Fields only; the countdown comes with the
// pick-up behaviour.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class Node;
}

class GrenadeOpen : public sf::Component {
public:
    // A grenade is waiting to be picked up.
    bool upGrenade = true;
    // The visible grenade, shown again at a refill.
    sf::Ref<sf::Node> GrenadeDownMe;
    // Seconds until a taken grenade comes back.
    float timeLeftShow = 120;
};
