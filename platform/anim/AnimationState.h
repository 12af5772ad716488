// One clip's playback inside a clip player: time, speed, wrap mode, layer, weight, and the
// mixing mask (the bone it is limited to, with or without that bone's descendants).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/engine/Node.h"
#include "platform/engine/Object.h"

namespace sf {

class AnimationState {
public:
    AnimationState(std::string name, std::shared_ptr<AnimationClip> clip)
        : name_(std::move(name)), clip_(std::move(clip)) {
        wrapMode = clip_->wrapMode;
    }

    const std::string& name() const { return name_; }
    const AnimationClip& clip() const { return *clip_; }
    float length() const { return clip_->length; }

    float time = 0;
    float speed = 1;
    WrapMode wrapMode = WrapMode::Once;
    // Higher layers take their share of the weight first.
    int layer = 0;
    float weight = 0;
    bool enabled = false;
    float normalizedTime() const { return length() > 0 ? time / length() : 0; }
    void SetNormalizedTime(float t) { time = t * length(); }

    // Limits the clip to `bone` (and, when recursive, everything below it). Several calls add
    // several roots; none means the whole body.
    void AddMixingTransform(Node* bone, bool recursive = true);
    void ClearMixingTransforms() { mask_.clear(); }
    bool Affects(const Node* bone) const;

    // Fade target and speed (weight per second), set by CrossFade; a state that fades out
    // stops when its weight reaches zero.
    float targetWeight = 0;
    float fadeSpeed = 0;

private:
    friend class ClipPlayer;
    struct MaskRoot {
        Ref<Node> bone;
        bool recursive;
    };
    std::string name_;
    std::shared_ptr<AnimationClip> clip_;
    std::vector<MaskRoot> mask_;
    // For each of the player's bound bones, in binding order, the clip's track for it (-1:
    // none); kept by the player, which binds new bones as clips are added.
    std::vector<int> trackOfBinding_;
};

}  // namespace sf
