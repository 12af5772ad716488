// The remote body's set-up, weapon poses and spine aim (see SoldierAnimation.h).
#include "weapons/SoldierAnimation.h"

#include <cmath>

#include "platform/anim/AnimationState.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "weapons/FPSWeapon.h"
#include "weapons/PlayerWeapons.h"

namespace {
// Animates the soldier's body on clip layers: locomotion for the whole body, with weapon idle,
// fire and reload masked to the upper spine. Setup configures the clips, poses the body and
// schedules the spine reference and the speed sampling. LateUpdate then picks the weapon pose from
// the loadout and the locomotion clip from movementState and the speeds. The Play methods start
// fire and reload clips on request. Aim turns two spine bones with the camera, and has no effect
// until RecalculateBoneRotations has stored a reference.
constexpr float kSlowIdleSpeed = 0.2f;
constexpr float kCrouchIdleStart = 0.5f;
constexpr float kBombFireSpeed = 1.2275f;
// How far ahead of the camera the spine aims: the lower bone flattened toward the horizon.
constexpr float kAimReach = 2.5f, kLowerSpinePitchShare = 0.35f;
constexpr float kReferenceReachLower = 1, kReferenceReachUpper = 5;

// A clip the body lacks is skipped silently. The mask is cleared before it is added to, so running
// Setup again does not stack roots; a null maskRoot leaves the state's mask untouched.
void Configure(sf::ClipPlayer& clips, const std::string& name, sf::WrapMode wrap, int layer,
               sf::Node* maskRoot) {
    sf::AnimationState* state = clips.GetState(name);
    if (!state) return;
    state->wrapMode = wrap;
    state->layer = layer;
    if (maskRoot) {
        state->ClearMixingTransforms();
        state->AddMixingTransform(maskRoot, true);
    }
}
}  // namespace

// These strings must match the ones Setup passes to Invoke and InvokeRepeating.
SoldierAnimation::SoldierAnimation() {
    Method("CalculatePlayerSpeed", &SoldierAnimation::CalculatePlayerSpeed);
    Method("RecalculateBoneRotations", &SoldierAnimation::RecalculateBoneRotations);
}

void SoldierAnimation::Setup() {
    sf::ClipPlayer* clips = animationController.Get();
    if (!spine1) spine1 = node()->FindDescendant("Spine1");
    if (!spine2) spine2 = node()->FindDescendant("Spine2");
    if (clips) {
        sf::Node* upper = spine2.Get();
        for (const WeaponAnimationSet* set : {&normalSet, &ShotGunSet, &pistolSet, &knifeSet,
                                              &bombSet, &eliteSet, &m246Set, &C4Set}) {
            if (!clips->HasClip(set->idle) || !clips->HasClip(set->fire)) continue;
            Configure(*clips, set->idle, sf::WrapMode::Loop, kIdleLayer, upper);
            Configure(*clips, set->fire, sf::WrapMode::Once, kFireLayer, upper);
        }
        for (const AnimationSet* set : {&standingSet, &crouchSet})
            for (const std::string* clip :
                 {&set->idle, &set->walk_front, &set->walk_front_left, &set->walk_front_right})
                Configure(*clips, *clip, sf::WrapMode::Loop, kLocomotionLayer, nullptr);
        for (const std::string* clip : {&reload, &ShotGunSet.ReloadT, &pistolSet.ReloadT,
                                        &eliteSet.ReloadT, &m246Set.ReloadT})
            Configure(*clips, *clip, sf::WrapMode::Once, kReloadLayer, upper);
        Configure(*clips, jumpPose, sf::WrapMode::Loop, kLocomotionLayer, nullptr);
        // Falls share the locomotion layer unmasked, so they take the whole body; LateUpdate stops
        // once isKilled is set and does not fade a walk over them.
        for (const char* fall : kDeathFalls)
            Configure(*clips, fall, sf::WrapMode::Once, kLocomotionLayer, nullptr);
        // Posed at once, so that the body never shows its bind pose.
        if (clips->Play(standingSet.idle)) clips->Sample();
        // Recorded so that the first LateUpdate does not cross-fade the idle into itself.
        previousAnimationPlayed = standingSet.idle;
    }
    movementState = 1;
    currentAnimationSet = standingSet;
    stance_ = 0;
    lastPosition = node()->position();
    Invoke("RecalculateBoneRotations", kSampleSeconds);
    // Cancelling first keeps a repeated Setup from leaving two sampling timers running.
    CancelInvoke("CalculatePlayerSpeed");
    InvokeRepeating("CalculatePlayerSpeed", 0, kSampleSeconds);
    doneSetup = true;
}

