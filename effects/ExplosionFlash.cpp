// Explosion flash (see ExplosionFlash.h).
#include "effects/ExplosionFlash.h"

#include <algorithm>
#include <memory>

#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

void ExplosionFlash::Start() {
    if (ball && ball->material) {
        // The material is shared between explosions. Without its own copy, fading this ball would
        // fade the others, and the next one would start from an alpha of 0.
        ball->material = std::make_shared<sf::Material>(*ball->material);
        ball->material->transparent = true;
        startAlpha_ = ball->material->color.a;
        ball->node()->SetLocalScale(sf::Vec3::one() * startSize);
    }
    if (light) startIntensity_ = light->intensity;
}

void ExplosionFlash::Update() {
    age_ += time().deltaTime();
    // A fadeTime of 0 counts as finished, which avoids dividing by zero.
    float t = fadeTime > 0 ? std::min(1.0f, age_ / fadeTime) : 1.0f;
    if (ball) {
        // Fast at first, slowing down: 1 - (1 - t)^2.
        float grow = 1 - (1 - t) * (1 - t);
        // Bomb at half time: t 0.5 gives grow 0.75 and size 0.5 + 6.5 * 0.75 = 5.375.
        ball->node()->SetLocalScale(sf::Vec3::one() * (startSize + (endSize - startSize) * grow));
        if (ball->material) ball->material->color.a = startAlpha_ * (1 - t);
        ball->visible = t < 1;
    }
    if (light) {
        // The light runs on its own time, so it can outlast the ball.
        float l = lightTime > 0 ? std::min(1.0f, age_ / lightTime) : 1.0f;
        light->intensity = startIntensity_ * (1 - l);
    }
}
