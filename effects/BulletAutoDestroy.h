// Removes its object `timeOut` seconds after creation: casings and impact effects.
#pragma once

#include "platform/engine/Component.h"

class BulletAutoDestroy : public sf::Component {
public:
    float timeOut = 5;

    void Start() override;
};
