// One burst (see ParticleBurst.h).
#include "effects/ParticleBurst.h"

#include "platform/engine/Node.h"
#include "platform/render/ParticleEmitter.h"

// Emits `count` particles once at start; a node without an emitter throws none.
void ParticleBurst::Start() {
    if (auto* emitter = node()->GetComponent<sf::ParticleEmitter>()) emitter->Emit(count);
}
