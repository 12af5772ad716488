// The remote soldier's body: the locomotion clip and its speed for each stance and motion,
// the weapon families with their fallback, and, between two clients on the loopback relay,
// the walk, strafe, crouch, shot and reload of one player played on the other's copy.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerTemplate.h"
#include "tests/harness/Harness.h"
#include "tests/player/PlayerNetFixture.h"
#include "weapons/FPSController.h"
#include "weapons/FPSWeapon.h"
#include "weapons/PlayerWeapons.h"
#include "weapons/SoldierAnimation.h"

namespace sf::test {
namespace {

// One body built from the player template, set up as a remote copy's, on a device of its own;
// the test moves the player object as the stream would.
class SoldierBody : public ::testing::Test {
protected:
    SoldierBody()
        : h(1, [](Context& ctx, int) {
              PhysicsWorld::Of(ctx);
              RegisterPlayerTemplate();
              ctx.AddService<AnimationSystem>(ctx);
          }) {}

    void SetUp() override {
        ContextScope scope(h[0]);
        root = h[0].templates.Instantiate(kPlayerTemplateName);
        ASSERT_TRUE(root);
        auto* pn = root->GetComponent<PlayerNetwork>();
        body = pn->PlayerC->GetComponent<SoldierAnimation>();
        weapons = pn->WeaponC->GetComponent<PlayerWeapons>();
        pn->PlayerC->SetActive(true);
        // Only the body runs: the test stands in for the stream and the weapon switching.
        pn->SetEnabled(false);
        root->GetComponent<FPSController>()->SetEnabled(false);
        weapons->SetEnabled(false);
        weapons->QuickSetup(false);
        body->playerWeapons = weapons;
        body->Setup();
        clips = body->animationController.Get();
        ASSERT_TRUE(clips);
    }

    // Holds the first weapon of `type` as a remote copy does.
    bool Hold(FireType type) {
        for (size_t i = 0; i < weapons->totalWeapons.size(); ++i)
            if (weapons->totalWeapons[i].fireType == type) {
                weapons->globalWeaponIndex = static_cast<int>(i);
                weapons->currentSelectedWeapon = weapons->totalWeapons[i].thirdPersonWeapon;
                return true;
            }
        return false;
    }

    // Moves the player object by `perSecond` (in its own axes) for `seconds`.
    void Move(Vec3 perSecond, float seconds) {
        ContextScope scope(h[0]);
        int frames = static_cast<int>(std::lround(seconds / h.frameSeconds()));
        for (int f = 0; f < frames; ++f) {
            body->isMoving = perSecond.sqrMagnitude() > 0;
            root->SetPosition(root->position() + root->rotation() * perSecond * h.frameSeconds());
            h.Step();
        }
    }

