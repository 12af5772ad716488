// Clip sampling and the clip file format (see AnimationClip.h).
#include "platform/anim/AnimationClip.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace sf {

namespace {
// Reads animation clips from JSON, writes them back and samples their bone tracks. FromJson checks
// everything before it returns a clip, and sampling relies on one of those checks: the keys of a
// channel rise strictly in time. WrapTime maps a running time into the clip's length, giving a
// time that can then be passed to SamplePosition and SampleRotation. These limits bound what a
// clip file can make the loader store.
constexpr size_t kMaxTracks = 256;
constexpr size_t kMaxKeys = 4096;
constexpr size_t kMaxBoneName = 256;

// Index of the last key at or before t, by a linear scan over keys sorted by time. With keys at 0,
// 1 and 2, a t of 1.5 gives 1. A t before the first key also gives 0.
template <typename Key>
size_t KeyBefore(const std::vector<Key>& keys, float t) {
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t)
        ++i;
    return i;
}

bool Finite(const nlohmann::json& j) {
    return j.is_number() && std::isfinite(j.get<double>());
}
}  // namespace

// No keys gives no value, so the caller can tell an unanimated channel from one at zero. Outside
// the keys the nearest end value holds; those two early returns also guarantee that key i + 1
// exists below.
std::optional<Vec3> BoneTrack::SamplePosition(float t) const {
    if (position.empty()) return std::nullopt;
    if (t <= position.front().time) return position.front().value;
    if (t >= position.back().time) return position.back().value;
    size_t i = KeyBefore(position, t);
    const auto& a = position[i];
    const auto& b = position[i + 1];
    float span = b.time - a.time;
    // With keys at 1 and 3, a t of 1.5 gives a weight of 0.25.
    return Vec3::Lerp(a.value, b.value, span > 0 ? (t - a.time) / span : 0);
}

// Same steps as SamplePosition, but blended with Slerp, which keeps the result a rotation.
std::optional<Quat> BoneTrack::SampleRotation(float t) const {
    if (rotation.empty()) return std::nullopt;
    if (t <= rotation.front().time) return rotation.front().value;
    if (t >= rotation.back().time) return rotation.back().value;
    size_t i = KeyBefore(rotation, t);
    const auto& a = rotation[i];
    const auto& b = rotation[i + 1];
    float span = b.time - a.time;
    return Quat::Slerp(a.value, b.value, span > 0 ? (t - a.time) / span : 0);
}

// For a length of 2 and a time of 2.5, Loop gives 0.5, PingPong 1.5 on the way back, and the other
// two modes stop at 2.
float AnimationClip::WrapTime(float time, float length, WrapMode mode) {
    if (length <= 0) return 0;
    switch (mode) {
        case WrapMode::Loop:
            return Mathf::Repeat(time, length);
        case WrapMode::PingPong:
            return Mathf::PingPong(time, length);
        case WrapMode::Once:
        case WrapMode::ClampForever:
            break;
    }
    return Mathf::Clamp(time, 0.0f, length);
}

// These words must match the ones FromJson accepts, or a saved clip would not load again.
const char* WrapModeName(WrapMode mode) {
    switch (mode) {
        case WrapMode::Loop:
            return "loop";
        case WrapMode::PingPong:
            return "pingpong";
        case WrapMode::ClampForever:
            return "clamp";
        case WrapMode::Once:
            break;
    }
    return "once";
}

