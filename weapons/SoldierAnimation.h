// The third-person body of a remote player. This is the part the player object writes to and
// calls, and the fire clip a shot of the held weapon plays; layers, spine aiming and death
// falls come with the body animation itself.
#pragma once

#include <string>

#include "core/FireType.h"
#include "platform/anim/BoneOverride.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace sf {
class ClipPlayer;
class Context;
class Node;
}  // namespace sf
class PlayerWeapons;
class PlayerNetwork;

class SoldierAnimation : public sf::Component, public sf::BoneOverride {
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

    // --- death falls and the hit shake (SoldierDeath.cpp) ---
    // The body has died: only its fall plays.
    bool isKilled = false;
    // Degrees of pitch and yaw the hit shake turns the upper body by, and where it heads.
    sf::Vec2 hitPosition, currentHitPosition;
    // The death falls, in order; the last one plays only when it is the only one.
    static const char* const kDeathFalls[3];

    // Death by a head shot: the head fall, or the crouched death when crouched.
    void PlayKillAnimationHead();
    // Any other death: a random fall, or the crouched death when crouched.
    void PlayKillAnimation();
    // A hit: the upper body jerks by up to 15 degrees and settles back.
    void DoHitMovement();
    sf::Routine HitMovement();
    void OnBonesEvaluated() override;

private:
    // The held weapon's set clip "<set><kind>" from its start; lasting `seconds` when above 0,
    // else at the speed it has.
    void PlayWeaponClip(const char* kind, float seconds);
    // Marks the body dead and stops its clips and shake; its clip player, or nullptr.
    sf::ClipPlayer* BeginDeath();
    // The shake added last frame, to take off again when no clip has set the bone since.
    sf::Ref<sf::Node> spine2_;
    sf::Quat shakeBase_, shakeSet_;
    bool shakeApplied_ = false;
};
