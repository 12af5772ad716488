// Clip playback and layered blending (see ClipPlayer.h).
#include "platform/anim/ClipPlayer.h"

#include <algorithm>

#include "platform/anim/StateEnterListener.h"
#include "platform/engine/Node.h"

namespace sf {

// Plays named clip states and blends them onto bones. Adding a clip binds each track's bone and
// captures its rest pose; Play and CrossFade only set weights, targets and fade speeds on the
// states. Advance then moves time and fades, and ends states that finish, while Sample reads the
// resulting weights and times and writes local positions and rotations. Advance has to run before
// Sample for a frame to show its new time. The index of a bone in bindings_ is shared with each
// state's track map, so bindings are appended and never reordered.
void AnimationState::AddMixingTransform(Node* bone, bool recursive) {
    if (bone) mask_.push_back({bone, recursive});
}

bool AnimationState::Affects(const Node* bone) const {
    // An empty mask means the whole body, but a mask whose bones have all gone is not empty: it
    // falls through to false and the clip then affects nothing.
    if (mask_.empty()) return true;
    for (const MaskRoot& m : mask_) {
        const Node* root = m.bone.Get();
        if (!root) continue;
        if (root == bone || (m.recursive && bone->IsChildOf(root))) return true;
    }
    return false;
}

ClipPlayer::ClipPlayer() = default;
ClipPlayer::~ClipPlayer() = default;

AnimationState* ClipPlayer::AddClip(std::shared_ptr<AnimationClip> clip, std::string name) {
    if (!clip) return nullptr;
    // Read before the clip is moved into the state below. The name itself is only copied there,
    // because the lookup for an existing state still needs it.
    if (name.empty()) name = clip->name;
    auto state = std::make_unique<AnimationState>(name, std::move(clip));
    for (const BoneTrack& t : state->clip().tracks)
        Bind(t.bone);
    AnimationState* raw = state.get();
    auto it = std::find_if(states_.begin(), states_.end(),
                           [&](const auto& s) { return s->name() == name; });
    // Replacing destroys the old state, so pointers to it obtained earlier must no longer be used.
    // The new state takes its place in the list but starts disabled with weight 0.
    if (it != states_.end())
        *it = std::move(state);
    else
        states_.push_back(std::move(state));
    return raw;
}

void ClipPlayer::RemoveClip(const std::string& name) {
    std::erase_if(states_, [&](const auto& s) { return s->name() == name; });
}

AnimationState* ClipPlayer::GetState(const std::string& name) const {
    for (const auto& s : states_)
        if (s->name() == name) return s.get();
    return nullptr;
}

float ClipPlayer::ClipLength(const std::string& name) const {
    AnimationState* s = GetState(name);
    return s ? s->length() : 0.0f;
}

// A path is looked up once. A missing bone is stored too, with a null node, so it keeps its index
// and is not searched for again; a bone already bound keeps its first rest pose even if clips have
// moved it since. The returned pointer holds only until the next binding is appended.
ClipPlayer::Binding* ClipPlayer::Bind(const std::string& path) {
    for (Binding& b : bindings_)
        if (b.bone == path) return b.node ? &b : nullptr;
    // The pose a bone has when first bound is its rest pose: weight not claimed by any clip
    // blends back to it.
    Node* n = path.find('/') != std::string::npos ? node()->FindChild(path)
                                                  : node()->FindDescendant(path);
    Binding b{path, n, n ? n->localPosition() : Vec3(), n ? n->localRotation() : Quat()};
    bindings_.push_back(b);
    return n ? &bindings_.back() : nullptr;
}

void ClipPlayer::Begin(AnimationState& s) {
    bool wasPlaying = s.enabled;
    s.enabled = true;
    // Only a change from stopped to playing notifies listeners. As enabled is already set, a
    // listener that plays the same clip again does not cause a second round of calls.
    if (wasPlaying) return;
    for (const Listener& l : listeners_) {
        if (!l.clip.empty() && l.clip != s.name()) continue;
        // A null component fails the cast as well, so its entry is skipped.
        if (auto* target = dynamic_cast<StateEnterListener*>(l.component.Get()))
            target->OnStateEnter(*this, s);
    }
}

void ClipPlayer::StopState(AnimationState& s) {
    s.enabled = false;
    s.weight = 0;
    s.targetWeight = 0;
    s.fadeSpeed = 0;
    s.time = 0;
}

bool ClipPlayer::Play(const std::string& name) {
    AnimationState* s = GetState(name);
    if (!s) return false;
    // Time is left alone for the chosen state: one that is already playing carries on from where
    // it is, while a stopped one was put back to 0 by StopState.
    for (auto& other : states_)
        if (other.get() != s && other->layer == s->layer) StopState(*other);
    s->weight = 1;
    s->targetWeight = 1;
    s->fadeSpeed = 0;
    Begin(*s);
    return true;
}

bool ClipPlayer::CrossFade(const std::string& name, float fadeLength) {
    if (fadeLength <= 0) return Play(name);
    AnimationState* s = GetState(name);
    if (!s) return false;
    // Speed is weight per second over the full range, so 0.25 s gives 4 per second. A state at
    // weight 0.5 therefore fades out in 0.125 s, not 0.25 s.
    float speed = 1.0f / fadeLength;
    for (auto& other : states_) {
        if (other.get() == s || other->layer != s->layer || !other->enabled) continue;
        other->targetWeight = 0;
        other->fadeSpeed = speed;
    }
    // A stopped state may hold a weight set from outside, so it starts from 0; one still fading
    // out keeps its weight and climbs back without a jump.
    if (!s->enabled) s->weight = 0;
    s->targetWeight = 1;
    s->fadeSpeed = speed;
    Begin(*s);
    return true;
}

void ClipPlayer::Stop() {
    for (auto& s : states_)
        StopState(*s);
}

void ClipPlayer::Stop(const std::string& name) {
    if (AnimationState* s = GetState(name)) StopState(*s);
}

void ClipPlayer::Rewind() {
    for (auto& s : states_)
        s->time = 0;
}

void ClipPlayer::Rewind(const std::string& name) {
    if (AnimationState* s = GetState(name)) s->time = 0;
}

bool ClipPlayer::IsPlaying(const std::string& name) const {
    AnimationState* s = GetState(name);
    return s && s->enabled;
}

bool ClipPlayer::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled; });
}

