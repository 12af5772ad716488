// Trigger enter and exit from overlap diffing: on moving, placing and creating, to every
// component of both nodes (disabled ones too), and not across switched-off layers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider2D.h"
#include "tests/physics/PhysicsScene.h"

namespace sf::test {
namespace {

// Records trigger events as text so that a test can compare who heard what, and in which order.
// Watch attaches a TriggerLog to a node, and each log appends to the one journal in the fixture.
// Events are raised during Step, so a test changes positions, shapes or layers, steps, and then
// reads the journal. Tests that go on to a second event clear the journal first or expect it to be
// empty.
struct TriggerLog : Component {
    // Borrowed from the fixture, not owned. Watch sets it before a step can raise an event, and
    // the hooks use it without a null check.
    std::vector<std::string>* journal = nullptr;
    void OnTriggerEnter(Collider* other) override {
        journal->push_back(node()->name + " enter " + other->node()->name);
    }
    void OnTriggerExit(Collider* other) override {
        journal->push_back(node()->name + " exit " + other->node()->name);
    }
    // The 2D hooks write the other node's tag where the 3D ones write its name, so expected lines
    // differ in form: "Selector enter2D Untagged".
    void OnTriggerEnter2D(Collider2D* other) override {
        journal->push_back(node()->name + " enter2D " + other->node()->tag);
    }
    void OnTriggerExit2D(Collider2D* other) override {
        journal->push_back(node()->name + " exit2D " + other->node()->tag);
    }
};

class TriggerTest : public PhysicsScene {
protected:
    // One list for all watchers, which makes the order between two nodes' hooks part of what a
    // test checks.
    std::vector<std::string> journal;
    TriggerLog* Watch(Collider* c) { return Watch(c->node()); }
    TriggerLog* Watch(Node* n) {
        auto* log = n->AddComponent<TriggerLog>();
        log->journal = &journal;
        return log;
    }
    using V = std::vector<std::string>;
};

TEST_F(TriggerTest, EnterAndExitWhenMovedBySettingThePosition) {
    Watch(Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true));
    SphereCollider* ball = Sphere("Ball", {5, 0, 0}, 0.5f);
    Watch(ball);
    Step();
    EXPECT_TRUE(journal.empty());
    // The zone's face is at x 1 and the ball now spans 0 to 1, so they overlap. Both sides hear of
    // it, the zone, which was created first, before the ball.
    ball->node()->SetPosition({0.5f, 0, 0});
    Step();
    EXPECT_EQ(journal, (V{"Zone enter Ball", "Ball enter Zone"}));
    journal.clear();
    Step(3);
    EXPECT_TRUE(journal.empty()) << "staying inside raises nothing";
    ball->node()->SetPosition({5, 0, 0});
    Step();
    EXPECT_EQ(journal, (V{"Zone exit Ball", "Ball exit Zone"}));
}

TEST_F(TriggerTest, ObjectCreatedInsideGetsItsEnter) {
    Watch(Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true));
    // This step runs with the zone alone, so the ball appears inside a zone that is already known.
    // It never crosses the edge, yet must still raise an enter.
    Step();
    Watch(Sphere("Spawned", {0, 0, 0}, 0.5f));
    Step();
    EXPECT_EQ(journal, (V{"Zone enter Spawned", "Spawned enter Zone"}));
}

TEST_F(TriggerTest, ControllerPlacedIntoAZoneGetsItsEnter) {
    Watch(Box("Ladder", {0, 1, 0}, {1, 2, 1}, 0, true));
    Node* player = ctx.world.CreateNode("Player");
    player->SetPosition({10, 0, 0});
    player->AddComponent<CharacterController>()->center = {0, 1, 0};
    Watch(player);
    Step();
    // The controller is placed directly rather than walked in, so no sweep crosses the zone's
    // edge. The node carries no separate collider, yet the zone must name Player as the other
    // side.
    player->GetComponent<CharacterController>()->SetPosition({0, 0, 0});
    Step();
    EXPECT_EQ(journal, (V{"Ladder enter Player", "Player enter Ladder"}));
}

