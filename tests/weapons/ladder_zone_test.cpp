// Ladders (climbing by camera pitch, letting go when turned away or on the jump request) and the
// bomb-round zones (bomb sites, the planted bomb, the dropped bomb box).
#include <gtest/gtest.h>

#include "tests/weapons/MovementScene.h"
#include "weapons/FPSMouseLook.h"
#include "weapons/LadderScript.h"

namespace sf::test {
namespace {

class LadderTest : public MovementScene {
protected:
    void SetUp() override {
        MovementScene::SetUp();
        Floor();
        Box("Wall", {0, 4, 3.5f}, {4, 8, 1});
        // The ladder zone: 4 units high, centred on the wall's face, its up axis the climbing
        // way; a climber stays on the near side of its centre.
        BoxCollider* zone = Box("Ladder", {0, 2, 3}, {2, 4, 2}, true, "Ladder");
        zone->node()->AddComponent<LadderScript>();
        ladder = zone->node();
        ASSERT_TRUE(Spawn({0, 0.1f, -3}));
        ASSERT_TRUE(Land());
    }
    // Puts the player in the zone at that height, facing the wall.
    void Enter(float height) {
        movement->node()->SetPosition({0, height, 2.2f});
        Step(2);
        ASSERT_EQ(movement->currentLadder.Get(), ladder);
    }
    Node* ladder = nullptr;
};

TEST_F(LadderTest, CameraPitchChoosesTheClimbingDirection) {
    struct Case {
        float pitch;  // look rotation: negative looks down
        float start;
        bool up;
    };
    for (Case c : {Case{0, 0.1f, true}, Case{-50, 2.5f, false}}) {
        player->cameraMouseLook->rotationY = c.pitch;
        Enter(c.start);
        float from = Feet().y;
        Stick(0, 1);
        StepSeconds(0.25f);
        EXPECT_EQ(movement->movementState, MoveLadder) << c.pitch;
        if (c.up) {
            EXPECT_GT(Feet().y - from, 0.8f) << c.pitch;
        } else {
            EXPECT_LT(Feet().y - from, -0.8f) << c.pitch;
        }
        Stick(0, 0);
        movement->node()->SetPosition({0, 0.1f, -3});
        player->cameraMouseLook->rotationY = 0;
        Step(3);
        ASSERT_FALSE(movement->currentLadder) << c.pitch;
    }
}

TEST_F(LadderTest, TurningAwayLetsGo) {
    Enter(2);
    Step(5);
    EXPECT_NEAR(Feet().y, 2, 0.05f);  // holds on without gravity
    player->localMouseLook->rotationX = 180;
    Step(2);
    EXPECT_FALSE(movement->currentLadder);
    StepSeconds(0.3f);
    EXPECT_LT(Feet().y, 1.8f);
    EXPECT_NE(movement->movementState, MoveLadder);
}

TEST_F(LadderTest, TheJumpRequestJumpsOffBackwardsOnce) {
    Enter(2);
    Vec3 from = Feet();
    gs().mobileJumping = true;  // the touch button or the jump key
    Step();
    EXPECT_FALSE(movement->currentLadder);
    EXPECT_FALSE(gs().mobileJumping);  // spent on the ladder
    Step(6);
    EXPECT_GT(Feet().y, from.y);
    EXPECT_LT(Feet().z, from.z - 0.1f);
    // Down on the floor again, the press does not jump a second time.
    ASSERT_TRUE(net.StepUntil([&] { return movement->isGrounded; }, 240));
    Context::SetCurrent(&ctx());
    StepSeconds(0.5f);
    EXPECT_TRUE(movement->isGrounded);
    EXPECT_LT(Feet().y, 0.2f);
}

TEST_F(LadderTest, AJumpPressWhileClimbingWithTheMenuOpenIsDropped) {
    Enter(2);
    gs().menuOpened = true;
    gs().mobileJumping = true;
    Step();
    EXPECT_EQ(movement->currentLadder.Get(), ladder);
    EXPECT_FALSE(gs().mobileJumping);
    gs().menuOpened = false;
    Step(3);
    EXPECT_EQ(movement->currentLadder.Get(), ladder);
}

TEST_F(LadderTest, LeavingTheZoneEndsTheClimbAndAFallCountsFromTheLastHeight) {
    Enter(0.1f);
    Stick(0, 1);
    ASSERT_TRUE(net.StepUntil([&] { return !movement->currentLadder; }, 120));
    Context::SetCurrent(&ctx());
    EXPECT_GT(Feet().y, 2.5f);
    EXPECT_TRUE(movement->falling);
    // Measured from the last frame on the ladder, at most one frame's climb below.
    EXPECT_GE(Feet().y - movement->fallStartLevel, 0.0f);
    EXPECT_LT(Feet().y - movement->fallStartLevel, 0.25f);
}

class ZoneTest : public MovementScene {
protected:
    void SetUp() override {
        MovementScene::SetUp();
        Floor();
        ASSERT_TRUE(Spawn({0, 0.1f, 0}));
        ASSERT_TRUE(Land());
    }
    // A dropped bomb box, as thrown when a carrier dies.
    Node* DroppedBox(Vec3 where) {
        BoxCollider* box = Box("C4Box(Clone)", where, {1, 1, 1}, true, "C4Box");
        return box->node();
    }
};

TEST_F(ZoneTest, BombSitesAndThePlantedBombSetTheirFlags) {
    Box("SiteA", {10, 1, 0}, {4, 2, 4}, true, "A");
    Box("SiteB", {-10, 1, 0}, {4, 2, 4}, true, "B");
    Box("Planted", {0, 1, 10}, {3, 2, 3}, true, "C4");
    struct Case {
        int team;
        Vec3 where;
        bool site, nearBomb;
    };
    const Case cases[] = {
        {TeamA, {10, 0.1f, 0}, true, false},   {TeamB, {-10, 0.1f, 0}, true, false},
        {TeamA, {0, 0.1f, 10}, false, true},   {TeamB, {0, 0.1f, 10}, false, false},
        {TeamA, {0, 0.1f, -10}, false, false},
    };
    for (const Case& c : cases) {
        SetTeam(c.team);
        MoveTo(c.where);
        EXPECT_EQ(movement->C4tg, c.site) << c.where.x << "," << c.where.z;
        EXPECT_EQ(movement->Diffusetg, c.nearBomb) << c.where.x << "," << c.where.z;
        MoveTo({0, 0.1f, -10});
        EXPECT_FALSE(movement->C4tg);
        EXPECT_FALSE(movement->Diffusetg);
    }
}

TEST_F(ZoneTest, OnlyALivingTerroristWhoIsNotTheCarrierPicksUpTheDroppedBomb) {
    struct Case {
        const char* name;
        int team;
        bool dead;
        const char* carrier;
        bool picks;
    };
    const Case cases[] = {
        {"terrorist", TeamB, false, "", true},
        {"the carrier himself", TeamB, false, " Ann ", false},
        {"dead terrorist", TeamB, true, "", false},
        {"counter-terrorist", TeamA, false, "", false},
    };
    for (const Case& c : cases) {
        SetTeam(c.team);
        gs().C4Who = c.carrier;
        player->playerKilled = c.dead;
        movement->C4XTG = false;
        // Made first, so a search by name would find this one.
        Ref<Node> other = DroppedBox({-20, 0.5f, -20});
        Ref<Node> entered = DroppedBox({5, 0.5f, 5});
        MoveTo({5, 0.1f, 5});
        EXPECT_EQ(movement->C4XTG, c.picks) << c.name;
        EXPECT_EQ(static_cast<bool>(entered), !c.picks) << c.name;
        // The box the body entered goes, never another one of the same name.
        EXPECT_TRUE(other) << c.name;
        player->playerKilled = false;
        MoveTo({0, 0.1f, -10});
        for (const Ref<Node>& n : {entered, other})
            if (n) ctx().world.Destroy(n.Get());
        Step();
    }
}

}  // namespace
}  // namespace sf::test