sf::Node* SoldierAnimation::Camera() const {
    PlayerWeapons* weapons = playerWeapons.Get();
    return weapons ? weapons->playerCamera.Get() : nullptr;
}

// Stores for each spine bone its present rotation and a look rotation from the bone to a point
// ahead of the camera along the body's forward. Aim measures later views against this pair, so the
// pose held now becomes the neutral one. If the body is inactive or a piece is missing, nothing is
// stored and hasReference_ keeps its value.
void SoldierAnimation::RecalculateBoneRotations() {
    sf::Node* camera = Camera();
    sf::Node* lower = spine1.Get();
    sf::Node* upper = spine2.Get();
    if (!node()->activeInHierarchy() || !playerWeapons || !camera || !lower || !upper) return;
    sf::Vec3 f = node()->forward();
    sf::Vec3 c = camera->position();
    // Points from the upper bone to the lower one; Aim must build it the same way, or the two look
    // rotations would not cancel.
    sf::Vec3 up = lower->position() - upper->position();
    startParentRotationQ =
        sf::Quat::LookRotation(c + f * kReferenceReachLower - lower->position(), up);
    startChildRotationQ = lower->rotation();
    startParentRotationQ2 =
        sf::Quat::LookRotation(c + f * kReferenceReachUpper - upper->position(), up);
    startChildRotationQ2 = upper->rotation();
    referenceRotation = startParentRotationQ;
    hasReference_ = true;
}

// Groups the fire types exactly as SetFor does, so a new family needs a case in both; unlisted
// types count as normal.
const char* SoldierAnimation::WeaponSetOf(FireType type) {
    switch (type) {
        case FireType::Pistol:
        case FireType::MachinePistol:
            return "pistol";
        case FireType::Shotgun:
            return "ShotGun";
        case FireType::Knife:
            return "knife";
        case FireType::GRENADE_LAUNCHER:
        case FireType::FlashBang:
            return "bomb";
        case FireType::Dual:
            return "elite";
        case FireType::m246:
            return "m246";
        case FireType::C4:
            return "C4";
        default:
            return "normal";
    }
}

const WeaponAnimationSet& SoldierAnimation::SetFor(FireType type) const {
    switch (type) {
        case FireType::Knife:
            return knifeSet;
        case FireType::GRENADE_LAUNCHER:
        case FireType::FlashBang:
            return bombSet;
        case FireType::C4:
            return C4Set;
        case FireType::Dual:
            return eliteSet;
        case FireType::m246:
            return m246Set;
        case FireType::Shotgun:
            return ShotGunSet;
        case FireType::Pistol:
        case FireType::MachinePistol:
            return pistolSet;
        default:
            return normalSet;
    }
}

const std::string& SoldierAnimation::ReloadClipFor(FireType type) const {
    switch (type) {
        case FireType::Shotgun:
            return ShotGunSet.ReloadT;
        case FireType::Pistol:
        case FireType::MachinePistol:
            return pistolSet.ReloadT;
        case FireType::Dual:
            return eliteSet.ReloadT;
        case FireType::m246:
            return m246Set.ReloadT;
        default:
            return reload;
    }
}

