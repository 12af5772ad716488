// A thrown grenade. These are the fields its template fills and the thrower writes; the fuse,
// explosion and damage come with the grenade's own behaviour.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class Collider;
class Image;
class MeshRenderer;
class Rigidbody;
}  // namespace sf

class Grenade : public sf::Component {
public:
    // Colliders within 6 and within 12 units at the explosion.
    std::vector<sf::Ref<sf::Collider>> ArroundNear;
    std::vector<sf::Ref<sf::Collider>> Arround;
    // Fuse in seconds.
    float timeLeft = 0;
    // Template name of the explosion effect.
    std::string particleEffect;
    sf::Ref<sf::Rigidbody> rb;
    // Player number of the thrower, written by the throw.
    int kilrID = 0;
    // Markers shown for the first seconds of the flight.
    sf::Ref<sf::MeshRenderer> GrenadeTp;
    sf::Ref<sf::Image> GrenadeUI;
};
