// Particle emission and motion (see ParticleEmitter.h).
#include "platform/render/ParticleEmitter.h"

#include <algorithm>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"

namespace sf {

namespace {
// Hard ceiling whatever a template asks for: a bad number must not eat the memory.
constexpr int kParticleCeiling = 4096;
}  // namespace

void ParticleEmitter::Emit(int count) {
    int cap = std::clamp(maxParticles, 0, kParticleCeiling);
    if (count <= 0 || cap == 0) return;
    count = std::min(count, cap);
    size_t overflow = particles_.size() + static_cast<size_t>(count);
    if (overflow > static_cast<size_t>(cap))
        particles_.erase(
            particles_.begin(),
            particles_.begin() + static_cast<long>(overflow - static_cast<size_t>(cap)));
    Random& rng = random();
    Vec3 origin = node()->position();
    Quat rot = node()->rotation();
    for (int i = 0; i < count; ++i) {
        // A direction inside the cone: tilt off forward, then spin about it.
        Quat tilt = Quat::Euler(rng.Range(-coneAngle, coneAngle), 0, 0);
        Quat spin = Quat::Euler(0, 0, rng.Range(0.0f, 360.0f));
        Vec3 dir = rot * (spin * (tilt * Vec3::forward()));
        particles_.push_back(
            {origin, dir * startSpeed, 0, std::max(0.01f, startLifetime), startSize});
    }
}

void ParticleEmitter::Simulate(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

}  // namespace sf
