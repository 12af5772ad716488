// The third-person body of a remote player: an upper-body weapon pose (idle, fire, reload) of
// the weapon family in hand over a locomotion clip chosen by the streamed movement state and
// the measured motion, the two spine bones bent toward where the player's camera looks, the
// hit shake and the death falls.
#pragma once

#include <optional>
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
class FPSWeapon;
class PlayerWeapons;
class PlayerNetwork;

// The upper-body clips of one weapon family (clip names in the body's clip player; empty
// when the family has none).
struct WeaponAnimationSet {
    std::string idle, fire, ReloadT;
};

// A stance's locomotion clips; the side walks may be missing.
struct AnimationSet {
    std::string idle, walk_front, walk_front_left, walk_front_right, crouchDie;
};

class SoldierAnimation : public sf::Component, public sf::BoneOverride {
public:
    // Clip layers: the locomotion under the weapon idle, the reload and the shot.
    static constexpr int kLocomotionLayer = 0, kIdleLayer = 3, kReloadLayer = 4, kFireLayer = 5;
    static constexpr float kSampleSeconds = 0.15f;

    SoldierAnimation();

    sf::Ref<sf::Node> spine1, spine2;
    WeaponAnimationSet normalSet, ShotGunSet, pistolSet, knifeSet, bombSet, eliteSet, m246Set,
        C4Set;
    AnimationSet standingSet, crouchSet;
    std::string reload, jumpPose;
    std::string HeadFalls = "HeadFalls";
    std::string TPose;
    // Upper-body set of the weapon in hand and the stance in use.
    WeaponAnimationSet currentWeaponAnimationSet;
    AnimationSet currentAnimationSet;
    std::string currentWalkAnimation;
    sf::Ref<FPSWeapon> previousSelectedWeapon;
    float forwardSpeed = 0, strafeSpeed = 0;
    sf::Vec3 velocity;
    float speed = 0;
    sf::Vec3 lastPosition;

    sf::Ref<PlayerWeapons> playerWeapons;
    sf::Ref<PlayerNetwork> playerNetwork;
    // The soldier's clips.
    sf::Ref<sf::ClipPlayer> animationController;
    // Streamed movement state (0 walk, 1 slow sprint, 2 crouched, 3 airborne, 4 ladder).
    int movementState = 0;
    // The body is more than 0.1 units from the newest streamed position.
    bool isMoving = false;
    std::string currentAnimationToPlay, previousAnimationPlayed;
    sf::Quat referenceRotation;
    sf::Quat startParentRotationQ, startChildRotationQ, startParentRotationQ2, startChildRotationQ2;
    bool doneSetup = false;

    // Prepares the body of a remote copy.
    void Setup();
    // Samples the body's motion (every 0.15 s after the set-up).
    void CalculatePlayerSpeed();
    // Takes the spine's reference rotations (0.15 s after the set-up).
    void RecalculateBoneRotations();
    void LateUpdate() override;

    // The held weapon fired: its set's fire clip from the start.
    void PlayFireAnimation();
    // Bomb planting poses.
    void PlayFireAnimationC4();
    void PlayFireC4Stop();
    void PlayİdleC4();
    // The held weapon reloads: its reload clip from the start, lasting `seconds`.
    void PlayReloadAnimation(float seconds);

    // The soldier clip set of a fire type: "normal", "pistol", "ShotGun", "knife", ...
    static const char* WeaponSetOf(FireType type);
    // The set of a fire type among this body's sets (normalSet for the rifles).
    const WeaponAnimationSet& SetFor(FireType type) const;
    // The reload clip of a fire type.
    const std::string& ReloadClipFor(FireType type) const;
    // The locomotion clip of this frame's state and motion.
    const std::string& ChooseLocomotion() const;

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

    // Whether the reference rotations for the aim have been taken.
    bool hasReference() const { return hasReference_; }

private:
    // Plays `clip` from its start; lasting `seconds` when above 0.
    void PlayFromStart(const std::string& clip, float seconds);
    void TakeWeaponSet();
    void Aim();
    sf::Node* Camera() const;
    // Marks the body dead and stops its clips and shake; its clip player, or nullptr.
    sf::ClipPlayer* BeginDeath();
    // The shake added last frame, to take off again when no clip has set the bone since.
    sf::Ref<sf::Node> spine2_;
    sf::Quat shakeBase_, shakeSet_;
    bool shakeApplied_ = false;
    bool hasReference_ = false;
    // The stance last chosen (for the crouch idle's slow start).
    int stance_ = -1;
    // The loadout index whose set is in use.
    int previousIndex_ = -2;
};

// Adds the body's upper-body idles, locomotion, reload and jump clips and names them in the
// body's sets (the fire and reload clips and the death falls come with their own helpers).
void AddSoldierBodyClips(sf::Context& context, sf::Node* soldier, SoldierAnimation& animation);