TEST_F(TriggerTest, DisabledComponentsStillHearTriggers) {
    Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    SphereCollider* ball = Sphere("Ball", {5, 0, 0}, 0.5f);
    // The log is disabled, not the collider; the collider still overlaps and the hook still runs.
    // The zone has no log, so one line is expected.
    Watch(ball)->SetEnabled(false);
    ball->node()->SetPosition({0, 0, 0});
    Step();
    EXPECT_EQ(journal, (V{"Ball enter Zone"}));
}

TEST_F(TriggerTest, SwitchedOffLayersRaiseNothing) {
    Watch(Box("Zone", {0, 0, 0}, {2, 2, 2}, 10, true));
    SphereCollider* grenade = Sphere("Grenade", {0, 0, 0}, 0.5f, 11);
    world().IgnoreLayerCollision(10, 11);
    Step();
    EXPECT_TRUE(journal.empty());
    // Nothing moves here. The pair has overlapped since the start, and allowing the layers again
    // is enough to raise its enter at the next step.
    world().IgnoreLayerCollision(10, 11, false);
    Step();
    EXPECT_EQ(journal, (V{"Zone enter Grenade"}));
    (void)grenade;
}

TEST_F(TriggerTest, HookThatDestroysTheOtherSideIsSafe) {
    // A pick-up that removes itself when a player reaches it.
    struct PickUp : Component {
        void OnTriggerEnter(Collider* other) override { context().world.Destroy(other->node()); }
    };
    // The player is created first, so its hook runs first and destroys the box before the box's
    // own log would be told.
    Box("Player", {0, 0, 0}, {1, 2, 1})->node()->AddComponent<PickUp>();
    BoxCollider* box = Box("C4Box(Clone)", {3, 0, 0}, {0.5f, 0.5f, 0.5f}, 0, true);
    Watch(box);
    box->node()->SetPosition({0, 0, 0});
    Step();
    EXPECT_TRUE(journal.empty()) << "the destroyed side hears nothing after its destruction";
    EXPECT_EQ(ctx.world.Find("C4Box(Clone)"), nullptr);
    Step(2);
    // Only the player's collider is left after two more frames; the destroyed box must not linger
    // in the physics world.
    EXPECT_EQ(world().colliderCount(), 1u);
}

TEST_F(TriggerTest, HitBoxesOfOneBodyNeverMeetEachOtherButMeetOthers) {
    // A player with its capsule at the root and two overlapping hit boxes deeper down.
    auto player = [&](const std::string& name, Vec3 at) {
        Node* root = ctx.world.CreateNode(name);
        root->SetPosition(at);
        root->AddComponent<CapsuleCollider>();
        Watch(root);
        Node* spine = ctx.world.CreateNode(name + "Spine", root);
        // Neither part is given a position of its own, so Head and Torso overlap from the start.
        // They hang two levels below the root, so belonging to one body has to be found through
        // the parents, not just the direct one.
        for (const char* part : {"Head", "Torso"}) {
            Node* n = ctx.world.CreateNode(name + part, spine);
            auto* box = n->AddComponent<BoxCollider>();
            box->size = {0.6f, 0.8f, 0.6f};
            box->isTrigger = true;
            Watch(n);
        }
        return root;
    };
    player("A", {0, 0, 0});
    Node* b = player("B", {5, 0, 0});
    Step(2);
    EXPECT_TRUE(journal.empty()) << "one object tree raises nothing with itself";
    // Moving the root carries its parts along. The hit boxes are 0.6 wide and now 0.2 apart in x,
    // so those of the two trees overlap.
    b->SetPosition({0.2f, 0, 0});
    Step();
    EXPECT_FALSE(journal.empty());
    for (const std::string& line : journal)
        EXPECT_NE(line.front(), line.back()) << line << ": only pairs across the two trees";
}

