// The menu's decorative bomb: an endless slow blink with a beep every 2.15 s.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class Light;
class Node;
}  // namespace sf

class C4Menü : public sf::Component {
public:
    sf::Ref<sf::Node> fadeLight;
    // Beep clip (content path).
    std::string pip = "sounds/bomb_beep.wav";
    bool pip1 = true;
    float bombTime = 0.6f;
    sf::Ref<sf::Light> c4point;

    void Awake() override;
    void Update() override;

private:
    sf::Routine Cycle();
};
