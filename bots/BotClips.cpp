// The bot clips (see BotClips.h). Bots play one clip at a time, so the rifle pose of the
// soldier's upper-body set is laid over the standing and walking legs in one clip.
#include "bots/BotClips.h"

#include <string>

#include "content/src/ClipFiles.h"
#include "platform/anim/AnimationClip.h"

using sf::AnimationClip;

namespace {

std::shared_ptr<AnimationClip> Load(const std::string& clip, sf::Log& log) {
    auto loaded = sf::content::LoadClipFile(sf::content::SoldierClipFile(clip), log);
    if (loaded) return loaded;
    auto empty = std::make_shared<AnimationClip>();
    empty->name = clip;
    return empty;
}

// `legs` under its new name, with the tracks of `arms` for the bones `legs` leaves alone.
std::shared_ptr<AnimationClip> Layered(const char* name, std::shared_ptr<AnimationClip> legs,
                                       const std::shared_ptr<AnimationClip>& arms) {
    auto out = std::make_shared<AnimationClip>(*legs);
    out->name = name;
    for (const auto& track : arms->tracks) {
        bool taken = false;
        for (const auto& own : out->tracks)
            taken = taken || own.bone == track.bone;
        if (!taken) out->tracks.push_back(track);
    }
    return out;
}

std::shared_ptr<AnimationClip> Renamed(const char* name, std::shared_ptr<AnimationClip> clip) {
    auto out = std::make_shared<AnimationClip>(*clip);
    out->name = name;
    return out;
}

BotClipSet Build(sf::Log& log) {
    BotClipSet set;
    auto rifle = Load("normal_idle", log);
    set.idle = Renamed("idle", Layered("idle", Load("standing_idle", log), rifle));
    set.idle->wrapMode = sf::WrapMode::Once;  // the bot replays it when it ends
    set.walk = Layered("Walk", Load("standing_walk_front", log), rifle);
    set.crouch = Renamed("crounc", Load("defuse", log));
    set.deaths.push_back(Load("die1", log));
    set.deaths.push_back(Load("die2", log));
    return set;
}

}  // namespace

const BotClipSet& BotClips(sf::Log& log) {
    static const BotClipSet set = Build(log);
    return set;
}
