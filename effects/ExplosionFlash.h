// The bright core of an explosion: its ball grows from `startSize` to `endSize` while its
// own copy of the material fades out over `fadeTime`, and its light dims to dark over
// `lightTime`.
#pragma once

#include "platform/engine/Component.h"

namespace sf {
class Light;
class MeshRenderer;
}  // namespace sf

class ExplosionFlash : public sf::Component {
public:
    sf::MeshRenderer* ball = nullptr;
    sf::Light* light = nullptr;
    float startSize = 0.5f;
    float endSize = 4;
    float fadeTime = 0.4f;
    float lightTime = 0.8f;

    void Start() override;
    void Update() override;

private:
    float age_ = 0;
    float startAlpha_ = 1, startIntensity_ = 1;
};
