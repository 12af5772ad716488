// The autopilot on the bots' arena: it drives a stand-in body only through the shared input
// requests (a small walker turns them into motion, the real look components into turning), walks
// from waypoint to waypoint the same way for the same seed, and turns on and fires at an enemy
// in view after its reaction time, but not at one behind a wall.
#include <gtest/gtest.h>

#include <vector>

#include "bots/AutoPilot.h"
#include "core/GameSettings.h"
#include "tests/bots/BotFixture.h"
#include "weapons/FPSMouseLook.h"

namespace sf::test {
namespace {

// What the movement controller does with the move request, in its simplest form.
class Walker : public Component {
public:
    void Update() override {
        Vec2 move = GameSettings::Get().moveDirection;
        node()->SetPosition(node()->position() +
                            node()->forward() * (move.y * 5 * time().deltaTime()));
    }
};

struct Pilot {
    AutoPilot* pilot;
    Node* body;
    Node* view;
};

Pilot MakePilot(Context& ctx, uint64_t seed, Vec3 at) {
    ContextScope scope(ctx);
    Node* body = ctx.world.CreateNode("Me");
    body->SetPosition(at);
    body->AddComponent<FPSMouseLook>()->axes = RotationAxes::MouseX;
    Node* view = ctx.world.CreateNode("View", body);
    view->SetLocalPosition({0, 1.6f, 0});
    view->AddComponent<FPSMouseLook>()->axes = RotationAxes::MouseY;
    AutoPilot* pilot = AddAutoPilot(ctx, seed);
    pilot->body = body;
    pilot->view = view;
    pilot->team = 1;
    body->AddComponent<Walker>();
    return {pilot, body, view};
}

TEST(AutoPilot, WalksTheWaypointsTheSameWayForTheSameSeed) {
    BotFixture f(3);
    ASSERT_TRUE(f.ok);
    const uint64_t seeds[] = {11, 11, 12};
    std::vector<Pilot> pilots;
    for (int i = 0; i < 3; ++i)
        pilots.push_back(MakePilot(f.net[i], seeds[i], {0, 0, 0}));
    std::vector<std::vector<Vec3>> tracks(3);
    for (int second = 0; second < 40; ++second) {
        f.net.Step(60);
        for (int i = 0; i < 3; ++i)
            tracks[static_cast<size_t>(i)].push_back(
                pilots[static_cast<size_t>(i)].body->position());
    }
    for (const Pilot& p : pilots) {
        EXPECT_GE(p.pilot->waypointsReached, 2);
        EXPECT_GT(p.pilot->walked, 60);
        EXPECT_EQ(p.pilot->framesFiring, 0);  // nobody to fire at
    }
    for (size_t k = 0; k < tracks[0].size(); ++k)
        ASSERT_LT(Vec3::Distance(tracks[0][k], tracks[1][k]), 1e-3f) << "second " << k;
    float apart = 0;
    for (size_t k = 0; k < tracks[0].size(); ++k)
        apart = std::max(apart, Vec3::Distance(tracks[0][k], tracks[2][k]));
    EXPECT_GT(apart, 5.0f) << "another seed walks elsewhere";
}

struct SightCase {
    const char* what;
    float wallZ;
    bool fires;
};

TEST(AutoPilot, TurnsOnAnEnemyInViewAndFires) {
    const SightCase cases[] = {{"in the open", 0, true}, {"behind a wall", 6, false}};
    for (const SightCase& c : cases) {
        SCOPED_TRACE(c.what);
        BotFixture f(1, {20, true, c.wallZ});
        ASSERT_TRUE(f.ok);
        // The enemy stands 12 ahead and a little to the right; the pilot looks north.
        BotAi* enemy = f.Bot(2, {3, 0, 12}, false);
        Pilot p = MakePilot(f.net[0], 5, {0, 0, 0});
        // It turns at once, but holds the first shot for its reaction time.
        f.net.Step(static_cast<int>(p.pilot->reactionSeconds * 60) - 2);
        EXPECT_EQ(p.pilot->framesFiring, 0);
        f.net.Step(60);
        if (c.fires) {
            EXPECT_GT(p.pilot->framesFiring, 30);
            Vec2 error = AutoPilot::AimError(p.view->position(), p.view->forward(),
                                             enemy->node()->position() + Vec3{0, 1.3f, 0});
            EXPECT_LT(std::fabs(error.x), 4.0f);
            EXPECT_LT(std::fabs(error.y), 4.0f);
            EXPECT_LT(Vec3::Distance(p.body->position(), Vec3{0, 0, 0}), 0.5f)
                << "stands while it shoots";
        } else {
            EXPECT_EQ(p.pilot->framesFiring, 0);
        }
    }
}

TEST(AutoPilot, AimErrorIsDegreesRightAndUp) {
    struct Case {
        Vec3 forward, at;
        float right, up;
    };
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 1}, 45, 0},   {{0, 0, 1}, {-1, 0, 1}, -45, 0},
        {{0, 0, 1}, {0, 1, 1}, 0, 45},   {{1, 0, 0}, {0, 0, 1}, -90, 0},
        {{0, 0, 1}, {0, 0, -1}, 180, 0},
    };
    for (const Case& c : cases) {
        Vec2 e = AutoPilot::AimError({0, 0, 0}, c.forward, c.at);
        EXPECT_NEAR(std::fabs(e.x), std::fabs(c.right), 0.01f);
        if (std::fabs(c.right) < 179) {
            EXPECT_NEAR(e.x, c.right, 0.01f);
        }
        EXPECT_NEAR(e.y, c.up, 0.01f);
    }
}

}  // namespace
}  // namespace sf::test
