// The match controller's side of the grenade pick-up spots: who the local player is, the
// "at a spot" flag, and the pick-up sound on the controller's source.
#include "match/AnnouncerSounds.h"
#include "match/LiveNode.h"
#include "match/RoomController.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Node.h"
#include "player/PlayerNetwork.h"

PlayerNetwork* RoomController::GrenadeSpotPlayer() {
    return ourPlayer.Get();
}

void RoomController::SetAtGrenadeSpot(bool inside) {
    eneteredGrenadeSpot = inside && ourPlayer;
}

void RoomController::GrenadeTakenAtSpot() {
    if (sf::Node* n = LiveNode(audioSource))
        if (auto* source = n->GetComponent<sf::AudioSource>()) {
            source->clip = MatchClip(context(), bombDisarm);
            if (source->clip) source->Play();
        }
    // TODO(buy menu): keep the menu's grenade choice in step with the pick-up.
}
