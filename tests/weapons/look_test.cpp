// Touch-look on plain nodes: yaw and pitch with their limits, the field-of-view scale, the
// frozen look while a menu is open, and the spectator camera's approach and orbit.
#include <gtest/gtest.h>

#include <cmath>

#include "core/GameSettings.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "tests/harness/Harness.h"
#include "weapons/FPSMouseLook.h"

namespace sf::test {
namespace {

// Drives the look component on bare nodes, one frame at a time, and compares its yaw, pitch and
// node rotation with worked numbers. Tests write input into the shared game settings, step the
// harness, then read the component back, so settings must be in place before the step. Yaw and
// pitch sit on separate components here, while the orbit mode is followed from its approach to the
// release of its target.
class LookTest : public ::testing::Test {
protected:
    LookTest() : harness(1), ctx(harness[0]), scope(ctx) {}

    FPSMouseLook* Look(RotationAxes axes, Vec3 at = {}) {
        Node* n = ctx.world.CreateNode("Look");
        n->SetPosition(at);
        auto* look = n->AddComponent<FPSMouseLook>();
        look->axes = axes;
        return look;
    }
    GameSettings& gs() { return GameSettings::Get(); }
    void Step(int frames = 1) {
        harness.Step(frames);
        // Stepping may leave another context current, and the settings and nodes used between
        // steps must be those of this one.
        Context::SetCurrent(&ctx);
    }

    // Declaration order matters: ctx refers into harness and scope is built from ctx, so harness
    // must come first.
    Harness harness;
    Context& ctx;
    ContextScope scope;
};

TEST_F(LookTest, ClampAngleWrapsOnceThenClamps) {
    struct Case {
        float angle, min, max, expected;
    };
    // -370 gains one turn and becomes -10, which is inside the limits; 100 needs no turn and is
    // cut to 60.
    for (Case c : {Case{-370, -360, 360, -10}, Case{370, -360, 360, 10}, Case{100, -60, 60, 60},
                   Case{-100, -60, 60, -60}, Case{30, -60, 60, 30}}) {
        EXPECT_EQ(FPSMouseLook::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
    }
}

TEST_F(LookTest, YawTurnsTheBodyAndPitchStopsAtSixtyDegrees) {
    FPSMouseLook* body = Look(RotationAxes::MouseX);
    FPSMouseLook* camera = Look(RotationAxes::MouseY);
    gs().mouseSensitivity = 1.5f;
    gs().lookDirection = {2, 10};
    // Ten frames of 2 * 1.5 give 30 degrees of yaw. Pitch gains 15 a frame, so it meets its limit
    // in the fourth.
    Step(10);
    EXPECT_NEAR(body->rotationX, 30, 1e-3f);
    EXPECT_NEAR(body->node()->eulerAngles().y, 30, 0.01f);
    EXPECT_EQ(camera->rotationY, 60);
    // Positive pitch looks up, 60 degrees at most.
    EXPECT_NEAR(camera->node()->forward().y, std::sin(60 * Mathf::Deg2Rad), 1e-3f);
    EXPECT_NEAR(camera->node()->eulerAngles().y, 0, 0.01f);
}

TEST_F(LookTest, ANarrowerFieldOfViewSlowsTheLook) {
    FPSMouseLook* body = Look(RotationAxes::MouseX);
    gs().mouseSensitivity = 2;
    gs().lookDirection = {1, 0};
    for (auto [fov, expected] : {std::pair{60.0f, 2.0f}, {30.0f, 1.0f}, {15.0f, 0.5f}}) {
        gs().currentFOV = fov;
        // Yaw adds up over the cases, so the gain of one frame is measured: at 30 degrees of view,
        // 2 * 30 / 60 = 1.
        float before = body->rotationX;
        Step();
        EXPECT_NEAR(body->rotationX - before, expected, 1e-4f) << fov;
        EXPECT_EQ(body->currentSensitivityX, 2.0f);
    }
}

TEST_F(LookTest, NoLookWhileTheMenuIsOpen) {
    FPSMouseLook* body = Look(RotationAxes::MouseX);
    FPSMouseLook* camera = Look(RotationAxes::MouseY);
    gs().lookDirection = {3, 3};
    gs().menuOpened = true;
    Step(5);
    EXPECT_EQ(body->rotationX, 0);
    EXPECT_EQ(camera->rotationY, 0);
    EXPECT_EQ(body->node()->localRotation(), Quat::identity());
}

TEST_F(LookTest, TheSpectatorCameraFliesToItsTargetThenOrbits) {
    FPSMouseLook* spectator = Look(RotationAxes::MouseOrbit, {0, 10, -40});
    Node* target = ctx.world.CreateNode("Target");
    target->SetPosition({10, 0, 0});
    target->SetEulerAngles({0, 90, 0});
    spectator->AssignTarget(target);
    EXPECT_FALSE(spectator->reachedTarget);
    EXPECT_NEAR(spectator->rotationX, 90, 1e-3f);
    EXPECT_EQ(spectator->rotationY, 25);

    // Look input does nothing on the way.
    gs().lookDirection = {5, 0};
    Step(10);
    EXPECT_NEAR(spectator->rotationX, 90, 1e-3f);
    gs().lookDirection = {0, 0};
    // With yaw 90 and pitch 25 this is about (5.47, 2.11, 0). The input is zeroed first so that
    // arrival cannot turn the view away from it.
    Vec3 behind = target->position() + Quat::Euler(25, 90, 0) * Vec3(0, 0, -5);
    ASSERT_TRUE(harness.StepUntil([&] { return spectator->reachedTarget; }, 120));
    EXPECT_LT(Vec3::Distance(spectator->node()->position(), behind), 0.11f);

    gs().lookDirection = {2, 0};
    Step(15);
    EXPECT_GT(spectator->rotationX, 110);
    // The approach may end up to 0.11 off, but the orbit holds the distance of 5 exactly.
    EXPECT_NEAR(Vec3::Distance(spectator->node()->position(), target->position()), 5, 1e-3f);
    Vec3 toTarget = (target->position() - spectator->node()->position()).normalized();
    EXPECT_GT(Vec3::Dot(toTarget, spectator->node()->forward()), 0.999f);

    // Without a target there is nothing left to fly to, so reachedTarget turns true.
    spectator->AssignTarget(nullptr);
    EXPECT_FALSE(spectator->target);
    EXPECT_TRUE(spectator->reachedTarget);
    EXPECT_EQ(spectator->rotationY, 0);
}

}  // namespace
}  // namespace sf::test
