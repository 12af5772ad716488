// A "connecting" picture that turns clockwise on the screen while it is allowed to.
#pragma once

#include "platform/engine/Component.h"

class ConnectingImage : public sf::Component {
public:
    bool canRotate = true;
    // Degrees per second.
    float speed = 10;

    void Update() override;
};
