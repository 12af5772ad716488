// The remote body's clips and its motion sampling (see SoldierAnimation.h).
#include <cmath>
#include <map>
#include <memory>

#include "content/src/ClipFiles.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "weapons/SoldierAnimation.h"

namespace {
// Motion is sampled every 0.15 s; these turn a sample's displacement into the clip speeds.
constexpr float kForwardScale = 2, kStrafeScale = -2;
// Compared with the scaled speeds, so they stand for 0.15 units moved sideways and 0.1 forward in
// one sample.
constexpr float kStrafeOnly = 0.3f, kLittleForward = 0.2f;

// Clips are shared by every body of a device.
struct BodyClips {
    std::map<std::string, std::shared_ptr<sf::AnimationClip>> clips;
};

// Adds the clip and gives its name, or an empty name when the content has none.
std::string Add(sf::Context& ctx, sf::ClipPlayer& player, const std::string& name) {
    auto& cache = ctx.Record<BodyClips>().clips;
    auto found = cache.find(name);
    std::shared_ptr<sf::AnimationClip> clip;
    if (found != cache.end()) {
        clip = found->second;
    } else {
        clip = sf::content::LoadClipFile(sf::content::SoldierClipFile(name), ctx.log);
        // Null is cached as well, so an absent clip is looked for once and later bodies get the
        // empty name straight away.
        cache[name] = clip;
    }
    if (!clip) return {};
    // The same name can come from elsewhere: AddSoldierDeathClips also adds "crouchDie" to this
    // player.
    if (!player.HasClip(name)) player.AddClip(clip, name);
    return name;
}

// The values follow the field order of WeaponAnimationSet: "pistol" gives pistol_idle, pistol_fire
// and pistol_reload, each left empty if its clip is absent.
WeaponAnimationSet WeaponSet(sf::Context& ctx, sf::ClipPlayer& player, const std::string& set) {
    return {Add(ctx, player, set + "_idle"), Add(ctx, player, set + "_fire"),
            Add(ctx, player, set + "_reload")};
}

// Here the prefix brings its own underscore, as in "crouch_" for crouch_idle. An empty `death`
// leaves crouchDie empty, as for the standing set.
AnimationSet Stance(sf::Context& ctx, sf::ClipPlayer& player, const std::string& stance,
                    const std::string& death) {
    return {Add(ctx, player, stance + "idle"), Add(ctx, player, stance + "walk_front"),
            Add(ctx, player, stance + "walk_front_left"),
            Add(ctx, player, stance + "walk_front_right"),
            death.empty() ? std::string() : Add(ctx, player, death)};
}
}  // namespace

void AddSoldierBodyClips(sf::Context& ctx, sf::Node* soldier, SoldierAnimation& a) {
    if (!soldier) return;
    auto* clips = soldier->GetComponent<sf::ClipPlayer>();
    if (!clips) clips = soldier->AddComponent<sf::ClipPlayer>();
    // BeginDeath stops and returns the player held here; without it a killed body is marked dead
    // but no fall plays.
    a.animationController = clips;
    a.normalSet = WeaponSet(ctx, *clips, "normal");
    a.ShotGunSet = WeaponSet(ctx, *clips, "ShotGun");
    a.pistolSet = WeaponSet(ctx, *clips, "pistol");
    a.knifeSet = WeaponSet(ctx, *clips, "knife");
    a.bombSet = WeaponSet(ctx, *clips, "bomb");
    a.eliteSet = WeaponSet(ctx, *clips, "elite");
    a.m246Set = WeaponSet(ctx, *clips, "m246");
    a.C4Set = WeaponSet(ctx, *clips, "C4");
    a.standingSet = Stance(ctx, *clips, "standing_", "");
    a.crouchSet = Stance(ctx, *clips, "crouch_", "crouchDie");
    a.reload = Add(ctx, *clips, "reload");
    a.jumpPose = Add(ctx, *clips, "jumpPose");
    a.TPose = Add(ctx, *clips, "TPose");
    a.spine1 = soldier->FindDescendant("Spine1");
    a.spine2 = soldier->FindDescendant("Spine2");
}

// Relies on being called once per kSampleSeconds, since the elapsed time is not measured.
void SoldierAnimation::CalculatePlayerSpeed() {
    if (!doneSetup) return;
    if (!isMoving) {
        speed = forwardSpeed = strafeSpeed = 0;
        velocity = sf::Vec3::zero();
        return;
    }
    sf::Vec3 now = node()->position();
    sf::Vec3 moved = now - lastPosition;
    lastPosition = now;
    velocity = moved / kSampleSeconds;
    speed = velocity.magnitude();
    // A sample 0.6 units straight ahead gives a speed of 4 but a forwardSpeed of 1.2. The strafe
    // scale is negative, so 0.3 units to the right give a strafeSpeed of -0.6.
    forwardSpeed = kForwardScale * sf::Vec3::Dot(moved, node()->forward());
    strafeSpeed = kStrafeScale * sf::Vec3::Dot(moved, node()->right());
    // A nearly pure side walk also counts as walking forward: strafeSpeed -0.6 with forwardSpeed
    // 0.1 makes forwardSpeed 0.6, positive for either side.
    if (std::fabs(strafeSpeed) > kStrafeOnly && std::fabs(forwardSpeed) < kLittleForward)
        forwardSpeed = std::fabs(strafeSpeed);
}
