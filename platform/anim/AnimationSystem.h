// The animation phase of one context: advances and applies every enabled clip player, then
// calls the late bone overrides. Add it with context.AddService<AnimationSystem>(context).
#pragma once

#include <vector>

#include "platform/engine/Subsystem.h"

namespace sf {

class Context;
class ClipPlayer;
class BoneOverride;

class AnimationSystem : public Subsystem {
public:
    explicit AnimationSystem(Context& context) : context_(context) {}
    void Animate() override;

private:
    Context& context_;
    std::vector<ClipPlayer*> players_;
    std::vector<BoneOverride*> overrides_;
};

}  // namespace sf
