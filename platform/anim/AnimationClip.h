// A clip of keyframed transforms for named child nodes (bones), in our own JSON format:
//   {"name": "walk", "length": 1.0, "wrap": "loop",
//    "tracks": [{"bone": "Hips/Spine", "position": [[t, x, y, z], ...],
//                "rotation": [[t, ex, ey, ez], ...]}]}
// Rotations are Euler angles in degrees; a bone is a path of child names from the player's node
// (or a single name, found anywhere below it). Positions blend linearly, rotations by slerp.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace sf {

enum class WrapMode { Once, Loop, PingPong, ClampForever };

struct PositionKey {
    float time = 0;
    Vec3 value;
};
struct RotationKey {
    float time = 0;
    Quat value;
};

struct BoneTrack {
    std::string bone;
    std::vector<PositionKey> position;  // by time; may be empty
    std::vector<RotationKey> rotation;  // by time; may be empty
    std::optional<Vec3> SamplePosition(float time) const;
    std::optional<Quat> SampleRotation(float time) const;
};

class AnimationClip {
public:
    std::string name;
    float length = 1.0f;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<BoneTrack> tracks;

    // Reads a clip; nullptr and `error` on malformed data (keys out of order, too many
    // tracks or keys, non-finite numbers, a length that is not positive).
    static std::shared_ptr<AnimationClip> FromJson(const std::string& text,
                                                   std::string* error = nullptr);
    std::string ToJson() const;
    // The clip's local time for a state time under a wrap mode.
    static float WrapTime(float time, float length, WrapMode mode);
};

const char* WrapModeName(WrapMode mode);

}  // namespace sf
