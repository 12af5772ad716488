// The third-person body of a remote player. This is the part the player object writes to and
// calls, and the fire clip a shot of the held weapon plays; layers, spine aiming and death
// falls come with the body animation itself.
#pragma once

#include <string>

#include "core/FireType.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class ClipPlayer;
}
class PlayerWeapons;
class PlayerNetwork;

class SoldierAnimation : public sf::Component {
public:
    sf::Ref<PlayerWeapons> playerWeapons;
    sf::Ref<PlayerNetwork> playerNetwork;
    // The soldier's clips ("<set>_fire" and friends).
    sf::Ref<sf::ClipPlayer> animationController;
    // Streamed movement state (0 walk, 1 slow sprint, 2 crouched, 3 airborne, 4 ladder).
    int movementState = 0;
    // The body is more than 0.1 units from the newest streamed position.
    bool isMoving = false;
    bool doneSetup = false;

    // Prepares the body of a remote copy.
    void Setup();
    // The held weapon fired: its set's fire clip from the start.
    void PlayFireAnimation();
    // The held weapon reloads: its set's reload clip from the start, lasting `seconds`.
    void PlayReloadAnimation(float seconds);

    // The soldier clip set of a fire type: "normal", "pistol", "ShotGun", "knife", ...
    static const char* WeaponSetOf(FireType type);

private:
    // The held weapon's set clip "<set><kind>" from its start; lasting `seconds` when above 0,
    // else at the speed it has.
    void PlayWeaponClip(const char* kind, float seconds);
};
