// Plays a sound when a clip state of the animated object begins (a footstep, a bolt pulled):
// the clip on the object's own sound source. Register it on the clip player for that state.
#pragma once

#include <memory>

#include "platform/anim/StateEnterListener.h"
#include "platform/engine/Component.h"

namespace sf {
class AudioClip;
}

class PlaySoundScript : public sf::Component, public sf::StateEnterListener {
public:
    std::shared_ptr<sf::AudioClip> soundClip;
    void OnStateEnter(sf::ClipPlayer& player, sf::AnimationState& state) override;
};