// Returns null on the first problem found and gives the reason if error is set; on success error
// is left untouched.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const std::string& text,
                                                       std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AnimationClip> {
        if (error) *error = why;
        return nullptr;
    };
    // The last argument turns parse exceptions off; broken text comes back as a discarded value
    // instead.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    auto clip = std::make_shared<AnimationClip>();
    if (j.contains("name")) {
        if (!j["name"].is_string()) return fail("name is not a string");
        clip->name = j["name"].get<std::string>();
    }
    std::string wrap = j.value("wrap", std::string("once"));
    if (wrap == "once")
        clip->wrapMode = WrapMode::Once;
    else if (wrap == "loop")
        clip->wrapMode = WrapMode::Loop;
    else if (wrap == "pingpong")
        clip->wrapMode = WrapMode::PingPong;
    else if (wrap == "clamp")
        clip->wrapMode = WrapMode::ClampForever;
    else
        return fail("unknown wrap mode " + wrap);

    // A missing list counts as empty, so a clip without tracks is valid.
    const auto& tracks = j.value("tracks", nlohmann::json::array());
    if (!tracks.is_array() || tracks.size() > kMaxTracks) return fail("bad track list");
    float lastKey = 0;
    for (const auto& jt : tracks) {
        if (!jt.is_object() || !jt.contains("bone") || !jt["bone"].is_string())
            return fail("a track without a bone name");
        BoneTrack track;
        track.bone = jt["bone"].get<std::string>();
        if (track.bone.empty() || track.bone.size() > kMaxBoneName) return fail("bad bone name");
        for (const char* channel : {"position", "rotation"}) {
            if (!jt.contains(channel)) continue;
            const auto& keys = jt[channel];
            if (!keys.is_array() || keys.size() > kMaxKeys)
                return fail(std::string("bad ") + channel + " keys of " + track.bone);
            // Starts anew for each channel and below every real time, so a first key at 0 passes.
            // Times 0, 0.5, 0.5 fail, because equal times are refused as well.
            float previous = -INFINITY;
            for (const auto& k : keys) {
                if (!k.is_array() || k.size() != 4 || !Finite(k[0]) || !Finite(k[1]) ||
                    !Finite(k[2]) || !Finite(k[3]))
                    return fail(std::string("bad ") + channel + " key of " + track.bone);
                float t = k[0].get<float>();
                if (t < 0 || t <= previous) return fail("keys out of order on " + track.bone);
                previous = t;
                // Collected over all tracks and both channels, as the fallback for the length.
                lastKey = std::max(lastKey, t);
                Vec3 v{k[1].get<float>(), k[2].get<float>(), k[3].get<float>()};
                // The first letter tells the two channels apart; rotation keys hold Euler angles
                // and are stored as quaternions.
                if (channel[0] == 'p')
                    track.position.push_back({t, v});
                else
                    track.rotation.push_back({t, Quat::Euler(v)});
            }
        }
        clip->tracks.push_back(std::move(track));
    }
    // A given length wins even if it differs from the last key's time. Without one the last key
    // decides, and a clip with no key after 0 gets 1, so the length stays positive.
    if (j.contains("length")) {
        if (!Finite(j["length"]) || j["length"].get<float>() <= 0)
            return fail("length must be a positive number");
        clip->length = j["length"].get<float>();
    } else {
        clip->length = lastKey > 0 ? lastKey : 1.0f;
    }
    return clip;
}

// Both channels are written even when empty; FromJson reads an empty array back as a channel
// without keys.
std::string AnimationClip::ToJson() const {
    nlohmann::json j;
    j["name"] = name;
    j["length"] = length;
    j["wrap"] = WrapModeName(wrapMode);
    j["tracks"] = nlohmann::json::array();
    for (const BoneTrack& t : tracks) {
        nlohmann::json jt;
        jt["bone"] = t.bone;
        jt["position"] = nlohmann::json::array();
        for (const auto& k : t.position)
            jt["position"].push_back({k.time, k.value.x, k.value.y, k.value.z});
        jt["rotation"] = nlohmann::json::array();
        for (const auto& k : t.rotation) {
            // The angles are recomputed from the quaternion, so they may differ from those in the
            // source file while meaning the same rotation.
            Vec3 e = k.value.eulerAngles();
            jt["rotation"].push_back({k.time, e.x, e.y, e.z});
        }
        j["tracks"].push_back(std::move(jt));
    }
    return j.dump();
}

}  // namespace sf
