// A remote body's death falls and its hit shake (see SoldierAnimation.h), and the death clips
// a body carries.
#include "weapons/SoldierDeath.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "content/src/ClipFiles.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "weapons/SoldierAnimation.h"

namespace {
// Runs a body's death and its hit shake, which meet in isKilled. Both kill methods go through
// BeginDeath, which sets that flag, and from then on new hits are ignored and the spine is neither
// aimed nor shaken. While the body lives, DoHitMovement picks a tilt, the HitMovement routine
// eases currentHitPosition toward it and back over many frames, and OnBonesEvaluated turns Spine2
// by whatever that value is in the frame.
constexpr const char* kHeadFall = "HeadFalls";
constexpr const char* kCrouchDeath = "crouchDie";
constexpr int kCrouched = 2;
// The shake's reach in degrees (whole numbers from -15 to 14) and its rates.
constexpr int kShakeMin = -15, kShakeEnd = 15;
constexpr float kShakeIn = 19, kShakeOut = 7;

// Clips are shared by every body of a device.
struct DeathClips {
    std::map<std::string, std::shared_ptr<sf::AnimationClip>> clips;
};

std::shared_ptr<sf::AnimationClip> DeathClip(sf::Context& ctx, const std::string& name) {
    auto& cache = ctx.Record<DeathClips>().clips;
    auto found = cache.find(name);
    if (found != cache.end()) return found->second;
    auto clip = sf::content::LoadClipFile(sf::content::SoldierClipFile(name), ctx.log);
    // A null result is stored too, so a clip that failed to load is not tried again for the next
    // body.
    cache[name] = clip;
    return clip;
}
}  // namespace

const char* const SoldierAnimation::kDeathFalls[3] = {"die1", "die2", "die3"};

void AddSoldierDeathClips(sf::Context& ctx, sf::Node* soldier) {
    if (!soldier) return;
    auto* clips = soldier->GetComponent<sf::ClipPlayer>();
    if (!clips) clips = soldier->AddComponent<sf::ClipPlayer>();
    for (const char* name : SoldierAnimation::kDeathFalls)
        if (auto clip = DeathClip(ctx, name)) clips->AddClip(clip, name);
    for (const char* name : {kHeadFall, kCrouchDeath})
        if (auto clip = DeathClip(ctx, name)) clips->AddClip(clip, name);
}

sf::ClipPlayer* SoldierAnimation::BeginDeath() {
    isKilled = true;
    // The tilt reached so far stays in currentHitPosition; OnBonesEvaluated disregards it once
    // isKilled is set.
    StopRoutine("HitMovement");
    sf::ClipPlayer* clips = animationController.Get();
    if (clips) clips->Stop();
    return clips;
}

void SoldierAnimation::PlayKillAnimationHead() {
    if (sf::ClipPlayer* clips = BeginDeath())
        clips->Play(movementState == kCrouched ? kCrouchDeath : kHeadFall);
}

void SoldierAnimation::PlayKillAnimation() {
    sf::ClipPlayer* clips = BeginDeath();
    if (!clips) return;
    if (movementState == kCrouched) {
        clips->Play(kCrouchDeath);
        return;
    }
    int count = 0;
    for (const char* name : kDeathFalls)
        if (clips->HasClip(name)) ++count;
    if (count == 0) return;
    // Index 0 .. count - 2: the last fall only when it is the only one.
    int pick = count == 1 ? 0 : random().Range(0, count - 1);
    // pick counts down over the loaded falls only, as a missing one fails HasClip before the
    // decrement. With all three loaded and pick 1, die1 lowers it to 0 and die2 plays.
    for (const char* name : kDeathFalls)
        if (clips->HasClip(name) && pick-- == 0) {
            clips->Play(name);
            return;
        }
}

void SoldierAnimation::DoHitMovement() {
    if (isKilled) return;
    hitPosition = sf::Vec2(static_cast<float>(random().Range(kShakeMin, kShakeEnd)),
                           static_cast<float>(random().Range(kShakeMin, kShakeEnd)));
    // currentHitPosition is not reset, so a second hit during a shake turns on from the present
    // tilt instead of snapping to rest first.
    StopRoutine("HitMovement");
    StartRoutine("HitMovement", HitMovement());
}

sf::Routine SoldierAnimation::HitMovement() {
    // Lengths are compared, with a tolerance because Lerp only closes part of the gap each frame.
    // From rest toward (3, 4), of length 5, the loop ends once the tilt is 4.75 long.
    while (std::fabs(hitPosition.magnitude() - currentHitPosition.magnitude()) > 0.25f) {
        currentHitPosition =
            sf::Vec2::Lerp(currentHitPosition, hitPosition, time().deltaTime() * kShakeIn);
        co_await sf::NextFrame();
    }
    hitPosition = sf::Vec2::zero();
    while (std::fabs(hitPosition.magnitude() - currentHitPosition.magnitude()) > 0.01f) {
        currentHitPosition =
            sf::Vec2::Lerp(currentHitPosition, sf::Vec2::zero(), time().deltaTime() * kShakeOut);
        co_await sf::NextFrame();
    }
    // Exactly zero, because OnBonesEvaluated takes any other value as a shake still going on.
    currentHitPosition = sf::Vec2::zero();
}

void SoldierAnimation::OnBonesEvaluated() {
    if (doneSetup && !isKilled) Aim();
    if (!spine2_) {
        if (sf::Node* bone = node()->FindDescendant("Spine2")) spine2_ = bone;
        if (!spine2_) return;
    }
    sf::Node* bone = spine2_.Get();
    sf::Quat now = bone->localRotation();
    // A bone no clip has written since keeps last frame's shake: start from under it.
    if (shakeApplied_ && now == shakeSet_) now = shakeBase_;
    // Kept free of the shake, so a bone left unwritten for two frames at 10 degrees shows base
    // plus 10 both times and not plus 20.
    shakeBase_ = now;
    bool shaking = !isKilled && (currentHitPosition.x != 0 || currentHitPosition.y != 0);
    shakeSet_ =
        shaking ? now * sf::Quat::Euler(currentHitPosition.x, currentHitPosition.y, 0) : now;
    // Written even when nothing shakes, which takes the last tilt off a bone that no clip sets.
    bone->SetLocalRotation(shakeSet_);
    shakeApplied_ = true;
}
