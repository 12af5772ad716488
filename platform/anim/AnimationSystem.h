// The animation phase of one context: advances and applies every enabled clip player, then
// calls the late bone overrides. Add it with context.AddService<AnimationSystem>(context).
#pragma once

#include "platform/engine/Subsystem.h"

namespace sf {

class Context;

class AnimationSystem : public Subsystem {
public:
    explicit AnimationSystem(Context& context) : context_(context) {}
    void Animate() override;

private:
    Context& context_;
};

}  // namespace sf
