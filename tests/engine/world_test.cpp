// Scene graph: searches, hierarchy and transforms through parents.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/engine/EngineTestSupport.h"

namespace sf::test {
namespace {

// The fixture adds nothing of its own: each test builds a small tree in the world, changes it and
// compares what the engine reports with results worked out by hand. Two of the tests target values
// the engine keeps between reads, transforms and component lists, and so read them before every
// change to catch a stale answer.
class WorldTest : public ::testing::Test, public EngineFixtureBase {};

TEST_F(WorldTest, FindByNameAndTagSeesActiveNodesOnly) {
    Node* refs = ctx->world.CreateNode("_ReferencePoints");
    Node* spawns = ctx->world.CreateNode("SpawnPoints", refs);
    Node* a1 = ctx->world.CreateNode("TeamANormal1", spawns);
    Node* hidden = ctx->world.CreateNode("Hidden", spawns);
    hidden->SetActive(false);
    a1->tag = "Respawn";
    ctx->world.CreateNode("Other")->tag = "Respawn";
    hidden->tag = "Respawn";

    EXPECT_EQ(ctx->world.Find("TeamANormal1"), a1);
    // A path is followed name by name from the root node.
    EXPECT_EQ(ctx->world.Find("_ReferencePoints/SpawnPoints/TeamANormal1"), a1);
    EXPECT_EQ(ctx->world.Find("Hidden"), nullptr);
    EXPECT_EQ(refs->FindChild("SpawnPoints/Hidden"), hidden) << "child lookup sees inactive nodes";
    EXPECT_EQ(refs->FindDescendant("TeamANormal1"), a1);
    // Three nodes carry the tag, but the hidden one is inactive and does not count.
    EXPECT_EQ(ctx->world.FindAllWithTag("Respawn").size(), 2u);
    EXPECT_EQ(ctx->world.FindWithTag("Nothing"), nullptr);
    // The tag is a plain field, so nothing is told of the change and the search has to see the new
    // value by itself. Only "Other" is left.
    a1->tag = "Player";  // tags change at run time
    EXPECT_EQ(ctx->world.FindAllWithTag("Respawn").size(), 1u);
}

TEST_F(WorldTest, GetComponentsThroughTheHierarchy) {
    struct Marker : Component {};
    struct Other : Component {};
    Node* root = ctx->world.CreateNode("root");
    Node* mid = ctx->world.CreateNode("mid", root);
    Node* leaf = ctx->world.CreateNode("leaf", mid);
    auto* m = mid->AddComponent<Marker>();
    leaf->AddComponent<Marker>();
    // The root has no marker, so the first hit is the one on `mid`, nearer than the one on `leaf`.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), m);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 2u);
    // The upward search starts at the node itself: the leaf's own marker wins over its parent's.
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(), leaf->GetComponent<Marker>());
    EXPECT_EQ(root->GetComponent<Other>(), nullptr);
    // Switching `mid` off also takes `leaf` out of the search; passing true brings both back.
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
}

TEST_F(WorldTest, ChildTransformsFollowTheirParent) {
    Node* parent = ctx->world.CreateNode("parent");
    Node* child = ctx->world.CreateNode("child", parent);
    parent->SetPosition({10, 0, 0});
    parent->SetRotation(Quat::Euler(0, 90, 0));
    child->SetLocalPosition({0, 0, 1});  // one unit ahead of the parent
    // Yaw 90 turns the local (0,0,1) into (1,0,0), and the parent's position makes it (11,0,0).
    EXPECT_TRUE(child->position() == Vec3(11, 0, 0)) << ToString(child->position());
    EXPECT_TRUE(child->forward() == Vec3::right());
    EXPECT_TRUE(parent->InverseTransformPoint(child->position()) == Vec3(0, 0, 1));

    // The parent's scale doubles the offset although the child's local position is unchanged: 10 +
    // 2 = 12.
    parent->SetLocalScale({2, 2, 2});
    EXPECT_TRUE(child->position() == Vec3(12, 0, 0));
    child->SetPosition({10, 0, 4});
    // Setting a world position runs the chain backwards: (10,0,4) - (10,0,0) = (0,0,4), undoing
    // the yaw gives (-4,0,0), and dividing by the scale of 2 gives (-2,0,0).
    EXPECT_TRUE(child->localPosition() == Vec3(-2, 0, 0)) << ToString(child->localPosition());
}

// World transforms are kept between reads: every way an ancestor or the node itself can move
// must show in the next read of the deepest bone, equal to the pose worked out by hand.
TEST_F(WorldTest, KeptWorldTransformsFollowEveryMoveAboveThem) {
    // Five bones, each one unit above its parent, which puts the last one at y = 5.
    Node* chain[5];
    for (int i = 0; i < 5; ++i) {
        chain[i] = ctx->world.CreateNode("bone" + std::to_string(i), i ? chain[i - 1] : nullptr);
        chain[i]->SetLocalPosition({0, 1, 0});
    }
    Node* hand = chain[4];
    Node* other = ctx->world.CreateNode("other");
    other->SetPosition({100, 0, 0});
    // Compares the full pose of the hand. The last check also fixes the order in which a point is
    // transformed: scale first, then rotation, then position.
    auto expectHand = [&](Vec3 position, Quat rotation, Vec3 scale, const char* after) {
        EXPECT_TRUE(hand->position() == position) << after << ": " << ToString(hand->position());
        EXPECT_TRUE(hand->rotation() == rotation) << after;
        EXPECT_TRUE(hand->lossyScale() == scale) << after << ": " << ToString(hand->lossyScale());
        EXPECT_TRUE(hand->TransformPoint({0, 1, 0}) ==
                    position + rotation * Vec3::Scale(scale, {0, 1, 0}))
            << after;
    };
    expectHand({0, 5, 0}, Quat::identity(), Vec3::one(), "first read");
    // The moves build on each other, so position, rotation and scale are the hand's pose after
    // this move and all those before it. A new row belongs at the end, or the later ones must be
    // worked out again.
    struct Move {
        const char* what;
        std::function<void()> apply;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    const Quat turn = Quat::Euler(0, 0, 90);  // y up turns to -x
    const Move moves[] = {
        {"root moved",
         [&] {
             // Only x changes, from 0 to 3, and the whole chain shifts with it. Turning bone 2 at
             // (3,3,0) next lays the two units above it along -x, which gives (1,3,0).
             chain[0]->SetLocalPosition({3, 1, 0});
         },
         {3, 5, 0},
         Quat::identity(),
         Vec3::one()},
        {"middle turned", [&] { chain[2]->SetLocalRotation(turn); }, {1, 3, 0}, turn, Vec3::one()},
        {"root scaled",
         [&] {
             // The root stays at (3,1,0) and each step doubles: bone 2 at (3,5,0), then four units
             // along -x to (-1,5,0).
             chain[0]->SetLocalScale({2, 2, 2});
         },
         {-1, 5, 0},
         turn,
         {2, 2, 2}},
        {"parent placed in the world",
         [&] {
             // The hand keeps its local offset of one unit, which is turned to -x and doubled,
             // hence (-2,0,0).
             chain[3]->SetPosition({0, 0, 0});
         },
         {-2, 0, 0},
         turn,
         {2, 2, 2}},
        {"hand reparented",
         [&] { hand->SetParent(other, false); },
         {100, 1, 0},
         Quat::identity(),
         Vec3::one()},
        {"new parent rotated", [&] { other->SetRotation(turn); }, {99, 0, 0}, turn, Vec3::one()},
    };
    for (const Move& move : moves) {
        // Runs before each move, so a kept value that the move fails to renew shows up as the old
        // pose.
        for (Node* n : chain)
            (void)n->position();  // every level read, so every level is kept
        move.apply();
        expectHand(move.position, move.rotation, move.scale, move.what);
    }
}

// The kept per-type lists must always hold what a search of the world finds, in the same
// (creation) order, through every way a component or its node comes and goes.
TEST_F(WorldTest, KeptComponentListsMatchASearchThroughEveryChange) {
    struct Lamp : Component {};
    // Derives from Lamp, so its instances must appear in the lists of both types.
    struct BrightLamp : Lamp {};
    struct Other : Component {};
    World& w = ctx->world;
    Node* room = w.CreateNode("room");
    Node* hall = w.CreateNode("hall");
    Node* shelf = w.CreateNode("shelf", room);
    std::vector<Lamp*> lamps;
    lamps.push_back(room->AddComponent<Lamp>());
    lamps.push_back(shelf->AddComponent<BrightLamp>());
    (void)w.Components<Lamp>();  // the list exists from here on
    // Added after the list was made, while the first two were there before it, so both ways into
    // the list are covered.
    lamps.push_back(hall->AddComponent<Lamp>());
    shelf->AddComponent<Other>();
    // `expected` is the number of lamps listed after this step and all those before it.
    struct Step {
        const char* what;
        std::function<void()> apply;
        size_t expected;
    };
    const Step steps[] = {
        {"made", [] {}, 3},
        {"room switched off (shelf with it)", [&] { room->SetActive(false); }, 1},
        {"room back: creation order again", [&] { room->SetActive(true); }, 3},
        {"shelf moved under a switched-off node",
         [&] {
             // The hall's own lamp drops out, and the shelf's follows when it moves in, leaving
             // only the room's.
             hall->SetActive(false);
             shelf->SetParent(hall);
         },
         1},
        {"hall back", [&] { hall->SetActive(true); }, 3},
        {"a component disabled stays listed", [&] { lamps[0]->SetEnabled(false); }, 3},
        {"one destroyed", [&] { w.Destroy(lamps[2]); }, 2},
        {"a node destroyed with its lamps", [&] { w.Destroy(shelf); }, 1},
        {"a lamp added under an inactive node",
         [&] {
             // The node is inactive before the lamp is added, so the lamp must not enter the list
             // at all.
             Node* off = w.CreateNode("off");
             off->SetActive(false);
             off->AddComponent<Lamp>();
         },
         1},
    };
    // A newly made list of the derived type starts with what is there.
    EXPECT_EQ(w.Components<BrightLamp>(), w.FindComponents<BrightLamp>());
    for (const Step& step : steps) {
        step.apply();
        // Compares the pointers in order, so a lamp that returns in the wrong place fails too.
        EXPECT_EQ(w.Components<Lamp>(), w.FindComponents<Lamp>()) << step.what;
        // The fixed count catches the case where list and search are wrong in the same way.
        EXPECT_EQ(w.Components<Lamp>().size(), step.expected) << step.what;
        EXPECT_EQ(w.Components<BrightLamp>(), w.FindComponents<BrightLamp>()) << step.what;
        EXPECT_EQ(w.Components<Other>(), w.FindComponents<Other>()) << step.what;
    }
}

TEST_F(WorldTest, ReparentingKeepsTheWorldPoseWhenAsked) {
    Node* a = ctx->world.CreateNode("a");
    Node* b = ctx->world.CreateNode("b");
    Node* n = ctx->world.CreateNode("n");
    a->SetPosition({5, 0, 0});
    n->SetPosition({1, 1, 1});
    // Keeping the world pose rewrites the local one: (1,1,1) - (5,0,0) = (-4,1,1).
    n->SetParent(a, true);
    EXPECT_TRUE(n->position() == Vec3(1, 1, 1));
    // Without keeping the pose, the local numbers are carried over as they are, and the node moves
    // in the world instead.
    n->SetParent(b, false);
    EXPECT_TRUE(n->localPosition() == Vec3(-4, 1, 1));
    // A node cannot become its own descendant, nor its own parent.
    b->SetParent(n);
    // `n` is already a child of `b`, so the request is ignored and both links stay as they were.
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(n->parent(), b);
    a->SetParent(a);
    EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(WorldTest, SiblingOrderAndLookAt) {
    Node* p = ctx->world.CreateNode("p");
    Node* x = ctx->world.CreateNode("x", p);
    Node* y = ctx->world.CreateNode("y", p);
    Node* z = ctx->world.CreateNode("z", p);
    // The order becomes z, x, y, which puts x at index 1. Moving x to the end then gives z, y, x.
    z->SetAsFirstSibling();
    EXPECT_EQ(p->GetChild(0), z);
    EXPECT_EQ(x->GetSiblingIndex(), 1);
    x->SetAsLastSibling();
    EXPECT_EQ(p->GetChild(2), x);
    EXPECT_EQ(y->GetSiblingIndex(), 1);

    Node* eye = ctx->world.CreateNode("eye");
    eye->SetPosition({0, 0, 0});
    eye->LookAt(Vec3(0, 0, -5));
    EXPECT_TRUE(eye->forward() == Vec3::back());
    // The target lies straight behind, so the turn is a pure yaw of half a circle.
    EXPECT_NEAR(eye->eulerAngles().y, 180.0f, 1e-3f);
}

}  // namespace
}  // namespace sf::test
