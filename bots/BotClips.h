// The bot body's clips, keyed on the soldier model's bones: standing, walking, crouching
// (defusing) and two death falls. Built once and shared by every bot.
#pragma once

#include <memory>
#include <vector>

namespace sf {
class AnimationClip;
}

struct BotClipSet {
    std::shared_ptr<sf::AnimationClip> idle, walk, crouch;
    std::vector<std::shared_ptr<sf::AnimationClip>> deaths;
};

const BotClipSet& BotClips();
