// The animation clips of content/clips (written by content/tools/make_clips.py): the view-model
// clips of each weapon (clips/view/<WEAPON>/<clip>.json) and the third-person soldier's clips
// (clips/soldier/<clip>.json). Files are read with a size limit and parsed by the clip reader,
// which refuses malformed data.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/FireType.h"

namespace sf {
class AnimationClip;
class Log;
}  // namespace sf

namespace sf::content {

constexpr size_t kMaxClipFileBytes = 1 << 20;

// A content file of at most `maxBytes`; nullopt and the reason in `error` otherwise.
std::optional<std::string> ReadBoundedContentFile(const std::string& name, size_t maxBytes,
                                                  std::string* error = nullptr);

std::string ViewClipFile(const std::string& weapon, const std::string& clip);
std::string SoldierClipFile(const std::string& clip);
// The clips every view model of that fire type has: "idle", "fire", "fire2", "deploy",
// "look" (inspect), "reload" and "reload_empty"; shotguns "reload" (start of the shell
// reload), "reload2" (one shell, loops) and "reload3" (end); the bomb neither fire2 nor reloads.
std::vector<std::string> ViewClipNames(FireType fireType);
// Every soldier clip the content holds: the upper-body sets "<set>_idle", "<set>_fire" and
// "<set>_reload" for the sets below, the standing and crouched locomotion, "reload",
// "jumpPose", "die1".."die3", "HeadFalls", "crouchDie", "hit_front", "hit_back", "TPose" and
// "defuse".
std::vector<std::string> SoldierClipNames();
extern const char* const kSoldierWeaponSets[8];

// Reads and parses one clip file; nullptr and a log line naming the file on any problem.
std::shared_ptr<AnimationClip> LoadClipFile(const std::string& name, Log& log);

}  // namespace sf::content
