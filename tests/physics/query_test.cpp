// Ray, line, sphere casts and overlaps on real Bullet scenes: masks, triggers, layer 2 and
// what a cast that starts inside a collider sees.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/physics/Physics.h"
#include "tests/physics/PhysicsScene.h"

namespace sf::test {
namespace {

// Checks what rays, lines, sphere casts and sphere overlaps find among a few placed colliders.
// Each test builds its own small scene and calls the static Physics functions, which work on the
// fixture's current context. No test here calls Step, so the queries have to see colliders, moves
// and switches made since the scene was built without a frame in between.
class QueryTest : public PhysicsScene {
protected:
    // Along +z from the origin: a layer-2 box at z=2, a trigger at z=3, a wall at z=5.
    void BuildLane() {
        // Each box is 0.2 thick, so a ray from the origin meets the near faces at 1.9, 2.9 and
        // 4.9. The three layers differ, which lets a mask pick out one box.
        Box("Layer2", {0, 0, 2}, {1, 1, 0.2f}, 2);
        Box("Zone", {0, 0, 3}, {1, 1, 0.2f}, 4, true);
        Box("Wall", {0, 0, 5}, {1, 1, 0.2f}, 0);
    }
};

TEST_F(QueryTest, RayHonoursMaskAndTriggerRule) {
    BuildLane();
    struct Case {
        const char* label;
        LayerMask mask;
        TriggerQuery triggers;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    // The rows work by removal: the default mask drops layer 2, so the trigger at 2.9 comes first,
    // and ignoring triggers as well leaves the wall at 4.9. A mask that holds only the trigger's
    // layer finds nothing once triggers are ignored.
    const Case cases[] = {
        {"default mask skips layer 2, hits the trigger", Layers::kDefaultRaycast,
         TriggerQuery::Collide, "Zone", 2.9f},
        {"triggers ignored reach the wall", Layers::kDefaultRaycast, TriggerQuery::Ignore, "Wall",
         4.9f},
        {"all layers see layer 2 first", Layers::kAll, TriggerQuery::Collide, "Layer2", 1.9f},
        {"wall layer only", Layers::Bit(0), TriggerQuery::Collide, "Wall", 4.9f},
        {"trigger layer only, triggers ignored", Layers::Bit(4), TriggerQuery::Ignore, nullptr, 0},
        {"empty mask", 0u, TriggerQuery::Collide, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool found = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, c.mask, c.triggers);
        ASSERT_EQ(found, c.expected != nullptr) << c.label;
        // A miss has no expected node or distance to compare, so the checks on hit are skipped.
        if (!found) continue;
        EXPECT_EQ(hit.node->name, c.expected) << c.label;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.label;
        // The ray starts at the origin along a unit +z, so the hit's z equals its distance. The
        // normal points back towards the start.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f) << c.label;
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f) << c.label;
        EXPECT_EQ(hit.collider->node(), hit.node) << c.label;
    }
}

TEST_F(QueryTest, RangeEndsTheRay) {
    BuildLane();
    // The first thing the default mask sees is the trigger's face at 2.9, so 2.8 falls short and
    // 2.95 reaches it. The layer-2 box at 1.9 would turn the first check into a hit if it counted.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 2.8f));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 2.95f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100)) << "a zero direction finds nothing";
}

TEST_F(QueryTest, RaycastAllReportsEachColliderOnceNearestFirst) {
    BuildLane();
    auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, Layers::kAll);
    // The ray crosses a front and a back face of each box, yet a box gives one entry. Triggers are
    // included by default.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].node->name, "Layer2");
    EXPECT_EQ(hits[1].node->name, "Zone");
    EXPECT_EQ(hits[2].node->name, "Wall");
}

TEST_F(QueryTest, RayStartingInsideAWallFindsWhatLiesBehindIt) {
    // A shot's second ray starts just inside the wall it went through.
    Box("Wall", {0, 0, 2}, {2, 2, 1});
    Box("Behind", {0, 0, 6}, {2, 2, 1});
    RaycastHit hit;
    // The wall spans z 1.5 to 2.5, so the start is 0.001 inside it. Its far face at 2.5 must not
    // count either; the next box begins at 5.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 1.501f}, {0, 0, 1}, hit, 100));
    EXPECT_EQ(hit.node->name, "Behind");
}

TEST_F(QueryTest, QueriesSeeANodeMovedThisFrame) {
    BoxCollider* box = Box("Mover", {0, 0, 5}, {1, 1, 1});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100));
    box->node()->SetPosition({10, 0, 5});
    // The query itself has to pick up the node's new position; waiting for the next step would
    // still find the box at x 0.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100)) << "no step in between";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 0, 0}, {0, 0, 1}, hit, 100));
    EXPECT_EQ(hit.collider, box);
}

