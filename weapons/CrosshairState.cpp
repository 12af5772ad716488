// The crosshair's gap and colour as the weapons leave them.
#include "weapons/CrosshairState.h"

#include <algorithm>

#include "platform/engine/Context.h"

CrosshairState& CrosshairState::Of(sf::Context& context) {
    return context.Record<CrosshairState>();
}

void CrosshairState::Ease(float dt, float cooldownSeconds) {
    float t = cooldownSeconds > 0 ? std::min(1.0f, dt / cooldownSeconds) : 1.0f;
    distance += (kRestDistance - distance) * t;
}
