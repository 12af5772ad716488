// Marks a ladder zone; its node's up direction is the climbing direction.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class Node;
}

class LadderScript : public sf::Component {
public:
    sf::Ref<sf::Node> thisT;
    void Awake() override;
};
