// Rigid bodies in the fixed step: impulses in world and own axes, gravity, resting on the
// ground, stopping, kinematic bodies and placement by the node.
#include <gtest/gtest.h>

#include <functional>

#include "platform/physics/Rigidbody.h"
#include "tests/physics/PhysicsScene.h"

namespace sf::test {
namespace {

// Pushes, drops, stops and places a small ball and compares its motion with hand-worked values.
// Ball builds a sphere with a Rigidbody; the tests set forces or change the node, and Step then
// runs the 0.02 s fixed steps that turn these into motion. Results are read back from the node's
// position and from the body's velocity.
class RigidbodyTest : public PhysicsScene {
protected:
    // Gravity and angular drag are off by default here, so a test's own force is what moves the
    // ball. The default mass of 2 makes a missing division by mass visible.
    Rigidbody* Ball(Vec3 at, float mass = 2, bool gravity = false) {
        SphereCollider* s = Sphere("Ball", at, 0.25f);
        auto* rb = s->node()->AddComponent<Rigidbody>();
        rb->mass = mass;
        rb->useGravity = gravity;
        rb->angularDrag = 0;
        return rb;
    }
};

TEST_F(RigidbodyTest, ImpulseGivesVelocityOverMass) {
    struct Case {
        const char* label;
        ForceMode mode;
        bool relative;
        Vec3 expectedVelocity;
    };
    // The body is turned 90 degrees about up: its own forward is world +x.
    const Case cases[] = {
        {"impulse in world axes", ForceMode::Impulse, false, {0, 0, 2}},
        {"impulse in own axes", ForceMode::Impulse, true, {2, 0, 0}},
        {"velocity change ignores mass", ForceMode::VelocityChange, false, {0, 0, 4}},
    };
    for (const Case& c : cases) {
        Rigidbody* rb = Ball({0, 5, 0});
        rb->node()->SetRotation(Quat::Euler(0, 90, 0));
        if (c.relative) {
            rb->AddRelativeForce({0, 0, 4}, c.mode);
        } else {
            rb->AddForce({0, 0, 4}, c.mode);
        }
        Step(50);  // one second
        // After one second the distance travelled equals the speed, so one expected value serves
        // both. An impulse of 4 on mass 2 gives 2 units/s; as a velocity change the same 4 stays
        // 4.
        Vec3 p = rb->node()->position();
        EXPECT_NEAR(p.x, c.expectedVelocity.x, 0.05f) << c.label;
        EXPECT_NEAR(p.y, 5, 0.01f) << c.label;
        EXPECT_NEAR(p.z, c.expectedVelocity.z, 0.05f) << c.label;
        EXPECT_NEAR(rb->velocity().x, c.expectedVelocity.x, 1e-3f) << c.label;
        EXPECT_NEAR(rb->velocity().z, c.expectedVelocity.z, 1e-3f) << c.label;
        ctx.world.DestroyAll();
        Step();
    }
}

TEST_F(RigidbodyTest, ThrownBoxFallsAndComesToRestOnTheGround) {
    Floor();
    Rigidbody* rb = Ball({0, 2, 0}, 1, true);
    rb->AddForce({0, 3, 4}, ForceMode::Impulse);
    Step(10);
    EXPECT_GT(rb->node()->position().y, 2.0f) << "rises first";
    // Drag is changed in mid-flight, so the running body has to take up the new value.
    rb->drag = 0.9f;
    Step(300);
    Vec3 p = rb->node()->position();
    // The floor's top is at 0, so the resting centre is one radius, 0.25, above it.
    EXPECT_NEAR(p.y, 0.25f, 0.03f) << "rests on the floor";
    EXPECT_GT(p.z, 1.0f);
}

TEST_F(RigidbodyTest, ACollidersBodyFollowsItsRigidbodyBeingSwitchedRemovedAndAdded) {
    Rigidbody* rb = Ball({0, 10, 0}, 1, true);
    Node* ball = rb->node();
    auto falls = [&] {
        // Five steps are 0.1 s; the 0.01 margin keeps tiny settling shifts from counting as a
        // fall.
        float before = ball->position().y;
        Step(5);
        return ball->position().y < before - 0.01f;
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool falling;
    };
    // The order matters, as each change starts from the state the one before left. After the
    // destroy, rb must not be used again, so the last change goes through the node. Without an
    // active Rigidbody the collider stays where it is.
    const Change changes[] = {
        {"with its Rigidbody", [] {}, true},
        {"the Rigidbody switched off", [&] { rb->SetEnabled(false); }, false},
        {"switched on again", [&] { rb->SetEnabled(true); }, true},
        {"the Rigidbody destroyed", [&] { ctx.world.Destroy(rb); }, false},
        {"a new Rigidbody added", [&] { ball->AddComponent<Rigidbody>(); }, true},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        Step();
        EXPECT_EQ(falls(), c.falling);
    }
}

TEST_F(RigidbodyTest, StopZeroesVelocity) {
    Rigidbody* rb = Ball({0, 0, 0});
    rb->AddForce({5, 0, 0}, ForceMode::VelocityChange);
    Step(5);
    float x = rb->node()->position().x;
    // Five steps at 5 units/s cover about 0.5, so the ball is clearly moving before Stop.
    EXPECT_GT(x, 0.3f);
    rb->Stop();
    Step(10);
    EXPECT_NEAR(rb->node()->position().x, x, 1e-4f);
    EXPECT_EQ(rb->velocity(), Vec3::zero());
}

TEST_F(RigidbodyTest, ContinuousForceAcceleratesByForceOverMass) {
    Rigidbody* rb = Ball({0, 0, 0}, 2);
    for (int i = 0; i < 50; ++i) {
        // The force counts for one step and must be given again each time. Acceleration is 4 / 2 =
        // 2, so one second gives 2 units/s; forces that lingered would add up to far more.
        rb->AddForce({4, 0, 0});
        Step();
    }
    EXPECT_NEAR(rb->velocity().x, 2.0f, 0.02f);
}

TEST_F(RigidbodyTest, PlacingTheNodeMovesTheBody) {
    Rigidbody* rb = Ball({0, 0, 0});
    Step();
    // The body has already been stepped at the origin, so the new node position must win over the
    // body's old one.
    rb->node()->SetPosition({7, 1, 0});
    Step();
    EXPECT_NEAR(rb->node()->position().x, 7, 1e-3f);
    EXPECT_NEAR(rb->node()->position().y, 1, 1e-3f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsNodeAndIgnoresForces) {
    Rigidbody* rb = Ball({0, 0, 0}, 1, true);
    rb->isKinematic = true;
    // Both the impulse and gravity would move a dynamic body. The position is compared exactly,
    // since a kinematic body must not drift at all.
    rb->AddForce({0, 10, 0}, ForceMode::Impulse);
    Step(20);
    EXPECT_EQ(rb->node()->position(), Vec3::zero());
}

}  // namespace
}  // namespace sf::test
