// A billboard: mirrored once at start so that its text reads the right way round when it faces
// the viewer, then turned every frame to face the main camera.
#pragma once

#include "platform/engine/Component.h"

class LookAtCamera : public sf::Component {
public:
    void Start() override;
    void Update() override;
};