    Harness h;
    Node* root = nullptr;
    SoldierAnimation* body = nullptr;
    PlayerWeapons* weapons = nullptr;
    ClipPlayer* clips = nullptr;
};

TEST_F(SoldierBody, TheLocomotionClipAndItsSpeedFollowStanceAndMotion) {
    struct Case {
        const char* what;
        int state;
        Vec3 motion;  // units per second in the body's axes (x right, z forward)
        const char* clip;
        float speed;  // of the clip; 0: not checked
    };
    const Case cases[] = {
        {"standing still", 0, {}, "standing_idle", 0},
        {"walking", 0, {0, 0, 2}, "standing_walk_front", 2 * 2 * 0.15f + 0.2f},
        {"barely moving", 1, {0, 0, 0.5f}, "standing_idle", 0},
        {"strafing right", 0, {2, 0, 0}, "standing_walk_front_right", 2 * 2 * 0.15f + 0.2f},
        {"strafing left", 0, {-2, 0, 0}, "standing_walk_front_left", 2 * 2 * 0.15f + 0.2f},
        {"crouched still", 2, {}, "crouch_idle", 0.5f},
        {"crouched walking", 2, {0, 0, 1.5f}, "crouch_walk_front", 2 * 1.5f * 0.15f + 0.2f},
        {"airborne", 3, {0, 0, 2}, "jumpPose", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        body->movementState = c.state;
        Move(c.motion, 0.6f);
        EXPECT_EQ(body->previousAnimationPlayed, c.clip);
        EXPECT_TRUE(clips->IsPlaying(c.clip));
        if (c.speed > 0) {
            EXPECT_NEAR(clips->GetState(c.clip)->speed, c.speed, 0.03f);
        }
        Move({}, 0.3f);
    }
}

TEST_F(SoldierBody, EachWeaponFamilyHoldsItsOwnPoseAndAFamilyWithoutOneTheRifles) {
    struct Case {
        FireType type;
        const char* idle;
        const char* reload;
        float idleSpeed;
    };
    const Case cases[] = {
        {FireType::Knife, "knife_idle", "reload", 0.2f},
        {FireType::GRENADE_LAUNCHER, "bomb_idle", "reload", 0.2f},
        {FireType::C4, "C4_idle", "reload", 1},
        {FireType::Dual, "elite_idle", "elite_reload", 1},
        {FireType::m246, "m246_idle", "m246_reload", 1},
        {FireType::Shotgun, "ShotGun_idle", "ShotGun_reload", 1},
        {FireType::MachinePistol, "pistol_idle", "pistol_reload", 1},
        {FireType::SniperRifle, "normal_idle", "reload", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idle);
        if (!Hold(c.type)) continue;  // not in this team's table
        Move({}, 0.1f);
        EXPECT_TRUE(clips->IsPlaying(c.idle));
        EXPECT_EQ(clips->GetState(c.idle)->layer, SoldierAnimation::kIdleLayer);
        EXPECT_NEAR(clips->GetState(c.idle)->speed, c.idleSpeed, 1e-4f);
        EXPECT_EQ(body->ReloadClipFor(c.type), c.reload);
        ContextScope scope(h[0]);
        body->PlayReloadAnimation(2);
        EXPECT_TRUE(clips->IsPlaying(c.reload));
        EXPECT_NEAR(clips->GetState(c.reload)->speed, clips->ClipLength(c.reload) / 2, 1e-4f);
        body->PlayFireAnimation();
        EXPECT_TRUE(clips->IsPlaying(std::string(SoldierAnimation::WeaponSetOf(c.type)) + "_fire"));
    }
    // A family whose idle is missing holds the rifle pose.
    clips->RemoveClip("ShotGun_idle");
    ASSERT_TRUE(Hold(FireType::Shotgun));
    Move({}, 0.1f);
    EXPECT_EQ(body->currentWeaponAnimationSet.idle, "normal_idle");
    EXPECT_TRUE(clips->IsPlaying("normal_idle"));
}

TEST_F(SoldierBody, TheUpperBodyTurnsTowardTheRemoteCamerasAim) {
    Move({}, 0.3f);
    ASSERT_TRUE(body->hasReference());
    Node* camera = weapons->playerCamera.Get();
    Node* spine = body->spine2.Get();
    ASSERT_TRUE(camera && spine);
    struct Case {
        float pitch, yaw;
    };
    for (Case c : {Case{0, 0}, Case{-30, 0}, Case{25, 0}, Case{0, 40}}) {
        camera->SetRotation(Quat::Euler(c.pitch, c.yaw, 0));
        Move({}, 0.05f);
        // The chest's forward leans as the camera pitches and turns, in its direction.
        Vec3 chest = spine->rotation() * Vec3::forward();
        camera->SetRotation(Quat::Euler(0, 0, 0));
        Move({}, 0.05f);
        Vec3 level = spine->rotation() * Vec3::forward();
        float turned = Vec3::Angle(level, chest);
        EXPECT_NEAR(turned, std::sqrt(c.pitch * c.pitch + c.yaw * c.yaw), 8) << c.pitch << c.yaw;
    }
}

// Bob walks, strafes, crouches, fires and reloads on his client; Alice sees his copy do it.
class RemoteBody : public PlayerNetFixture {
protected:
    RemoteBody() : PlayerNetFixture(2) {}
    void SetUp() override {
        PlayerNetFixture::SetUp();
        for (int i = 0; i < net.size(); ++i)
            net[i].AddService<AnimationSystem>(net[i]);
        SetTeam(0, TeamA);
        SetTeam(1, TeamB);
        ASSERT_TRUE(Spawn(0, {0, 0, 0}));
        ASSERT_TRUE(Spawn(1, {0, 0, 8}));
        ASSERT_TRUE(net.StepUntil([&] {
            PlayerNetwork* copy = CopyOf(0, 1);
            return copy && copy->soldierAnimation && copy->soldierAnimation->doneSetup &&
                   CopyOf(1, 1)->playerWeapons->currentSelectedWeapon;
        }));
        net.StepSeconds(1);
        body = CopyOf(0, 1)->soldierAnimation.Get();
        clips = body->animationController.Get();
    }
    bool SeesClip(const std::string& clip) {
        return net.StepUntil([&] { return clips->IsPlaying(clip); }, 90);
    }
    SoldierAnimation* body = nullptr;
    ClipPlayer* clips = nullptr;
};

TEST_F(RemoteBody, TheOtherClientsCopyPlaysTheMatchingClips) {
    GameSettings& bob = Settings(1);
    bob.moveDirection = {0, 1};
    EXPECT_TRUE(SeesClip("standing_walk_front"));
    net.StepSeconds(0.5f);
    // The feet keep up with the ground covered: the clip speed follows the measured motion.
    EXPECT_GT(body->forwardSpeed, 0.5f);
    EXPECT_NEAR(clips->GetState("standing_walk_front")->speed, body->forwardSpeed + 0.2f, 1e-4f);

    bob.moveDirection = {1, 0};
    EXPECT_TRUE(SeesClip("standing_walk_front_right"));
    bob.moveDirection = {-1, 0};
    EXPECT_TRUE(SeesClip("standing_walk_front_left"));

    bob.moveDirection = {0, 0};
    EXPECT_TRUE(SeesClip("standing_idle"));
    bob.mobileCrounch = true;
    net.Step();
    bob.mobileCrounch = false;
    EXPECT_TRUE(SeesClip("crouch_idle"));
    bob.moveDirection = {0, 1};
    EXPECT_TRUE(SeesClip("crouch_walk_front"));
    bob.moveDirection = {0, 0};

    // Bob holds his pistol: the shot and the reload play on the copy's upper body.
    ASSERT_TRUE(clips->IsPlaying("pistol_idle"));
    bob.mobileFiring = true;
    net.Step();
    bob.mobileFiring = false;
    EXPECT_TRUE(SeesClip("pistol_fire"));
    net.StepSeconds(0.5f);
    bob.mobileReloading = true;
    net.Step();
    bob.mobileReloading = false;
    EXPECT_TRUE(SeesClip("pistol_reload"));
    // The legs carry on under the upper-body clips.
    EXPECT_TRUE(clips->IsPlaying("crouch_idle") || clips->IsPlaying("crouch_walk_front"));
}

}  // namespace
}  // namespace sf::test
