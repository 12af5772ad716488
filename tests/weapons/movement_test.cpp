// Walking, the diagonal limit, crouching and standing, jumps, presses made in the air, slope
// sliding, water and fall damage, on real physics with the player template.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Format.h"
#include "tests/weapons/MovementScene.h"

namespace sf::test {
namespace {

using MovementTest = MovementScene;

// The distance walked is compared directly with the speed. The 3% tolerance, 0.2 for the machine
// gun, is smaller than the 0.35 between that gun and the knife, so a speed left over from the
// previous weapon fails. The pistol comes after the slower m246 to show that the speed rises
// again.
TEST_F(MovementTest, WalkingSpeedFollowsTheWeaponInHand) {
    Floor();
    ASSERT_TRUE(Spawn({0, 0.1f, 0}));
    ASSERT_TRUE(Land());
    struct Case {
        FireType type;
        float speed;
    };
    for (Case c : {Case{FireType::MachineGun, 6.75f}, Case{FireType::Knife, 7.1f},
                   Case{FireType::m246, 6.0f}, Case{FireType::Pistol, 6.75f}}) {
        Hold(c.type);
        // Cases start from the same spot, so the earlier walks do not add up across the floor.
        movement->node()->SetPosition({0, 0.05f, -20});
        Vec3 d = Walked(0, 1);
        EXPECT_EQ(movement->walkSpeed, c.speed) << int(c.type);
        EXPECT_NEAR(d.z, c.speed, c.speed * 0.03f) << int(c.type);
        EXPECT_NEAR(d.x, 0, 0.05f) << int(c.type);
        EXPECT_EQ(movement->movementState, MoveWalking) << int(c.type);
    }
}

// At 6.75 straight ahead, a diagonal gives about 5.06 on either axis, or 7.16 along the diagonal.
// Without the limit it would be 9.55.
TEST_F(MovementTest, DiagonalInputIsLimitedToThreeQuartersPerAxis) {
    Floor();
    ASSERT_TRUE(Spawn({0, 0.1f, 0}));
    ASSERT_TRUE(Land());
    Hold(FireType::MachineGun);
    Vec3 straight = Walked(0, 1);
    Vec3 sideways = Walked(1, 0);
    Vec3 diagonal = Walked(1, 1);
    EXPECT_NEAR(sideways.x, straight.z, straight.z * 0.03f);
    EXPECT_NEAR(diagonal.z, 0.75f * straight.z, straight.z * 0.03f);
    EXPECT_NEAR(diagonal.x, 0.75f * straight.z, straight.z * 0.03f);
}

// Ignored presses must also be cleared. A flag left set would make the player crouch or jump as
// soon as the menu closes.
TEST_F(MovementTest, MenuOpenIgnoresTheStickAndDiscardsPresses) {
    Floor();
    ASSERT_TRUE(Spawn({0, 0.1f, 0}));
    ASSERT_TRUE(Land());
    gs().menuOpened = true;
    Stick(0, 1);
    gs().mobileCrounch = true;
    gs().mobileJumping = true;
    Vec3 from = Feet();
    StepSeconds(1);
    EXPECT_LT(Vec3::Distance(Feet(), from), 0.05f);
    EXPECT_FALSE(movement->isCrouching);
    EXPECT_FALSE(gs().mobileCrounch);
    EXPECT_FALSE(gs().mobileJumping);
}

TEST_F(MovementTest, BombRoundsKeepTheLastStickInputUntilMovementIsAllowed) {
    Floor();
    // The mode is set before the spawn, because the hold on movement is already in force once the
    // player has landed.
    gs().currentGameMode = net::ModeNormal;
    ASSERT_TRUE(Spawn({0, 0.1f, 0}));
    ASSERT_TRUE(Land());
    EXPECT_FALSE(gs().MoveOn);
    // The stick is set once and not touched again, so the walk at the end has to come from this
    // input.
    Stick(0, 1);
    Vec3 from = Feet();
    StepSeconds(1);
    EXPECT_LT(Vec3::Distance(Feet(), from), 0.05f);  // held since the spawn
    // Movement must be allowed by 4.2 s after the first push.
    StepSeconds(3.2f);
    ASSERT_TRUE(gs().MoveOn);
    from = Feet();
    StepSeconds(0.5f);
    EXPECT_GT(Feet().z - from.z, 2.0f);
}

TEST_F(MovementTest, CrouchingLowersTheCapsuleAndViewAndStandingRestoresBoth) {
    Floor();
    ASSERT_TRUE(Spawn({0, 0.1f, 0}));
    ASSERT_TRUE(Land());
    Hold(FireType::MachineGun);
    Node* view = movement->firstPersonView.Get();
    // Read while standing, as the reference for both the lowered and the restored view.
    float eye = movement->defaultCamPos.y;

    // The same flag crouches and stands up; the controller clears it once it has acted on it.
    gs().mobileCrounch = true;
    StepSeconds(1);
    EXPECT_TRUE(movement->isCrouching);
    EXPECT_FALSE(gs().mobileCrounch);
    EXPECT_EQ(movement->movementState, MoveCrouched);
    EXPECT_EQ(movement->walkSpeed, 3.0f);
    EXPECT_NEAR(Capsule()->height, 2.0f / 1.5f, 1e-4f);
    // The centre drops with the height, so the bottom stays at the feet: 0.667 - 1.333 / 2 = 0. A
    // centre left at 1 would lift the capsule off the floor.
    EXPECT_NEAR(Capsule()->center.y, 1.0f / 1.5f, 1e-4f);
    EXPECT_NEAR(view->localPosition().y, eye / 1.5f, 0.011f);
    Vec3 crouched = Walked(0, 1);
    EXPECT_NEAR(crouched.z, 3.0f, 0.1f);

    gs().mobileCrounch = true;
    StepSeconds(1);
    EXPECT_FALSE(movement->isCrouching);
    EXPECT_NEAR(Capsule()->height, 2.0f, 1e-4f);
    // Standing returns the view to the eye height of the spawn, next to the head hit box.
    EXPECT_NEAR(view->localPosition().y, eye, 0.011f);
    ASSERT_FALSE(player->headHitBoxes.empty());
    float head = player->headHitBoxes[0]->node()->position().y - player->node()->position().y;
    EXPECT_NEAR(eye, head, 0.1f);
    EXPECT_EQ(movement->walkSpeed, 6.75f);
}

// The ceiling leaves 1.6 of room: enough for the crouched capsule of 1.333, too little for the
// standing one of 2.
TEST_F(MovementTest, NoStandingUpUnderALowCeiling) {
    SpawnCrouched();
    // A fatal assertion inside the helper returns from the helper alone, so the test has to stop
    // itself before it uses a missing player.
    if (HasFatalFailure()) return;
    Box("Ceiling", {0, 1.75f, 0}, {4, 0.3f, 4});  // underside at 1.6
    EXPECT_FALSE(movement->CanGetUp());

    // A crouch press keeps the crouch and still restarts the camera move.
    gs().mobileCrounch = true;
    Step();
    EXPECT_TRUE(movement->isCrouching);
    EXPECT_FALSE(gs().mobileCrounch);
    // The move may already have finished within this step, so a camera at its crouched height
    // counts as well as a running routine.
    EXPECT_TRUE(movement->IsRoutineRunning("MoveCameraCrouch") ||
                std::fabs(movement->camHeight - movement->defaultCamPos.y / 1.5f) < 1e-4f);

    // A jump press neither jumps nor stands.
    float floorY = Feet().y;
    gs().mobileJumping = true;
    StepSeconds(0.5f);
    EXPECT_TRUE(movement->isCrouching);
    EXPECT_NEAR(Feet().y, floorY, 0.02f);

    // Out from under the ceiling, the jump press stands up instead of jumping.
    ctx().world.Destroy(ctx().world.Find("Ceiling"));
    // The destroyed node goes at the end of the frame, so the check for headroom needs a step
    // before it can pass.
    Step();
    EXPECT_TRUE(movement->CanGetUp());
    gs().mobileJumping = true;
    StepSeconds(0.3f);
    EXPECT_FALSE(movement->isCrouching);
    // An unchanged height tells standing up apart from a jump.
    EXPECT_NEAR(Feet().y, floorY, 0.02f);
}

// The check must cover the space between the crouched and the standing top and ignore what lies
// above or beside it. Obstacles are placed relative to the controller's own standing height, so
// the cases follow a change of that value.
TEST_F(MovementTest, TheStandUpCheckSweepsToTheStandingTop) {
    SpawnCrouched();
    if (HasFatalFailure()) return;
    float top = movement->defaultControllerHeight;
    struct Case {
        const char* name;
        Vec3 centre, size;
        bool canStand;
    };
    // A box 0.3 thick has its underside 0.15 below its centre: with a top of 2, the blocking
    // ceiling hangs at 1.98 and the clear one at 2.15. The beam spans about 0.93 to 1.13, below
    // the crouched top of 1.33. The wall's near face is at x = 0.4.
    const Case cases[] = {
        {"nothing above", {0, 20, 0}, {1, 1, 1}, true},
        {"ceiling just below the standing top", {0, top - 0.02f + 0.15f, 0}, {4, 0.3f, 4}, false},
        {"ceiling clear of the standing top", {0, top + 0.15f + 0.15f, 0}, {4, 0.3f, 4}, true},
        // A beam the crouched head is already inside: a sweep alone would miss it.
        {"beam at the crouched head", {0, top / 1.5f - 0.3f, 0}, {4, 0.2f, 0.3f}, false},
        {"wall beside the player", {0.4f + 0.5f, 1, 0}, {1, 4, 4}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxCollider* box = Box("Obstacle", c.centre, c.size);
        Step();
        EXPECT_EQ(movement->CanGetUp(), c.canStand);
        ctx().world.Destroy(box->node());
        // Lets the destroyed obstacle go, or it would still block the next case.
        Step();
    }
}

TEST_F(MovementTest, AJumpRisesToTheHeightOfItsSpeed) {
    Floor();
    ASSERT_TRUE(Spawn({0, 0.1f, 0}));
    ASSERT_TRUE(Land());
    float ground = Feet().y;
    gs().mobileJumping = true;
    float peak = ground;
    bool airborneSeen = false;
    // The flight takes about 2 * 8 / 20 = 0.8 s. The peak and the airborne state have to be caught
    // on the way, since the player is back on the ground when the loop ends.
    for (int i = 0; i < 120; ++i) {
        Step();
        peak = std::max(peak, Feet().y);
        if (movement->movementState == MoveAirborne) airborneSeen = true;
    }
    // v² / 2g = 64 / 40.
    EXPECT_NEAR(peak - ground, 1.6f, 0.15f);
    EXPECT_TRUE(airborneSeen);
    EXPECT_TRUE(movement->isGrounded);
    EXPECT_FALSE(gs().mobileJumping);
}

// A press made in the air is neither dropped nor acted on: its flag stays set through the fall and
// is used up on the ground. The crouch and the jump flag go through the same steps by pointer.
TEST_F(MovementTest, PressesMadeInTheAirTakeEffectOnLanding) {
    Floor();
    struct Case {
        bool* flag;
        bool crouchExpected;
    };
    ASSERT_TRUE(Spawn({0, 3, 0}));
    for (Case c : {Case{&gs().mobileCrounch, true}, Case{&gs().mobileJumping, false}}) {
        movement->node()->SetPosition({0, 3, 0});
        // Moving the node does not clear the grounded state, so it is cleared by hand and one step
        // confirms that the player really is in the air.
        movement->isGrounded = false;
        Step();
        ASSERT_FALSE(movement->isGrounded);
        *c.flag = true;
        Step(5);
        EXPECT_TRUE(*c.flag);  // pending while airborne
        ASSERT_TRUE(Land());
        // The pending press may be handled in the frame after the one that reports the landing.
        Step();
        EXPECT_FALSE(*c.flag);
        EXPECT_EQ(movement->isCrouching, c.crouchExpected);
        if (!c.crouchExpected) {
            EXPECT_GT(Feet().y, 0.1f);  // jumped on landing
        }
        if (c.crouchExpected) {
            // A jump press while crouched would stand the player up instead of jumping, so the
            // next case has to start upright.
            gs().mobileCrounch = true;  // stand up again for the next case
            StepSeconds(0.5f);
        }
    }
}

// The measure is the height lost in one second, after half a second to drop onto the ramp. At 30
// degrees the player must stay put, at 55 he must slide.
TEST_F(MovementTest, SteepSlopesSlideThePlayerDown) {
    struct Case {
        float degrees;
        bool slides;
    };
    for (Case c : {Case{30, false}, Case{55, true}}) {
        // A ramp rising along +z through the origin.
        BoxCollider* ramp = Box("Ramp", {0, 0, 0}, {8, 0.2f, 30});
        // A negative pitch raises the +z end.
        ramp->node()->SetRotation(Quat::Euler(-c.degrees, 0, 0));
        float a = c.degrees * Mathf::Deg2Rad;
        // Four units up the slope from the origin and one above it: at 30 degrees this is y = 3, z
        // = 3.46.
        Vec3 onRamp{0, 4 * std::sin(a) + 1.0f, 4 * std::cos(a)};
        // Spawned once, when the first ramp is there to land on; later cases move the same player.
        if (!movement) {
            ASSERT_TRUE(Spawn(onRamp));
        }
        movement->node()->SetPosition(onRamp);
        // Speed left from the previous ramp would carry over into this measurement.
        movement->moveDirection = Vec3::zero();
        movement->slidingSpeedTmp = 0;
        StepSeconds(0.5f);
        Vec3 from = Feet();
        StepSeconds(1);
        float drop = from.y - Feet().y;
        if (c.slides) {
            EXPECT_GT(drop, 1.0f) << c.degrees;
            EXPECT_TRUE(movement->sliding) << c.degrees;
            EXPECT_GT(movement->slopeAngle, 50.0f) << c.degrees;
            // Sliding is ground, not a fall that would hurt at the bottom.
            EXPECT_NE(movement->movementState, MoveAirborne) << c.degrees;
        } else {
            EXPECT_LT(std::fabs(drop), 0.05f) << c.degrees;
            EXPECT_FALSE(movement->sliding) << c.degrees;
            EXPECT_NEAR(movement->slopeAngle, c.degrees, 1.0f) << c.degrees;
        }
        ctx().world.Destroy(ramp->node());
        Step();
    }
}

// The box reaches from -3 to 3 in x and z, so the player starts outside at z = -6 and enters and
// leaves by being moved. The steps after a move give physics time to report the overlap.
TEST_F(MovementTest, WaterSlowsAndLightensThePlayer) {
    Floor();
    ASSERT_TRUE(Spawn({0, 0.1f, -6}));
    ASSERT_TRUE(Land());
    Hold(FireType::Knife);
    Box("Water", {0, 1, 0}, {6, 2, 6}, true, "Sea");
    movement->node()->SetPosition({0, 0.1f, 0});
    Step(3);
    EXPECT_EQ(movement->gravity, 4.5f);
    EXPECT_EQ(movement->jumpSpeed, 5.0f);
    EXPECT_EQ(movement->crouchSpeed, 2.5f);
    EXPECT_EQ(movement->walkSpeed, 3.0f);  // whatever the weapon
    // The speed of the weapon in hand must not come back while the player stays in the water.
    StepSeconds(0.5f);
    EXPECT_EQ(movement->walkSpeed, 3.0f);

    movement->node()->SetPosition({0, 0.1f, 10});
    Step(3);
    EXPECT_EQ(movement->gravity, 20.0f);
    EXPECT_EQ(movement->jumpSpeed, 8.0f);
    EXPECT_EQ(movement->crouchSpeed, 4.0f);
    // The walking speed is given one frame more than the other values to return to that of the
    // weapon.
    Step();
    EXPECT_EQ(movement->walkSpeed, 7.1f);  // the knife again

    // Leaving the water crouched keeps the crouch speed.
    gs().mobileCrounch = true;
    Step(2);
    movement->node()->SetPosition({0, 0.1f, 0});
    Step(3);
    movement->node()->SetPosition({0, 0.1f, 10});
    Step(3);
    EXPECT_EQ(movement->walkSpeed, 3.0f);

    // Standing up in the water, by a crouch or a jump press, keeps the water speed.
    movement->node()->SetPosition({0, 0.1f, 0});
    Step(3);
    for (bool* press : {&gs().mobileCrounch, &gs().mobileJumping}) {
        // The first press finds the player still crouched from above. It stands him up, so the
        // second one needs a new crouch.
        if (!movement->isCrouching) {
            gs().mobileCrounch = true;
            StepSeconds(0.3f);
        }
        ASSERT_TRUE(movement->isCrouching);
        *press = true;
        StepSeconds(0.5f);
        EXPECT_FALSE(movement->isCrouching);
        EXPECT_EQ(movement->walkSpeed, 3.0f);
    }
}

TEST_F(MovementTest, FootstepsFollowTheMovementState) {
    Floor();
    ASSERT_TRUE(Spawn({0, 0.1f, -20}));
    ASSERT_TRUE(Land());
    Hold(FireType::MachineGun);
    AudioSource* steps = player->walkingAudio->GetComponent<AudioSource>();
    ASSERT_TRUE(steps);
    ASSERT_EQ(player->walkingSounds.size(), 4u);

    Stick(0, 1);
    StepSeconds(1);
    EXPECT_EQ(player->movementStateLocal, MoveWalking);
    // The interval between steps shrinks as speed grows: 3.5 / 6.75 is about 0.52 s.
    EXPECT_NEAR(player->stepLength, 3.5f / 6.75f, 1e-4f);
    EXPECT_TRUE(player->IsInvoking("PlayWalkingSoundInvoke"));
    ASSERT_TRUE(steps->clip);
    // Every step clip of the list comes up, the last one too.
    std::set<const AudioClip*> drawn;
    // With even odds, 200 draws from four clips miss one of them with a chance of about 1e-25, so
    // a clip that does not appear cannot be drawn.
    for (int i = 0; i < 200; ++i) {
        player->PlayWalkingSoundInvoke();
        drawn.insert(steps->clip.get());
    }
    EXPECT_EQ(drawn.size(), player->walkingSounds.size());

    gs().mobileCrounch = true;
    Step(2);
    EXPECT_EQ(player->movementStateLocal, MoveCrouched);
    EXPECT_EQ(player->stepLength, 0.0f);
    EXPECT_FALSE(player->IsInvoking("PlayWalkingSoundInvoke"));

    player->playerKilled = true;
    // Started by hand so that there is a sound to stop; crouching has already ended the steps.
    steps->Play();
    Step();
    EXPECT_FALSE(steps->isPlaying());
}

// Real falls from measured heights. Damage is three for each whole unit fallen, with the fraction
// dropped: 10.4 gives -30, 13.7 gives -39, and 9.9 sends no record at all.
TEST_F(MovementTest, FallDamageStartsAboveTenUnits) {
    Floor();
    ASSERT_TRUE(Spawn({0, 0.1f, 0}));
    ASSERT_TRUE(Land());
    Step(10);
    // Heights count from where the feet actually rest, so a small gap above the floor does not
    // shift the 10 unit limit.
    float rest = Feet().y;
    struct Case {
        float height;
        bool hurts;
    };
    for (Case c : {Case{9.9f, false}, Case{10.4f, true}, Case{13.7f, true}}) {
        probe->records.clear();
        // Emptied for each case, or the line of an earlier fall would satisfy the check below.
        net[0].log.Clear();
        movement->node()->SetPosition({0, rest + c.height, 0});
        movement->isGrounded = false;
        ASSERT_TRUE(Land());
        Step(5);
        if (!c.hurts) {
            EXPECT_TRUE(probe->records.empty()) << c.height;
            continue;
        }
        ASSERT_EQ(probe->records.size(), 1u) << c.height;
        int fell = static_cast<int>(c.height);  // the landing is a hair above the rest height
        EXPECT_EQ(probe->records[0], (std::vector<int32_t>{-3 * fell, -35, -1})) << c.height;
        // The player is named as the attacker in his own fall.
        EXPECT_EQ(probe->attackers[0], net.client(0).localNumber());
        EXPECT_EQ(movement->firstPersonViewRotation.z > 0, true);
        bool logged = false;
        // Matches the beginning of the line and leaves the number out, since the measured distance
        // is slightly less than the height set.
        for (const LogLine& line : net[0].log.lines())
            logged |= line.text.rfind("Ouch! Fell ", 0) == 0;
        EXPECT_TRUE(logged) << c.height;
    }
}

// Calls the alert directly, so the distance is exact and the full text can be compared. 12.99 is
// cut to 12 and gives -36, while the log keeps the fraction.
TEST_F(MovementTest, TheFallAlertLogsAndSendsTheRecord) {
    Floor();
    ASSERT_TRUE(Spawn({0, 0.1f, 0}));
    ASSERT_TRUE(Land());
    struct Case {
        float distance;
        std::vector<int32_t> record;
        const char* line;
    };
    const Case cases[] = {
        {10.5f, {-30, -35, -1}, "Ouch! Fell 10.5 units!"},
        {12.99f, {-36, -35, -1}, "Ouch! Fell 12.99 units!"},
    };
    for (const Case& c : cases) {
        probe->records.clear();
        movement->FallingDamageAlert(c.distance);
        // The record is there as soon as the call returns, without a step.
        ASSERT_EQ(probe->records.size(), 1u);
        EXPECT_EQ(probe->records[0], c.record);
        EXPECT_TRUE(net[0].log.Contains(c.line)) << c.line;
        // The landing damps input to 0.35, then the fall's own hit, which the victim's client
        // carries out at once, damps it like any hit.
        EXPECT_EQ(movement->fallSlowDown, 0.5f);
        EXPECT_EQ(movement->firstPersonViewRotation.z, 7.0f);
    }
}

}  // namespace
}  // namespace sf::test