// Changes the pose only when the model or the index differs from last time, so the idle is not
// started again each frame. Relies on LateUpdate having checked playerWeapons, since the index is
// read through it.
void SoldierAnimation::TakeWeaponSet() {
    PlayerWeapons* weapons = playerWeapons.Get();
    FPSWeapon* held = weapons ? weapons->currentSelectedWeapon.Get() : nullptr;
    // A weapon without a model of its own in the hand still changes the pose: the index says.
    if (held == previousSelectedWeapon.Get() && weapons->globalWeaponIndex == previousIndex_)
        return;
    previousSelectedWeapon = held;
    previousIndex_ = weapons->globalWeaponIndex;
    std::optional<FireType> type = weapons->CurrentFireType();
    const WeaponAnimationSet& set = type ? SetFor(*type) : normalSet;
    sf::ClipPlayer* clips = animationController.Get();
    // A family without an idle of its own holds the rifle pose.
    currentWeaponAnimationSet = clips && clips->HasClip(set.idle) ? set : normalSet;
    if (!clips) return;
    if (sf::AnimationState* idle = clips->GetState(currentWeaponAnimationSet.idle)) {
        bool slow = type && (*type == FireType::Knife || *type == FireType::GRENADE_LAUNCHER ||
                             *type == FireType::FlashBang);
        // Resetting to 1 matters because families can share the normal idle: a knife falling back
        // to it leaves it at 0.2, and the next rifle would idle at that speed.
        idle->speed = slow ? kSlowIdleSpeed : 1;
        clips->Play(currentWeaponAnimationSet.idle);
    }
}

void SoldierAnimation::LateUpdate() {
    if (isKilled || !playerWeapons || !doneSetup) return;
    TakeWeaponSet();
    sf::ClipPlayer* clips = animationController.Get();
    // Here 2 is crouched, 3 airborne, and any other value counts as standing.
    int stance = movementState == 2 ? 2 : movementState == 3 ? 3 : 0;
    // Airborne keeps the stance it left the ground in.
    if (stance == 2 && stance_ != 2) {
        if (sf::AnimationState* idle = clips ? clips->GetState(crouchSet.idle) : nullptr)
            idle->speed = kCrouchIdleStart;
        currentAnimationSet = crouchSet;
    } else if (stance == 0 && stance_ != 0) {
        currentAnimationSet = standingSet;
    }
    if (stance != 3) stance_ = stance;
    currentAnimationToPlay = ChooseLocomotion();
    if (clips && currentAnimationToPlay != previousAnimationPlayed) {
        // Only a fade that started is remembered, so one that fails is tried again next frame.
        if (clips->CrossFade(currentAnimationToPlay))
            previousAnimationPlayed = currentAnimationToPlay;
    }
    bool walking = currentAnimationToPlay != currentAnimationSet.idle &&
                   currentAnimationToPlay != jumpPose && !currentAnimationToPlay.empty();
    // The walk speed is forwardSpeed plus 0.2: 1.0 gives 1.2 and -1.0 gives -0.8. It cannot be
    // zero here, because ChooseLocomotion picks a walk only when forwardSpeed is beyond 0.2 either
    // way.
    if (walking) {
        currentWalkAnimation = currentAnimationToPlay;
        // The feet keep up with the ground the body covers.
        if (sf::AnimationState* walk = clips ? clips->GetState(currentWalkAnimation) : nullptr)
            walk->speed = forwardSpeed + 0.2f;
    }
}

// Airborne wins over walking, and walking over idle. The diagonals need both side clips:
// strafeSpeed 0.5 gives walk_front_left when both exist, and walk_front when either is missing.
const std::string& SoldierAnimation::ChooseLocomotion() const {
    if (movementState == 3) return jumpPose;
    if (isMoving && std::abs(forwardSpeed) > 0.2f) {
        const AnimationSet& set = currentAnimationSet;
        bool sides = !set.walk_front_left.empty() && !set.walk_front_right.empty();
        sf::ClipPlayer* clips = animationController.Get();
        if (clips)
            sides = sides && clips->HasClip(set.walk_front_left) &&
                    clips->HasClip(set.walk_front_right);
        if (sides && strafeSpeed > 0.3f) return set.walk_front_left;
        if (sides && strafeSpeed < -0.3f) return set.walk_front_right;
        return set.walk_front;
    }
    return currentAnimationSet.idle;
}

