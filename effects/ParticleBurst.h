// Throws `count` particles from the emitter on its node once, when the effect starts.
#pragma once

#include "platform/engine/Component.h"

class ParticleBurst : public sf::Component {
public:
    int count = 10;

    void Start() override;
};