TEST_F(TriggerTest, AnUnmovedPairIsTestedAgainWhenAShapeGrowsOrMoves) {
    // The contact answer of a pair is kept while neither side moves; a new size or a move on
    // either side asks again.
    Watch(Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true));
    BoxCollider* crate = Box("Crate", {3, 0, 0}, {1, 1, 1});
    Step(2);
    EXPECT_TRUE(journal.empty());
    // The crate spanned x 2.5 to 3.5, clear of the zone's face at 1. At width 5 it spans 0.5 to
    // 5.5 and overlaps without its node having moved.
    crate->size = {5, 1, 1};
    Step();
    EXPECT_EQ(journal, (V{"Zone enter Crate"}));
    journal.clear();
    Step(2);
    EXPECT_TRUE(journal.empty()) << "nothing moved, nothing new";
    // Now the other side changes: the zone spans x -4 to -2 and leaves the crate, which has stayed
    // still.
    ctx.world.Find("Zone")->SetPosition({-3, 0, 0});
    Step();
    EXPECT_EQ(journal, (V{"Zone exit Crate"}));
}

// Overlap is decided by the true shapes, margins included: deep inside, barely overlapping and
// just apart, for each kind of convex shape against a box zone (2 x 2 x 2 at the origin, its
// face at x = 1).
TEST_F(TriggerTest, OverlapFollowsTheTrueShapesFromDeepInsideToJustApart) {
    struct Case {
        const char* shape;
        float gap;  // from the zone's face to the nearest point of the shape; < 0 overlaps
        bool touching;
    };
    const Case cases[] = {
        {"sphere", -1.5f, true},  {"sphere", -0.02f, true},  {"sphere", 0.02f, false},
        {"capsule", -1.2f, true}, {"capsule", -0.02f, true}, {"capsule", 0.02f, false},
        {"box", -1.0f, true},     {"box", -0.02f, true},     {"box", 0.02f, false},
    };
    Watch(Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shape) + " gap " + std::to_string(c.gap));
        // Drops whatever the removal of the previous shape wrote, so each case sees its own events
        // alone.
        journal.clear();
        const std::string name = c.shape;
        Node* n = ctx.world.CreateNode(name);
        float halfWidth = 0.5f;
        if (name == "sphere") {
            n->AddComponent<SphereCollider>()->radius = halfWidth;
        } else if (name == "capsule") {
            auto* capsule = n->AddComponent<CapsuleCollider>();
            capsule->radius = halfWidth;
            capsule->height = 1.8f;
        } else {
            n->AddComponent<BoxCollider>()->size = {2 * halfWidth, 1, 1};
        }
        // Each shape reaches 0.5 towards the zone, so its nearest point lies at x 1 + gap. For gap
        // -0.02 the centre is at 1.48 and the nearest point at 0.98, just inside; for 0.02 it is
        // at 1.02, just outside. The height of 0.1 stays well within the zone's face, so the gap
        // is measured straight along x.
        n->SetPosition({1 + c.gap + halfWidth, 0.1f, 0});
        Step();
        EXPECT_EQ(journal, c.touching ? V{"Zone enter " + name} : V{});
        ctx.world.Destroy(n);
        // A frame passes after the removal so that the next shape meets the zone alone.
        Step();
    }
}

TEST_F(TriggerTest, UiRectanglesReportEnterAndExitWithTheOthersTag) {
    auto make = [&](const std::string& name, const std::string& tag, Vec2 at, Vec2 size) {
        Node* n = ctx.world.CreateNode(name);
        n->tag = tag;
        n->SetPosition({at.x, at.y, 0});
        n->AddComponent<Collider2D>()->size = size;
        return n;
    };
    Node* selector = make("Selector", "Selector", {500, 300}, {4, 200});
    Node* card = make("Card", "Untagged", {300, 300}, {150, 200});
    // The card is watched first although the selector was created first. The expected order
    // therefore follows the age of the colliders, not the order of the logs.
    Watch(card);
    Watch(selector);
    Step();
    EXPECT_TRUE(journal.empty());
    card->SetPosition({430, 300, 0});  // right edge 505 passes the marker at 498..502
    Step();
    EXPECT_EQ(journal, (V{"Selector enter2D Untagged", "Card enter2D Selector"}))
        << "older collider first";
    journal.clear();
    // The card now spans x 625 to 775, past the marker's right edge at 502, so both sides hear an
    // exit.
    card->SetPosition({700, 300, 0});
    Step();
    EXPECT_EQ(journal, (V{"Selector exit2D Untagged", "Card exit2D Selector"}));
}

}  // namespace
}  // namespace sf::test
