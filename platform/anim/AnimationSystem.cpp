// The animation phase (see AnimationSystem.h).
#include "platform/anim/AnimationSystem.h"

#include "platform/anim/BoneOverride.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/engine/Context.h"

namespace sf {

void AnimationSystem::Animate() {
    float dt = context_.time.deltaTime();
    // Copies: state-enter hooks and bone overrides may add or remove components.
    context_.world.CopyComponents(players_);
    for (ClipPlayer* p : players_) {
        if (!p->enabled()) continue;
        p->Advance(dt);
        p->Sample();
    }
    context_.world.CopyComponents(overrides_);
    for (BoneOverride* o : overrides_) {
        auto* c = dynamic_cast<Component*>(o);
        if (c && c->isActiveAndEnabled()) o->OnBonesEvaluated();
    }
}

}  // namespace sf
