// The animation phase (see AnimationSystem.h).
#include "platform/anim/AnimationSystem.h"

#include "platform/anim/BoneOverride.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/engine/Context.h"

namespace sf {

void AnimationSystem::Animate() {
    float dt = context_.time.deltaTime();
    for (ClipPlayer* p : context_.world.FindComponents<ClipPlayer>()) {
        if (!p->enabled()) continue;
        p->Advance(dt);
        p->Sample();
    }
    for (BoneOverride* o : context_.world.FindComponents<BoneOverride>()) {
        auto* c = dynamic_cast<Component*>(o);
        if (c && c->isActiveAndEnabled()) o->OnBonesEvaluated();
    }
}

}  // namespace sf
