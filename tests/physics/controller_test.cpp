// The character capsule on real geometry: walking, steps, walls, slopes, landing, crouching.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "tests/physics/PhysicsScene.h"

namespace sf::test {
namespace {

// Drives a character capsule over floors, steps, ramps, walls and other characters, then checks
// where it ended and what it reports touching. Player builds the capsule and Walk pushes it
// through many small moves. The tests then read the node's position, isGrounded and
// collisionFlags, which reflect the latest Move. Move acts on the node at once, so a walk needs no
// Step between its moves.
class ControllerTest : public PhysicsScene {
protected:
    // The centre sits half the height above the node, so the node's position is the capsule's
    // lowest point: height 2 and centre 1 span feet to feet + 2. A start at y 0.05 is one
    // skinWidth above the floor's top, where a resting capsule is expected to stay.
    CharacterController* Player(Vec3 feet, float stepOffset = 0.35f) {
        Node* n = ctx.world.CreateNode("Player");
        n->SetPosition(feet);
        auto* cc = n->AddComponent<CharacterController>();
        cc->height = 2;
        cc->radius = 0.5f;
        cc->center = {0, 1, 0};
        cc->stepOffset = stepOffset;
        cc->skinWidth = 0.05f;
        cc->slopeLimit = 45;
        return cc;
    }
    // Walks with `velocity` (units/s) plus a little gravity, 50 moves of 0.02 s.
    void Walk(CharacterController* cc, Vec3 velocity, int moves = 50) {
        // Fifty moves of 0.02 s make one second, so a velocity of 5 asks for 5 units. The extra -2
        // presses the capsule down 0.04 a move, so each move can find the ground again.
        for (int i = 0; i < moves; ++i)
            cc->Move((velocity + Vec3(0, -2, 0)) * 0.02f);
    }
    // A ramp rising along +z at `degrees`, its foot at z = 2, 8 units long.
    void Ramp(float degrees) {
        BoxCollider* ramp = Box("Ramp", {0, 0, 0}, {4, 0.2f, 8});
        float a = degrees * Mathf::Deg2Rad;
        Node* n = ramp->node();
        // The negative pitch lifts the +z end. The placement below cancels the turned offset of
        // the top face's lower edge, which is (y 0.1, z -4) from the box's centre. At 30 degrees
        // the node goes to about y 1.91, z 5.51 and that edge lands on y 0, z 2.
        n->SetRotation(Quat::Euler(-degrees, 0, 0));
        // Bottom front edge of the top face at (y 0, z 2).
        n->SetPosition(
            {0, 4 * std::sin(a) - 0.1f * std::cos(a), 2 + 4 * std::cos(a) + 0.1f * std::sin(a)});
    }
};

TEST_F(ControllerTest, WalksOnFlatGroundAndStaysGrounded) {
    Floor();
    CharacterController* cc = Player({0, 0.05f, 0});
    Walk(cc, {0, 0, 5});
    Vec3 p = cc->node()->position();
    EXPECT_NEAR(p.z, 5.0f, 0.05f);
    EXPECT_NEAR(p.y, 0.05f, 0.03f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_EQ(cc->collisionFlags(), CollidedBelow);
}

TEST_F(ControllerTest, ClimbsStepsUpToTheStepOffset) {
    struct Case {
        float stepHeight;
        bool climbs;
    };
    for (Case c : {Case{0.3f, true}, Case{0.5f, false}}) {
        Floor();
        // The step's face is at z 4 - 2 = 2. Against an offset of 0.35, a height of 0.3 is
        // climbed, while 0.5 acts as a wall and holds the capsule near z 2 - 0.5 - 0.05 = 1.45.
        Box("Step", {0, c.stepHeight / 2, 4}, {4, c.stepHeight, 4});
        CharacterController* cc = Player({0, 0.05f, 0});
        Walk(cc, {0, 0, 4});
        Vec3 p = cc->node()->position();
        if (c.climbs) {
            EXPECT_NEAR(p.y, c.stepHeight + 0.05f, 0.03f) << c.stepHeight;
            EXPECT_GT(p.z, 3.0f) << c.stepHeight;
        } else {
            EXPECT_LT(p.y, 0.1f) << c.stepHeight;
            EXPECT_LT(p.z, 2 - 0.5f) << c.stepHeight << ": stopped before the step's face";
            EXPECT_GT(p.z, 1.4f) << c.stepHeight;
        }
        EXPECT_TRUE(cc->isGrounded()) << c.stepHeight;
        ctx.world.DestroyAll();
        Step();
    }
}

TEST_F(ControllerTest, StopsAtAWallAndSlidesAlongIt) {
    Floor();
    Box("Wall", {0, 1, 3}, {20, 2, 0.4f});
    CharacterController* cc = Player({0, 0.05f, 0});
    Walk(cc, {0, 0, 5});
    Vec3 p = cc->node()->position();
    // The wall's near face is at 2.8; less the radius and the skin, the capsule's axis stops at z
    // 2.25.
    EXPECT_NEAR(p.z, 3 - 0.2f - 0.5f - 0.05f, 0.03f) << "stops a skin short of the wall";
    EXPECT_NE(cc->collisionFlags() & CollidedSides, 0u);
    float zAtWall = p.z;
    Walk(cc, {3, 0, 3});
    p = cc->node()->position();
    EXPECT_NEAR(p.z, zAtWall, 0.02f) << "never passes into the wall";
    EXPECT_NEAR(p.x, 3.0f, 0.1f) << "the sideways part of the move is kept";
}

TEST_F(ControllerTest, ClimbsSlopesWithinTheLimitOnly) {
    struct Case {
        float degrees;
        bool climbs;
    };
    // The two angles lie on either side of the slopeLimit of 45 that Player sets.
    for (Case c : {Case{30, true}, Case{60, false}}) {
        Floor();
        Ramp(c.degrees);
        CharacterController* cc = Player({0, 0.05f, 0});
        Walk(cc, {0, 0, 4}, 100);
        float y = cc->node()->position().y;
        if (c.climbs) {
            EXPECT_GT(y, 1.0f) << c.degrees;
        } else {
            EXPECT_LT(y, 0.4f) << c.degrees << " degrees: no higher than a step";
            EXPECT_LT(cc->node()->position().z, 2.1f) << c.degrees;
        }
        ctx.world.DestroyAll();
        Step();
    }
}

TEST_F(ControllerTest, ReportsGroundedOnLanding) {
    Floor();
    CharacterController* cc = Player({0, 3, 0});
    float vy = 0;
    int moves = 0;
    // After n moves the fall is 0.004 * n * (n + 1), so the 2.95 units down to the skin take about
    // 27 moves. The cap of 200 ends the loop if the capsule never lands.
    while (!cc->isGrounded() && moves < 200) {
        vy -= 20 * 0.02f;
        cc->Move({0, vy * 0.02f, 0});
        ++moves;
        if (!cc->isGrounded()) {
            EXPECT_EQ(cc->collisionFlags(), CollidedNone);
        }
    }
    ASSERT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->node()->position().y, 0.05f, 0.03f);
    EXPECT_GT(moves, 20) << "it fell three units first";
}

TEST_F(ControllerTest, JumpIntoACeilingReportsAbove) {
    Floor();
    Box("Ceiling", {0, 2.6f, 0}, {4, 0.2f, 4});
    CharacterController* cc = Player({0, 0.05f, 0});
    // The head starts at 2.05 and the ceiling's underside is at 2.5, so only about 0.4 of the 1
    // unit is free. The move has no downward part, hence the exact match with CollidedAbove.
    CollisionFlags flags = cc->Move({0, 1, 0});
    EXPECT_EQ(flags, CollidedAbove);
    EXPECT_NEAR(cc->node()->position().y, 2.5f - 2 - 0.05f, 0.03f);
}

TEST_F(ControllerTest, KeepsItsFeetWhenItsHeightChanges) {
    Floor();
    CharacterController* cc = Player({0, 0.05f, 0});
    Walk(cc, {0, 0, 0}, 5);
    float feet = cc->node()->position().y;
    for (float h : {2.0f / 1.5f, 2.0f}) {
        cc->height = h;
        // The centre must change together with the height: for 1.333 it goes to 0.667, which keeps
        // the capsule's bottom at the node.
        cc->center = {0, h / 2, 0};
        Walk(cc, {0, 0, 0}, 5);
        EXPECT_NEAR(cc->node()->position().y, feet, 0.01f) << h;
        EXPECT_TRUE(cc->isGrounded()) << h;
        // The capsule others see has the new height: its top is just above the feet plus h.
        EXPECT_TRUE(Physics::Raycast({0, feet + h - 0.05f, 3}, {0, 0, -1}, 5, Layers::kAll));
        EXPECT_FALSE(Physics::Raycast({0, feet + h + 0.05f, 3}, {0, 0, -1}, 5, Layers::kAll));
    }
}

TEST_F(ControllerTest, IgnoredLayersAreWalkedThrough) {
    Floor();
    BoxCollider* glass = Box("Glass", {0, 1, 2}, {4, 2, 0.2f}, 8);
    CharacterController* cc = Player({0, 0.05f, 0});
    cc->node()->layer = 2;
    world().IgnoreLayerCollision(2, 8);
    Walk(cc, {0, 0, 4});
    // The glass ends at z 2.1, so 3.5 means the whole capsule has passed it.
    EXPECT_GT(cc->node()->position().z, 3.5f);
    (void)glass;
}

TEST_F(ControllerTest, CharactersBlockEachOtherYetTwoInOnePlaceWalkApart) {
    Floor();
    CharacterController* standing = Player({0, 0.05f, 3});
    CharacterController* walker = Player({0, 0.05f, 0});
    Walk(walker, {0, 0, 5});
    // Two radii of 0.5 and one skin keep the axes 1.05 apart, so the walker stops at z 1.95.
    EXPECT_NEAR(walker->node()->position().z, 3 - 1 - 0.05f, 0.03f) << "a skin short of the other";
    EXPECT_NE(walker->collisionFlags() & CollidedSides, 0u);
    Walk(walker, {3, 0, 3});
    Vec3 p = walker->node()->position();
    EXPECT_GT(std::hypot(p.x - 0, p.z - 3), 1.0f) << "slides round, never into the other";
    EXPECT_GT(p.x, 1.0f);

    // Overlapping but off each other's axis: moving apart is free, moving deeper is not.
    CharacterController* guest = Player({0.4f, 0.05f, 3});
    // The axes are 0.4 apart where 1 would just touch. Moving towards -x would deepen that, so the
    // guest stays; the 25 moves of 0.04 towards +x then take it to 1.4.
    Walk(guest, {-2, 0, 0}, 5);
    EXPECT_NEAR(guest->node()->position().x, 0.4f, 0.02f);
    Walk(guest, {2, 0, 0}, 25);
    EXPECT_NEAR(guest->node()->position().x, 1.4f, 0.03f);
    // Spawned on one point: either can walk off.
    CharacterController* twin = Player({0, 0.05f, 3});
    Walk(twin, {0, 0, -3});
    EXPECT_NEAR(twin->node()->position().z, 0.0f, 0.05f);
    (void)standing;
}

TEST_F(ControllerTest, VelocityIsTheSpeedOfTheLastMove) {
    Floor();
    CharacterController* cc = Player({0, 0.05f, 0});
    Step();  // a frame so the clock has a delta time
    cc->Move({0.1f, 0, 0});
    // A shift of 0.1 in a 0.02 s frame is 5 units/s.
    EXPECT_NEAR(cc->velocity().x, 0.1f / ctx.time.deltaTime(), 1e-3f);
}

}  // namespace
}  // namespace sf::test