TEST_F(QueryTest, DisabledColliderIsInvisible) {
    BoxCollider* box = Box("Wall", {0, 0, 5}, {1, 1, 1});
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100));
    // Switching the collider back on first makes the last check depend on the node's active state
    // alone.
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100));
    box->node()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100));
}

TEST_F(QueryTest, LinecastStopsAtItsEnd) {
    Box("Wall", {0, 0, 5}, {1, 1, 1});
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 4}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 6}, hit));
    // The box's near face is at 4.5. The distance is in units from the start, not a fraction of
    // the 6-unit line.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(QueryTest, SphereCastSkipsWhatItStartsInside) {
    // The ceiling test of a crouching player: the capsule's own surroundings do not count.
    Box("Around", {0, 0, 0}, {2, 2, 2});
    Box("Ceiling", {0, 3, 0}, {4, 0.2f, 4});
    RaycastHit hit;
    // The sphere of radius 0.4 lies wholly inside the box, which reaches 1 unit each way. Its
    // centre can rise until its top meets the ceiling's underside at 2.9, a travel of 2.5, so a
    // range of 2 finds nothing.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.4f, {0, 1, 0}, hit, 10));
    EXPECT_EQ(hit.node->name, "Ceiling");
    EXPECT_NEAR(hit.distance, 3 - 0.1f - 0.4f, 0.02f);
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.4f, {0, 1, 0}, hit, 2.0f)) << "short of it";
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.4f, {0, -1, 0}, hit, 10))
        << "the box it starts in is not a hit in any direction";
}

TEST_F(QueryTest, SphereCastHitsBesideTheLineThatARayWouldMiss) {
    Box("Post", {0.6f, 0, 5}, {0.2f, 2, 0.2f});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10));
    RaycastHit hit;
    // The post starts at x 0.5: the ray along x 0 misses it, while a sphere of radius 0.6 on the
    // same line reaches it.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.6f, {0, 0, 1}, hit, 10));
    EXPECT_EQ(hit.node->name, "Post");
}

std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> out;
    for (Collider* c : colliders)
        out.push_back(c->node()->name);
    // Sorting makes the comparison independent of the order in which the overlap returns its
    // colliders. Duplicates are kept, so a collider reported twice would show.
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(QueryTest, OverlapSphereReturnsWhatTheMaskIncludes) {
    Sphere("Near", {3, 0, 0}, 0.5f, 0);
    Sphere("PlayerOnLayer2", {-4, 0, 0}, 0.5f, 2);
    Box("ZoneTrigger", {0, 0, 4}, {1, 1, 1}, 5, true);
    Sphere("Far", {20, 0, 0}, 0.5f, 0);
    Sphere("JustOutside", {0, 6.6f, 0}, 0.5f, 0);
    using V = std::vector<std::string>;
    // Shapes count by their nearest point, not their centre: JustOutside comes no closer than 6.6
    // - 0.5 = 6.1. Unlike the default ray mask, the default here includes layer 2.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 6)),
              (V{"Near", "PlayerOnLayer2", "ZoneTrigger"}))
        << "layer 2 counts for overlaps";
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 6, Layers::kAll, TriggerQuery::Ignore)),
              (V{"Near", "PlayerOnLayer2"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 6, Layers::Bit(2))), (V{"PlayerOnLayer2"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 30)).size(), 5u);
}

TEST_F(QueryTest, LayerSwitchesAreSymmetricAndChecked) {
    ctx.log.SetEcho(false);
    Physics::IgnoreLayerCollision(2, 8);
    // The pair is set as (2, 8) and read as (8, 2), and later cleared in the opposite order. Layer
    // 9 shows that the neighbouring bit is left alone.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 2));
    EXPECT_FALSE(Layers::Contains(world().CollisionMask(2), 8));
    EXPECT_TRUE(Layers::Contains(world().CollisionMask(2), 9));
    Physics::IgnoreLayerCollision(8, 2, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(2, 8));
    // Layer 40 is out of range, and the refusal is checked through the log message.
    Physics::IgnoreLayerCollision(2, 40);
    EXPECT_TRUE(ctx.log.Contains("IgnoreLayerCollision: layers must be 0..31"));
}

}  // namespace
}  // namespace sf::test
