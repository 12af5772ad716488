// The planted bomb. These are the fields its template fills and the round rules read; the
// countdown, beeps, explosion and defuse come with the bomb's own behaviour.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class Node;
class Collider;
class Light;
}  // namespace sf

class C4 : public sf::Component {
public:
    // Colliders within 15 and within 30 units at the explosion.
    std::vector<sf::Ref<sf::Collider>> ArroundNear;
    std::vector<sf::Ref<sf::Collider>> Arround;
    // Template name of the explosion effect.
    std::string particleEffect;
    // Clips (content paths): beep, explosion, the planted announcement; the last two are
    // carried but not played by the bomb.
    std::string pip, explode, bombpl, c4armed, c4_plant;
    // Remaining fuse as a fraction: 1 when planted, 0 at the explosion.
    float bombTime = 1;
    // The blinking light's node (found by its name "C4Point") and its light.
    sf::Ref<sf::Node> fadeLight;
    sf::Ref<sf::Light> c4point;
    // Marker shown while the bomb is armed.
    sf::Ref<sf::Node> C4Tp;
    bool diffuse = false;
    // No beep cycle is running.
    bool pip1 = false;
};