void ClipPlayer::AddStateEnterListener(const std::string& clipName, Component* listener) {
    // Components that don't implement StateEnterListener are ignored without notice. Registering
    // the same one twice makes it called twice.
    if (listener && dynamic_cast<StateEnterListener*>(listener))
        listeners_.push_back({clipName, listener});
}

void ClipPlayer::Advance(float dt) {
    for (auto& sp : states_) {
        AnimationState& s = *sp;
        if (!s.enabled) continue;
        s.time += dt * s.speed;
        if (s.fadeSpeed > 0) {
            s.weight = Mathf::MoveTowards(s.weight, s.targetWeight, s.fadeSpeed * dt);
            if (s.weight == s.targetWeight) s.fadeSpeed = 0;
            // Both values are checked because a state fading in can still have weight 0, for
            // example when dt is 0, and must not be stopped.
            if (s.weight <= 0 && s.targetWeight <= 0) {
                StopState(s);
                continue;
            }
        }
        // A clip played once ends (and rewinds) when it runs off either end.
        if (s.wrapMode == WrapMode::Once && (s.time >= s.length() || s.time < 0)) StopState(s);
    }
}

const std::vector<int>& ClipPlayer::TracksOf(AnimationState& state) {
    std::vector<int>& map = state.trackOfBinding_;
    // Bindings are only appended, so an equal size means the map is current. If a later clip
    // raises 20 bindings to 23, the map is rebuilt at its next use.
    if (map.size() == bindings_.size()) return map;
    map.assign(bindings_.size(), -1);
    const std::vector<BoneTrack>& tracks = state.clip().tracks;
    for (size_t b = 0; b < bindings_.size(); ++b)
        for (size_t t = 0; t < tracks.size(); ++t)
            if (tracks[t].bone == bindings_[b].bone) {
                // The first track naming a bone wins; later duplicates are not used.
                map[b] = static_cast<int>(t);
                break;
            }
    return map;
}

