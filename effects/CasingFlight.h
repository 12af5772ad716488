// A spent casing thrown out of the ejection port: it flies with `velocity` under gravity,
// tumbling, and lies still once it has dropped `dropHeight` below where it started.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class CasingFlight : public sf::Component {
public:
    sf::Vec3 velocity{1.6f, 1.4f, 0.2f};  // local to the ejection point at creation
    sf::Vec3 spin{0, 720, 360};           // degrees per second
    float gravity = 9.8f;
    float dropHeight = 1.5f;

    void Start() override;
    void Update() override;
    bool landed() const { return landed_; }

private:
    sf::Vec3 worldVelocity_;
    float floorY_ = 0;
    bool landed_ = false;
};
