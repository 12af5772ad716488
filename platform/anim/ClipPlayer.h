// The clip player of a node: named clip states that play, cross-fade, stop and rewind, blended
// by layer and weight over the node's bones (child nodes named by the clips' tracks). The
// animation system advances and applies every player once a frame, after the after-frame hooks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationState.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {

class StateEnterListener;

class ClipPlayer : public Component {
public:
    ClipPlayer();
    ~ClipPlayer() override;

    // Adds a clip under its own name (or `name`); a second clip of a name replaces the first.
    AnimationState* AddClip(std::shared_ptr<AnimationClip> clip, std::string name = "");
    void RemoveClip(const std::string& name);
    bool HasClip(const std::string& name) const { return GetState(name) != nullptr; }
    // nullptr when absent.
    AnimationState* GetState(const std::string& name) const;
    AnimationState* operator[](const std::string& name) const { return GetState(name); }
    // 0 when absent.
    float ClipLength(const std::string& name) const;
    const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }

    // Plays the clip at full weight and stops the others of its layer. False when absent.
    bool Play(const std::string& name);
    // Fades the clip in over `fadeLength` seconds while the others of its layer fade out.
    bool CrossFade(const std::string& name, float fadeLength = 0.3f);
    void Stop();
    void Stop(const std::string& name);
    void Rewind();
    void Rewind(const std::string& name);
    bool IsPlaying(const std::string& name) const;
    bool isPlaying() const;

    // Applies the current pose now without advancing time.
    void Sample();
    // Moves the states on by `dt` seconds (fades, wraps, ends); the animation system calls it.
    void Advance(float dt);

    // `listener` must be a component; it is called when `clipName` begins (empty: any clip).
    void AddStateEnterListener(const std::string& clipName, Component* listener);

private:
    struct Binding {
        std::string bone;
        Ref<Node> node;
        Vec3 restPosition;
        Quat restRotation;
    };
    struct Listener {
        std::string clip;
        Ref<Component> component;
    };
    Binding* Bind(const std::string& bonePath);
    void Begin(AnimationState& state);
    void StopState(AnimationState& state);

    // The state's track index of every bound bone, built once per new binding.
    const std::vector<int>& TracksOf(AnimationState& state);

    std::vector<std::unique_ptr<AnimationState>> states_;
    std::vector<Binding> bindings_;
    std::vector<Listener> listeners_;
    // Scratch of Sample, kept so that a frame's sampling allocates nothing.
    struct Blend {
        AnimationState* state;
        const std::vector<int>* tracks;
        float localTime;
    };
    std::vector<int> layers_;
    std::vector<Blend> blends_;
};

}  // namespace sf
