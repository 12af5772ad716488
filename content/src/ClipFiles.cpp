// Clip files (see ClipFiles.h).
#include "content/src/ClipFiles.h"

#include <filesystem>
#include <system_error>

#include "content/src/ContentFiles.h"
#include "platform/anim/AnimationClip.h"
#include "platform/engine/Log.h"

namespace sf::content {

// Builds the names and paths of the animation clips and loads single clip files. The naming
// functions only compose text and don't look at the disk. LoadClipFile takes a finished path,
// reads it through ReadBoundedContentFile and passes the text to the clip parser, with one error
// string shared by both steps. The sets listed here are the prefixes from which SoldierClipNames
// forms its upper-body clips.
const char* const kSoldierWeaponSets[8] = {"normal", "ShotGun", "pistol", "knife",
                                           "bomb",   "elite",   "m246",   "C4"};

std::optional<std::string> ReadBoundedContentFile(const std::string& name, size_t maxBytes,
                                                  std::string* error) {
    std::error_code ec;
    // Asking for the size first refuses an oversized file before it is read into memory. With ec
    // given, a missing file is reported there instead of being thrown as an exception.
    auto size = std::filesystem::file_size(ContentFolder().PathOf(name), ec);
    if (ec) {
        if (error) *error = "cannot read it";
        return std::nullopt;
    }
    if (size > maxBytes) {
        if (error) *error = "larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    auto text = ReadContentFile(name);
    if (!text && error) *error = "cannot read it";
    if (text && text->size() > maxBytes) {  // grew since the size was taken
        if (error) *error = "larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    return text;
}

std::string ViewClipFile(const std::string& weapon, const std::string& clip) {
    return "clips/view/" + weapon + "/" + clip + ".json";
}

std::string SoldierClipFile(const std::string& clip) {
    return "clips/soldier/" + clip + ".json";
}

std::vector<std::string> ViewClipNames(FireType fireType) {
    std::vector<std::string> names = {"idle", "fire", "deploy", "look"};
    switch (fireType) {
        case FireType::C4:
            // The bomb keeps just the four common clips.
            return names;
        case FireType::Knife:
        case FireType::GRENADE_LAUNCHER:
        case FireType::FlashBang:
            names.push_back("fire2");
            return names;
        case FireType::Shotgun:
            names.insert(names.end(), {"fire2", "reload", "reload2", "reload3"});
            return names;
        // Any fire type without a case of its own lands here, so a newly added one is expected to
        // have both reload clips.
        default:
            names.insert(names.end(), {"fire2", "reload", "reload_empty"});
            return names;
    }
}

// Gives 44 names: 8 weapon sets with 3 clips each, 2 stances with 4 each, and 12 single ones.
std::vector<std::string> SoldierClipNames() {
    std::vector<std::string> names;
    for (const char* set : kSoldierWeaponSets)
        for (const char* clip : {"_idle", "_fire", "_reload"})
            names.push_back(std::string(set) + clip);
    for (const char* stance : {"standing_", "crouch_"})
        for (const char* clip : {"idle", "walk_front", "walk_front_left", "walk_front_right"})
            names.push_back(std::string(stance) + clip);
    names.insert(names.end(), {"standing_run", "crouchDie", "reload", "jumpPose", "die1", "die2",
                               "die3", "HeadFalls", "hit_front", "hit_back", "TPose", "defuse"});
    return names;
}

std::shared_ptr<AnimationClip> LoadClipFile(const std::string& name, Log& log) {
    std::string error;
    auto text = ReadBoundedContentFile(name, kMaxClipFileBytes, &error);
    std::shared_ptr<AnimationClip> clip;
    // The parser runs only on text that was read, so after a failed read the error still holds
    // that reason when it is logged.
    if (text) clip = AnimationClip::FromJson(*text, &error);
    if (!clip) log.Error("Clip " + name + " not loaded: " + error);
    return clip;
}

}  // namespace sf::content
