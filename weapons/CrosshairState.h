// What the weapon in hand tells the crosshair: the gap between its lines, which opens with every
// shot and eases back, and whether the crosshair rests on an enemy (drawn red, else yellow).
// Kept per device; the HUD reads it.
#pragma once

namespace sf {
class Context;
}

struct CrosshairState {
    // Pixels between the centre and each line at rest, and just after a shot.
    static constexpr float kRestDistance = 8;
    static constexpr float kShotDistance = 15.5f;
    float distance = kRestDistance;
    bool onEnemy = false;

    static CrosshairState& Of(sf::Context& context);
    // Eases the gap back to rest at the weapon's spread-recovery rate (its cooldown seconds).
    void Ease(float dt, float cooldownSeconds);
};
