// Casing flight (see CasingFlight.h).
#include "effects/CasingFlight.h"

#include "platform/engine/Node.h"
#include "platform/engine/Time.h"

void CasingFlight::Start() {
    // Turned to world space once, so the tumbling in Update cannot bend the path.
    worldVelocity_ = node()->TransformDirection(velocity);
    floorY_ = node()->position().y - dropHeight;
}

void CasingFlight::Update() {
    if (landed_) return;
    float dt = time().deltaTime();
    worldVelocity_.y -= gravity * dt;
    sf::Vec3 p = node()->position() + worldVelocity_ * dt;
    // A long frame can overshoot the floor, so the height is clamped before it is applied.
    if (p.y <= floorY_) {
        p.y = floorY_;
        landed_ = true;
    }
    node()->SetPosition(p);
    node()->Rotate(spin * dt);
}
