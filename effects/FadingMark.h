// A mark on a wall (a bullet hole) that stays for `holdTime`, then fades out over `fadeTime`
// and removes itself. It fades its own copy of the material, so other marks keep theirs.
#pragma once

#include <memory>

#include "platform/engine/Component.h"

namespace sf {
class MeshRenderer;
}

class FadingMark : public sf::Component {
public:
    float holdTime = 6;
    float fadeTime = 2;
    sf::MeshRenderer* mark = nullptr;

    void Start() override;
    void Update() override;
    float age() const { return age_; }

private:
    float age_ = 0;
    float startAlpha_ = 1;
};