// Sets each bone to the new look, times the inverse of the reference look, times the stored bone
// rotation. A view equal to the reference gives back the stored rotation, and a turn away from it
// is added on top. The bone's present rotation is not an input, so turns do not pile up over
// calls.
void SoldierAnimation::Aim() {
    sf::Node* camera = Camera();
    sf::Node* lower = spine1.Get();
    sf::Node* upper = spine2.Get();
    if (!hasReference_ || !camera || !lower || !upper) return;
    sf::Vec3 f = camera->forward();
    sf::Vec3 c = camera->position();
    sf::Vec3 up = lower->position() - upper->position();
    // Scaling the height flattens the lower bone's pitch: a forward of (0, 0.6, 0.8) becomes (0,
    // 0.21, 0.8), about 15 degrees up instead of 37.
    sf::Vec3 flatter{f.x, f.y * kLowerSpinePitchShare, f.z};
    lower->SetRotation(sf::Quat::LookRotation(c + flatter * kAimReach - lower->position(), up) *
                       sf::Quat::Inverse(startParentRotationQ) * startChildRotationQ);
    // The upper bone takes the same up as the lower one, as its reference did.
    upper->SetRotation(sf::Quat::LookRotation(c + f * kAimReach - upper->position(), up) *
                       sf::Quat::Inverse(startParentRotationQ2) * startChildRotationQ2);
}

// Rewinding first lets a quick second shot restart a clip that is still running. A positive
// seconds fits the clip to that time: a 3 second clip asked to last 2 plays at 1.5. Zero keeps the
// state's present speed, and an unknown clip does nothing.
void SoldierAnimation::PlayFromStart(const std::string& clip, float seconds) {
    sf::ClipPlayer* clips = animationController.Get();
    sf::AnimationState* state = clips ? clips->GetState(clip) : nullptr;
    if (!state) return;
    if (seconds > 0) state->speed = state->length() / seconds;
    clips->Rewind(clip);
    clips->Play(clip);
}

void SoldierAnimation::PlayFireAnimation() {
    PlayerWeapons* weapons = playerWeapons.Get();
    std::optional<FireType> type = weapons ? weapons->CurrentFireType() : std::nullopt;
    if (!type) return;
    // The set in hand; a shot right after a switch, before the next frame, takes the new one.
    PlayFromStart(SetFor(*type).fire, 0);
}

void SoldierAnimation::PlayReloadAnimation(float seconds) {
    PlayerWeapons* weapons = playerWeapons.Get();
    std::optional<FireType> type = weapons ? weapons->CurrentFireType() : std::nullopt;
    if (!type) return;
    PlayFromStart(ReloadClipFor(*type), seconds);
}

void SoldierAnimation::PlayFireAnimationC4() {
    sf::ClipPlayer* clips = animationController.Get();
    if (!clips) return;
    clips->Stop(C4Set.fire);
    clips->Rewind(C4Set.idle);
    // At this speed 4.91 seconds of the clip pass in 4.
    if (sf::AnimationState* fire = clips->GetState(C4Set.fire)) fire->speed = kBombFireSpeed;
    clips->Play(C4Set.fire);
}

void SoldierAnimation::PlayFireC4Stop() {
    if (sf::ClipPlayer* clips = animationController.Get()) clips->Stop(C4Set.fire);
}

void SoldierAnimation::PlayİdleC4() {
    sf::ClipPlayer* clips = animationController.Get();
    if (!clips) return;
    // The fire clip is configured on a layer of its own, so it is stopped explicitly before the
    // idle is rewound and played.
    clips->Stop(C4Set.fire);
    clips->Rewind(C4Set.idle);
    clips->Play(C4Set.idle);
}
