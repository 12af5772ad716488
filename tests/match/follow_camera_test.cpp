// The spectator camera of bomb mode: whom it may follow (live players by their objects' names,
// or live bots), where it puts the welcome camera, and the "CAMERA" cycling.
#include <gtest/gtest.h>

#include "bots/BotAi.h"
#include "core/NetVocabulary.h"
#include "platform/engine/Node.h"
#include "tests/match/MatchFixture.h"

using matchtest::MatchFixture;

namespace {

bool Follows(const RoomController& rc, const sf::Node* n) {
    for (const auto& ref : rc.FollowCamAll)
        if (ref.Get() == n) return true;
    return false;
}

}  // namespace

TEST(Spectator, FollowsLivePlayersByTheirObjectsNames) {
    MatchFixture f(3, net::ModeNormal);
    ASSERT_TRUE(f.ok());
    f.SetPlayer(1, {{net::Team, 1}, {net::PlayerHP, 100}});
    f.SetPlayer(2, {{net::Team, 2}, {net::PlayerHP, 100}});
    // Stand-ins for the two players' objects on the spectating client.
    sf::Context& ctx = f.net[0];
    sf::Node* p1 = ctx.world.CreateNode(" P1 ");
    sf::Node* p2 = ctx.world.CreateNode(" P2 ");
    f.net.Step(3);
    RoomController& rc = f.rc(0);
    EXPECT_TRUE(Follows(rc, p1));
    EXPECT_TRUE(Follows(rc, p2));
    EXPECT_EQ(rc.FollowCamAll.size(), 2u);  // never added twice

    f.SetPlayer(2, {{net::PlayerHP, 0}});
    EXPECT_TRUE(Follows(rc, p1));
    EXPECT_FALSE(Follows(rc, p2));
    f.SetPlayer(1, {{net::PlayerHP, nullptr}});  // no hit points: not followed either
    EXPECT_TRUE(rc.FollowCamAll.empty());
    // Nobody to follow: the overview placement.
    EXPECT_EQ(ctx.world.Find("WelcomeCamera")->position(), rc.defaultCamPos);
}

TEST(Spectator, CyclesThroughLiveBotsAndTakesTheirCameraAnchor) {
    MatchFixture f(1, net::ModeNormal, {0, 0, 4, 4});
    ASSERT_TRUE(f.ok());
    sf::Context& ctx = f.net[0];
    ctx.templates.Register("BotAiTr", [](sf::Context& c) {
        sf::Node* n = c.world.CreateNode("BotAiTr");
        auto* bot = n->AddComponent<BotAi>();
        sf::Node* anchor = c.world.CreateNode("CameraFollow", n);
        anchor->SetLocalPosition({0, 2, -3});
        bot->CameraFollow = anchor;
        return n;
    });
    sf::ContextScope scope(ctx);
    RoomController& rc = f.rc(0);
    sf::Node* origin = ctx.world.CreateNode("origin");
    for (int i = 0; i < 3; ++i)
        rc.SpawnBot(origin, 2);
    f.SetPlayer(0, {{net::Team, 1}});
    rc.SpawnPlayer(1);  // places the bots and lists them to follow
    ASSERT_EQ(rc.FollowCamAll.size(), 3u);
    // Without a local object the local player watches the bots.
    f.client(0).NetworkDestroy(rc.ourPlayer->node());
    rc.ourPlayer.Reset();
    sf::Node* cam = rc.welcomeCamera.Get();
    ASSERT_NE(cam, nullptr);

    for (int expected : {0, 1, 2, 0}) {
        SCOPED_TRACE(expected);
        f.net.Step(2);
        EXPECT_EQ(rc.WFollowCam, expected);
        BotAi* followed = rc.FollowCamAll[static_cast<size_t>(expected)]->GetComponent<BotAi>();
        EXPECT_EQ(cam->position(), followed->CameraFollow->position());
        rc.NextFollowCam();
    }

    // A dead bot leaves the list; an index beyond the end starts over.
    rc.teamBBots[2]->health = 0;
    rc.WFollowCam = 2;
    f.net.Step(2);
    EXPECT_EQ(rc.FollowCamAll.size(), 2u);
    EXPECT_EQ(rc.WFollowCam, 0);
}