void ClipPlayer::Sample() {
    // Per bone and channel: layers from the highest down each take their share of what weight
    // is left; inside a layer the weights are normalised when they add up to more than one.
    // The rest goes to the bone's rest pose. Bones no playing clip touches are left alone.
    layers_.clear();
    for (auto& s : states_)
        if (s->enabled && s->weight > 0) layers_.push_back(s->layer);
    // With nothing playing no bone is written, so the last pose stays rather than going back to
    // rest.
    if (layers_.empty()) return;
    // Sorting must come first, since unique removes only neighbouring duplicates. Descending order
    // lets high layers claim weight first.
    std::sort(layers_.begin(), layers_.end(), std::greater<int>());
    layers_.erase(std::unique(layers_.begin(), layers_.end()), layers_.end());
    // The playing states, layer by layer from the highest, with their wrapped times.
    blends_.clear();
    for (int layer : layers_)
        for (auto& sp : states_) {
            AnimationState& s = *sp;
            if (!s.enabled || s.weight <= 0 || s.layer != layer) continue;
            blends_.push_back(
                {&s, &TracksOf(s), AnimationClip::WrapTime(s.time, s.length(), s.wrapMode)});
        }

    for (size_t bi = 0; bi < bindings_.size(); ++bi) {
        Binding& b = bindings_[bi];
        Node* bone = b.node.Get();
        if (!bone) continue;
        // Positions and rotations keep separate remainders because a track may hold only one of
        // them; a rotation-only layer leaves the full position weight to the layers below.
        float posLeft = 1, rotLeft = 1;
        Vec3 pos;
        Quat rot(0, 0, 0, 0);
        bool anyPos = false, anyRot = false;
        for (size_t from = 0; from < blends_.size();) {
            // One layer's states: [from, to).
            const int layer = blends_[from].state->layer;
            size_t to = from;
            while (to < blends_.size() && blends_[to].state->layer == layer)
                ++to;
            // The first pass adds up the weights that really reach this bone, per channel; the
            // second needs those totals to split the layer's share.
            float posSum = 0, rotSum = 0;
            for (size_t k = from; k < to; ++k) {
                const Blend& e = blends_[k];
                int t = (*e.tracks)[bi];
                if (t < 0 || !e.state->Affects(bone)) continue;
                const BoneTrack& track = e.state->clip().tracks[static_cast<size_t>(t)];
                if (!track.position.empty()) posSum += e.state->weight;
                if (!track.rotation.empty()) rotSum += e.state->weight;
            }
            // Example: a higher layer with weight 0.6 takes 0.6 and leaves 0.4. Two states of
            // weight 1 below add up to 2, are capped at 1 and share that 0.4, so each counts 0.2
            // and nothing is left for the rest pose.
            float posShare = std::min(posSum, 1.0f) * posLeft;
            float rotShare = std::min(rotSum, 1.0f) * rotLeft;
            for (size_t k = from; k < to; ++k) {
                const Blend& e = blends_[k];
                int t = (*e.tracks)[bi];
                if (t < 0 || !e.state->Affects(bone)) continue;
                const BoneTrack& track = e.state->clip().tracks[static_cast<size_t>(t)];
                const float weight = e.state->weight;
                if (std::optional<Vec3> p = track.SamplePosition(e.localTime)) {
                    pos += *p * (weight / posSum * posShare);
                    anyPos = true;
                }
                if (std::optional<Quat> q = track.SampleRotation(e.localTime)) {
                    // Keep every sample on the same hemisphere so the sum does not cancel.
                    float w = weight / rotSum * rotShare;
                    // A quaternion and its negative are the same rotation. The first sample has no
                    // sum to compare with, so it is matched against the rest rotation.
                    if (Quat::Dot(*q, anyRot ? rot : b.restRotation) < 0) w = -w;
                    rot = {rot.x + q->x * w, rot.y + q->y * w, rot.z + q->z * w, rot.w + q->w * w};
                    anyRot = true;
                }
            }
            posLeft -= posShare;
            rotLeft -= rotShare;
            from = to;
        }
        if (anyPos) bone->SetLocalPosition(pos + b.restPosition * posLeft);
        if (anyRot) {
            Quat r = b.restRotation;
            // The rest rotation gets the same sign matching, or its remaining weight could pull
            // the sum the long way round.
            float w = Quat::Dot(r, rot) < 0 ? -rotLeft : rotLeft;
            rot = {rot.x + r.x * w, rot.y + r.y * w, rot.z + r.z * w, rot.w + r.w * w};
            bone->SetLocalRotation(rot);  // normalised by the node
        }
    }
}

}  // namespace sf
