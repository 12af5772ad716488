// The light on a carried bomb: dark for the first 3 s, then a faint glow.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class Light;
class Node;
}  // namespace sf

class C4TerroristOn : public sf::Component {
public:
    static constexpr float kDarkSeconds = 3;
    static constexpr float kLitRange = 0.1f;

    sf::Ref<sf::Node> fadeLight;
    float bombTime = 0.6f;
    sf::Ref<sf::Light> c4point;

    void Awake() override;
    void Update() override;

private:
    float lit_ = 0;  // seconds the light has been counting
};
