// The spectator camera of bomb mode: whom it may follow (live players' objects by their owners'
// numbers, or live bots), where it puts the welcome camera, and the "CAMERA" cycling; player
// objects whose nicknames are the bomb's names survive a new round.
#include <gtest/gtest.h>

#include "bots/BotAi.h"
#include "core/NetVocabulary.h"
#include "platform/engine/Node.h"
#include "platform/net/NetworkIdentity.h"
#include "tests/match/MatchFixture.h"

using matchtest::MatchFixture;

namespace {

bool Follows(const RoomController& rc, const sf::Node* n) {
    for (const auto& ref : rc.FollowCamAll)
        if (ref.Get() == n) return true;
    return false;
}

// Creates device `owner`'s player object and returns its copy on device 0.
sf::Node* SpawnCopy(MatchFixture& f, int owner) {
    {
        sf::ContextScope scope(f.net[owner]);
        if (!f.client(owner).NetworkCreate("Player", {}, sf::Quat::identity())) return nullptr;
    }
    int number = f.client(owner).localNumber();
    sf::Node* copy = nullptr;
    f.net.StepUntil([&] { return (copy = f.rc(0).PlayerObjectOf(number)) != nullptr; });
    f.net.Step(2);  // set up under its owner's nickname
    return copy;
}

}  // namespace

TEST(Spectator, FollowsLivePlayersByOwnerNumberWhateverTheirNicknames) {
    MatchFixture f(3, net::ModeNormal);
    ASSERT_TRUE(f.ok());
    // Two players with the same nickname, and a scene node that bears it too.
    for (int i = 1; i <= 2; ++i)
        f.client(i).SetNickname(" Player ");
    f.SetPlayer(1, {{net::Team, 1}, {net::PlayerHP, 100}});
    f.SetPlayer(2, {{net::Team, 2}, {net::PlayerHP, 100}});
    sf::Context& ctx = f.net[0];
    sf::Node* decoy = ctx.world.CreateNode(" Player ");
    sf::Node* p1 = SpawnCopy(f, 1);
    sf::Node* p2 = SpawnCopy(f, 2);
    ASSERT_TRUE(p1 && p2);
    EXPECT_EQ(p1->name, " Player ");  // objects keep their owners' nicknames
    f.net.Step(3);
    RoomController& rc = f.rc(0);
    EXPECT_TRUE(Follows(rc, p1));
    EXPECT_TRUE(Follows(rc, p2));
    EXPECT_FALSE(Follows(rc, decoy));
    EXPECT_EQ(rc.FollowCamAll.size(), 2u);  // never added twice

    f.SetPlayer(2, {{net::PlayerHP, 0}});
    EXPECT_TRUE(Follows(rc, p1));
    EXPECT_FALSE(Follows(rc, p2));
    f.SetPlayer(1, {{net::PlayerHP, nullptr}});  // no hit points: not followed either
    EXPECT_TRUE(rc.FollowCamAll.empty());
    // Nobody to follow: the overview placement.
    EXPECT_EQ(ctx.world.Find("WelcomeCamera")->position(), rc.defaultCamPos);
}

TEST(Spectator, PlayersNamedLikeTheBombOutliveANewRound) {
    MatchFixture f(3, net::ModeNormal);
    ASSERT_TRUE(f.ok());
    f.client(1).SetNickname("C4n(Clone)");
    f.client(2).SetNickname("C4Box(Clone)");
    f.SetPlayer(1, {{net::Team, 1}, {net::PlayerHP, 100}});
    f.SetPlayer(2, {{net::Team, 2}, {net::PlayerHP, 100}});
    ASSERT_TRUE(SpawnCopy(f, 1) && SpawnCopy(f, 2));
    sf::Ref<sf::Node> bomb, box;
    {
        sf::ContextScope scope(f.net[0]);
        bomb = f.net[0].world.CreateNode("C4n(Clone)");
        bomb->AddComponent<sf::NetworkIdentity>()->SetFixedId(net::PlantedBombViewId);
        box = f.net[0].world.CreateNode("C4Box(Clone)");
        box->tag = "C4Box";
        f.client(0).SetRoomProperties({{net::GameStatus, 1}});
    }
    f.net.Step(4);
    {
        sf::ContextScope scope(f.net[0]);
        f.client(0).SetRoomProperties({{net::GameStatus, 0}});
    }
    f.net.Step(4);
    EXPECT_FALSE(bomb);
    EXPECT_FALSE(box);
    // Every client still has both players' objects.
    for (int i = 0; i < 3; ++i)
        for (int owner = 1; owner <= 2; ++owner)
            EXPECT_TRUE(f.rc(i).PlayerObjectOf(f.client(owner).localNumber()))
                << "client " << i << ", owner " << owner;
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
    rc.HowPlayerBot = 4;  // the player and these three bots make a full game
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
