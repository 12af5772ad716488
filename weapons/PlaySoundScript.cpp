// The state-enter sound (see PlaySoundScript.h).
#include "weapons/PlaySoundScript.h"

#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Node.h"

// Plays soundClip on state entry through the node's own audio source, or else one from its
// parents, and does nothing when either is missing.
void PlaySoundScript::OnStateEnter(sf::ClipPlayer& player, sf::AnimationState&) {
    auto* source = player.node()->GetComponent<sf::AudioSource>();
    if (!source) source = player.node()->GetComponentInParent<sf::AudioSource>();
    if (!source || !soundClip) return;
    source->clip = soundClip;
    source->Play();
}
