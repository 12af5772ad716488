// The refill timer of a grenade pick-up spot: two minutes after the spot's grenade was taken
// a new one appears.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class Node;
}

class GrenadeOpen : public sf::Component {
public:
    static constexpr float kRefillSeconds = 120;

    // A grenade is waiting to be picked up.
    bool upGrenade = true;
    // The visible grenade, shown again at a refill.
    sf::Ref<sf::Node> GrenadeDownMe;
    // Seconds until a taken grenade comes back.
    float timeLeftShow = kRefillSeconds;

    void FixedUpdate() override;
};
