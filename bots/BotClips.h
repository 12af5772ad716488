// The bot body's clips, made from the soldier's shared clips (content/clips/soldier): standing
// and walking with the rifle raised, kneeling over the bomb (defusing) and two death falls.
// Loaded once and shared by every bot; a clip that cannot be read is logged once and stands
// as an empty clip of the same name, so the bot still works and keeps its rest pose.
#pragma once

#include <memory>
#include <vector>

namespace sf {
class AnimationClip;
class Log;
}  // namespace sf

struct BotClipSet {
    std::shared_ptr<sf::AnimationClip> idle, walk, crouch;
    std::vector<std::shared_ptr<sf::AnimationClip>> deaths;
};

const BotClipSet& BotClips(sf::Log& log);
