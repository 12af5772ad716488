// A particle emitter component: Emit(n) throws n particles from the node along its forward
// within a cone; each lives for its lifetime, falls with gravity and fades out. Drawn as
// small unlit squares facing the camera (muzzle flashes, sparks, smoke).
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/Material.h"

namespace sf {

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
};

class ParticleEmitter : public Component {
public:
    float startSpeed = 5.0f;
    float startLifetime = 0.5f;
    float startSize = 0.1f;
    Color startColor = Color::white();
    float gravity = 0;        // metres per second squared, downwards
    float coneAngle = 25.0f;  // degrees around the forward axis
    int maxParticles = 256;   // older particles give way to new ones
    std::shared_ptr<Material> material;

    void Emit(int count);
    void Clear() { particles_.clear(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    bool isAlive() const { return !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Advances the particles (the renderer calls it each frame with the frame's time).
    void Simulate(float dt);

private:
    std::vector<Particle> particles_;
};

}  // namespace sf
