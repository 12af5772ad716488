// A thrown flashbang. These are the fields its template fills; the fuse and the blind test
// come with the flashbang's own behaviour.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class Collider;
class MeshRenderer;
class Rigidbody;
}  // namespace sf

class FlashBang : public sf::Component {
public:
    std::vector<sf::Ref<sf::Collider>> ArroundNear;
    std::vector<sf::Ref<sf::Collider>> Arround;
    // Fuse in seconds.
    float timeLeft = 0;
    // Template name of the flash effect.
    std::string particleEffect;
    sf::Ref<sf::Rigidbody> rb;
    // Meshes shown for the first seconds of the flight.
    sf::Ref<sf::MeshRenderer> FlashTP;
    sf::Ref<sf::MeshRenderer> FlashDw;
};
