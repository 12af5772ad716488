// Navigation on Recast/Detour meshes baked from real colliders: paths around obstacles,
// agents that brake at their stopping distance, and unreachable destinations.
#include <gtest/gtest.h>

#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"
#include "tests/physics/PhysicsScene.h"

namespace sf::test {
namespace {

// Bakes a navigation mesh from box colliders, then checks path queries and the agents that walk
// along them. BuildMap has to run before an agent can get a destination; Agent then places a
// walker, SetDestination plans its route and Step advances the scene. The last test leaves out
// BuildMap to see what happens without a mesh.
class NavTest : public PhysicsScene {
protected:
    // A 20 x 20 floor with a wall across the middle (x -6..6 at z = 0), and an island on a
    // separate floor 30 units away.
    void BuildMap() {
        // The box is 1 high and centred at y -0.5, so its top lies at y 0, the height used for
        // starts and destinations.
        Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
        Box("Wall", {0, 1.5f, 0}, {12, 3, 1});
        // Spans x 37 to 43 while the floor ends at x 10, so no walkable surface joins the two.
        Box("Island", {40, -0.5f, 0}, {6, 1, 6});
        ASSERT_TRUE(Navigation::Of(ctx).BuildFromScene(ctx)) << "bake";
    }
    NavAgent* Agent(Vec3 at) {
        Node* n = ctx.world.CreateNode("Bot");
        n->SetPosition(at);
        return n->AddComponent<NavAgent>();
    }
};

TEST_F(NavTest, PathGoesAroundTheWall) {
    BuildMap();
    std::vector<Vec3> corners;
    ASSERT_TRUE(Navigation::Of(ctx).mesh()->FindPath({0, 0, -5}, {0, 0, 5}, corners));
    // Both ends count as corners, so a detour needs at least one more between them: 2 + 1 = 3.
    ASSERT_GE(corners.size(), 3u) << "a straight line would cross the wall";
    float widest = 0;
    for (Vec3 c : corners)
        widest = std::max(widest, std::fabs(c.x));
    EXPECT_GT(widest, 6.0f) << "a corner passes beyond the wall's end plus the agent radius";
    EXPECT_NEAR(corners.back().z, 5, 0.3f);
}

TEST_F(NavTest, AgentWalksToTheStoppingDistanceAndHalts) {
    BuildMap();
    NavAgent* agent = Agent({-8, 0, -5});
    agent->stoppingDistance = 2;
    agent->speed = 6;
    ASSERT_TRUE(agent->SetDestination({-8, 0, 5}));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    float start = agent->remainingDistance();
    // At x -8 the route passes beside the wall, which ends at x -6, so it is straight: from z -5
    // to z 5 is 10.
    EXPECT_NEAR(start, 10, 0.5f);
    Step(25);
    float mid = agent->remainingDistance();
    EXPECT_LT(mid, start);
    EXPECT_GT(agent->velocity().magnitude(), 0.5f);
    Step(300);
    EXPECT_NEAR(agent->remainingDistance(), 2, 0.05f);
    EXPECT_NEAR(agent->velocity().magnitude(), 0, 1e-3f);
    // The destination z 5 less the stopping distance 2 gives z 3.
    EXPECT_NEAR(agent->node()->position().z, 3, 0.3f);
    // Halting at the stopping distance does not drop the path.
    EXPECT_TRUE(agent->hasPath());
}

TEST_F(NavTest, StoppedAgentStaysWhereItIs) {
    BuildMap();
    NavAgent* agent = Agent({-8, 0, -5});
    ASSERT_TRUE(agent->SetDestination({-8, 0, 5}));
    Step(20);
    agent->Stop();
    Vec3 held = agent->node()->position();
    Step(20);
    EXPECT_EQ(agent->node()->position(), held);
    // No new SetDestination here: Resume carries on along the path that Stop held.
    agent->Resume();
    Step(20);
    EXPECT_GT(agent->node()->position().z, held.z + 0.5f);
}

TEST_F(NavTest, UnreachableDestinationsHaveNoPath) {
    BuildMap();
    NavAgent* agent = Agent({-8, 0, -5});
    EXPECT_FALSE(agent->SetDestination({40, 0, 0})) << "the island is not connected";
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->SetDestination({0, 50, 0})) << "far above the mesh";
    Vec3 before = agent->node()->position();
    Step(10);
    EXPECT_EQ(agent->node()->position(), before);
    // Without a path the remaining distance reads 0, so 0 alone does not mean the agent has
    // arrived.
    EXPECT_EQ(agent->remainingDistance(), 0);
}

TEST_F(NavTest, BadGeometryIsRefusedAndTheOldMeshKept) {
    BuildMap();
    const NavMesh* old = Navigation::Of(ctx).mesh();
    std::string error;
    // Two vertices allow only the indexes 0 and 1; the 5 makes the triangle invalid.
    NavGeometry bad{{{0, 0, 0}, {1, 0, 0}}, {0, 1, 5}};
    EXPECT_EQ(NavMesh::Build(bad, {}, &error), nullptr);
    EXPECT_EQ(error, "triangle index out of range");
    EXPECT_EQ(Navigation::Of(ctx).mesh(), old);
}

TEST_F(NavTest, NoMeshMeansNoPath) {
    NavAgent* agent = Agent({0, 0, 0});
    EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
    // Turns off the echo of the expected error; the log still keeps the line, which the Contains
    // check below relies on.
    ctx.log.SetEcho(false);
    EXPECT_FALSE(Navigation::Of(ctx).BuildFromScene(ctx)) << "an empty scene";
    EXPECT_TRUE(ctx.log.Contains("Navigation mesh not built: no whole triangles"));
}

}  // namespace
}  // namespace sf::test
