// Spawn points of the three modes with a seeded random source, short lists, bomb-mode points
// used once per round, bots moved to bomb-mode points, and the start of a new bomb round.
#include <gtest/gtest.h>

#include <set>

#include "bots/BotAi.h"
#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "platform/engine/Node.h"
#include "platform/net/NetworkIdentity.h"
#include "tests/match/MatchFixture.h"

using matchtest::MatchFixture;
using matchtest::PointCounts;
using matchtest::PointIndex;

namespace {

// The index of the point a spawn used, counting team A's list first, then team B's
// (the free-for-all numbering); -1 for no spawn or an unknown place.
int SpawnedIndex(RoomController& rc, const std::string& listA, const std::string& listB,
                 int sizeA) {
    if (!rc.ourPlayer) return -1;
    sf::Vec3 p = rc.ourPlayer->node()->position();
    if (int i = PointIndex(listA, p); i >= 0) return i;
    if (int i = PointIndex(listB, p); i >= 0) return sizeA + i;
    return -1;
}

// A planted bomb as every client makes it: local, with the bomb's fixed identity.
sf::Node* PlantBomb(sf::Context& context) {
    sf::ContextScope scope(context);
    sf::Node* bomb = context.world.CreateNode("C4n(Clone)");
    bomb->AddComponent<sf::NetworkIdentity>()->SetFixedId(net::PlantedBombViewId);
    return bomb;
}

}  // namespace

TEST(Spawn, PointRulesPerMode) {
    struct Case {
        const char* name;
        const char* mode;
        PointCounts points;
        std::set<int> expected;  // exactly the indexes used over the trials; empty: no spawn
    };
    const Case cases[] = {
        {"TDM one point", net::ModeTdm, {1, 1, 0, 0}, {0}},
        {"TDM two points: both", net::ModeTdm, {2, 2, 0, 0}, {0, 1}},
        {"TDM every point", net::ModeTdm, {4, 4, 0, 0}, {0, 1, 2, 3}},
        {"TDM no point", net::ModeTdm, {0, 3, 0, 0}, {}},
        {"FFA every point", net::ModeFfa, {3, 3, 0, 0}, {0, 1, 2, 3, 4, 5}},
        {"FFA two points", net::ModeFfa, {1, 1, 0, 0}, {0, 1}},
        {"FFA one point of team B", net::ModeFfa, {0, 1, 0, 0}, {0}},
        {"FFA no point", net::ModeFfa, {0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchFixture f(1, c.mode, c.points);
        ASSERT_TRUE(f.ok());
        sf::ContextScope scope(f.net[0]);
        RoomController& rc = f.rc(0);
        std::set<int> used;
        for (uint64_t seed = 1; seed <= 60; ++seed) {
            f.net[0].random.Seed(seed);
            rc.SpawnPlayer(1);
            used.insert(SpawnedIndex(rc, "TeamASpawn", "TeamBSpawn", c.points.teamASpawn));
            if (rc.ourPlayer) f.client(0).NetworkDestroy(rc.ourPlayer->node());
            rc.ourPlayer.Reset();
            f.net.Step();
        }
        if (c.expected.empty()) {
            EXPECT_EQ(used, std::set<int>{-1});
            EXPECT_TRUE(f.net[0].world.Find("WelcomeCamera"));  // still on the overview
        } else {
            EXPECT_EQ(used, c.expected);
        }
    }
}

TEST(Spawn, FreeForAllDrawsEveryPointAlike) {
    MatchFixture f(1, net::ModeFfa, {3, 3, 0, 0});
    ASSERT_TRUE(f.ok());
    sf::ContextScope scope(f.net[0]);
    RoomController& rc = f.rc(0);
    int counts[6] = {};
    f.net[0].random.Seed(99);
    for (int trial = 0; trial < 600; ++trial) {
        rc.SpawnPlayer(1);  // destroys its previous object itself
        int i = SpawnedIndex(rc, "TeamASpawn", "TeamBSpawn", 3);
        ASSERT_GE(i, 0);
        ++counts[i];
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(counts[i] / 600.0, 1 / 6.0, 0.06) << "point " << i;
}

TEST(Spawn, BombModePointsAreUsedOncePerRoundThenReused) {
    MatchFixture f(1, net::ModeNormal, {0, 0, 3, 3});
    ASSERT_TRUE(f.ok());
    sf::ContextScope scope(f.net[0]);
    RoomController& rc = f.rc(0);
    std::set<int> firstThree;
    for (int i = 0; i < 3; ++i) {
        rc.SpawnPlayer(2);
        firstThree.insert(SpawnedIndex(rc, "TeamBNormal", "none", 0));
        f.net.Step();
    }
    EXPECT_EQ(firstThree, (std::set<int>{0, 1, 2}));
    EXPECT_TRUE(rc.spawnB.empty());
    // A fourth spawn in the same round still gets a point of the full list.
    rc.SpawnPlayer(2);
    EXPECT_GE(SpawnedIndex(rc, "TeamBNormal", "none", 0), 0);
    EXPECT_EQ(rc.teamBNormalPoints.size(), 3u);
    // Only one object of ours exists: each bomb-mode spawn removes the previous one.
    f.net.Step(2);
    int ours = 0;
    for (auto* id : f.net[0].world.FindComponents<sf::NetworkIdentity>())
        if (id->isMine() && id->node()->GetComponent<PlayerNetwork>()) ++ours;
    EXPECT_EQ(ours, 1);
}

TEST(Spawn, AMidRoundBombModeRespawnKeepsTheRoundAndResetsOnlyThePlayersOwnFlags) {
    MatchFixture f(1, net::ModeNormal, {0, 0, 2, 2});
    ASSERT_TRUE(f.ok());
    sf::ContextScope scope(f.net[0]);
    GameSettings& gs = GameSettings::Get();
    gs.C4on = gs.TimeOff = true;
    gs.WinTeam = "Counter";
    gs.mobileFiring = gs.AnimOn = gs.C4CreateUI = true;
    f.rc(0).CashOn = true;
    sf::Node* bomb = PlantBomb(f.net[0]);
    f.rc(0).SpawnPlayer(1);
    // The planted bomb and the round's state stay for the rest of the round.
    EXPECT_TRUE(bomb->alive());
    EXPECT_TRUE(gs.C4on && gs.TimeOff);
    EXPECT_EQ(gs.WinTeam, "Counter");
    EXPECT_TRUE(f.rc(0).CashOn);
    // What belongs to the player's last life does not.
    EXPECT_FALSE(gs.mobileFiring || gs.AnimOn || gs.C4CreateUI);
    EXPECT_FALSE(gs.MoveOn);  // until the player object allows it
    EXPECT_EQ(f.rc(0).timeToPurchase, 14);
    EXPECT_EQ(f.rc(0).timeToShield, 5);
}

TEST(Spawn, TeamDeathmatchRespawnLeavesOneObjectPerPlayer) {
    MatchFixture f(2, net::ModeTdm, {2, 2, 0, 0});
    ASSERT_TRUE(f.ok());
    for (int life = 0; life < 3; ++life) {
        sf::ContextScope scope(f.net[0]);
        f.rc(0).SpawnPlayer(1);
        f.net.Step(3);
    }
    for (int i = 0; i < 2; ++i) {
        int copies = 0;
        for (PlayerNetwork* pn : f.net[i].world.FindComponents<PlayerNetwork>())
            if (pn->node()->GetComponent<sf::NetworkIdentity>()->ownerNumber() ==
                f.client(0).localNumber())
                ++copies;
        EXPECT_EQ(copies, 1) << "client " << i;
    }
}

TEST(Spawn, BotsMoveToUnusedBombModePoints) {
    MatchFixture f(1, net::ModeNormal, {0, 0, 4, 4});
    ASSERT_TRUE(f.ok());
    sf::Context& ctx = f.net[0];
    for (const char* name : {"BotAi", "BotAiTr"})
        ctx.templates.Register(name, [name](sf::Context& c) {
            sf::Node* n = c.world.CreateNode(name);
            n->AddComponent<BotAi>();
            return n;
        });
    sf::ContextScope scope(ctx);
    RoomController& rc = f.rc(0);
    sf::Node* somewhere = ctx.world.CreateNode("somewhere");
    rc.SpawnBot(somewhere, 1);
    rc.SpawnBot(somewhere, 2);
    rc.SpawnBot(somewhere, 2);
    rc.SpawnBot(somewhere, 3);  // no such team: nothing
    ASSERT_EQ(rc.teamABots.size(), 1u);
    ASSERT_EQ(rc.teamBBots.size(), 2u);
    EXPECT_TRUE(rc.teamBBots[0]->isMine);
    EXPECT_EQ(rc.teamBBots[0]->team, 2);
    for (auto& bot : rc.teamBBots)
        bot->health = 0;

    // Joining fills the game up to six with bots of the master's own; then a spawn places
    // them all.
    f.SetPlayer(0, {{net::Team, 1}});
    ASSERT_EQ(rc.teamABots.size() + rc.teamBBots.size(), 5u);
    rc.SpawnPlayer(1);
    std::set<int> usedA{PointIndex("TeamANormal", rc.ourPlayer->node()->position())};
    for (auto& bot : rc.teamABots)
        usedA.insert(PointIndex("TeamANormal", bot->node()->position()));
    EXPECT_EQ(usedA.size(), rc.teamABots.size() + 1);  // player and bots on different points
    EXPECT_EQ(usedA.count(-1), 0u);
    std::set<int> usedB;
    for (auto& bot : rc.teamBBots) {
        usedB.insert(PointIndex("TeamBNormal", bot->node()->position()));
        EXPECT_EQ(bot->health, 100);
    }
    EXPECT_EQ(usedB.size(), rc.teamBBots.size());
    EXPECT_EQ(usedB.count(-1), 0u);
    EXPECT_EQ(rc.spawnA.size(), 4 - usedA.size());
    EXPECT_EQ(rc.spawnB.size(), 4 - usedB.size());
    EXPECT_EQ(rc.FollowCamAll.size(), 5u);
}

TEST(Spawn, NewBombRoundRefillsPointsAndResetsFlagsOnEveryClient) {
    MatchFixture f(2, net::ModeNormal, {0, 0, 3, 3});
    ASSERT_TRUE(f.ok());
    // P1 (not the master) plays; the master spectates.
    {
        sf::ContextScope scope(f.net[1]);
        f.rc(1).PrepareRespawn(1, true);
    }
    f.net.StepSeconds(1);
    ASSERT_TRUE(f.rc(1).ourPlayer);
    EXPECT_EQ(f.rc(1).spawnA.size(), 2u);
    {
        sf::ContextScope scope(f.net[0]);
        GameSettings::Get().TimeOff = true;  // the master decided the round
        f.client(0).SetRoomProperties({{net::GameStatus, 1}});
    }
    f.net.Step(6);
    sf::Ref<sf::Node> bombs[2];
    for (int i = 0; i < 2; ++i) {
        sf::ContextScope scope(f.net[i]);
        GameSettings::Get().TimeOff = GameSettings::Get().C4on = true;
        GameSettings::Get().WinTeam = "Counter";
        bombs[i] = PlantBomb(f.net[i]);
    }
    {
        sf::ContextScope scope(f.net[1]);
        f.rc(1).spawnA.clear();
    }
    {
        sf::ContextScope scope(f.net[0]);
        f.client(0).SetRoomProperties({{net::GameStatus, 0}});
    }
    f.net.Step(6);
    for (int i = 0; i < 2; ++i) {
        sf::ContextScope scope(f.net[i]);
        EXPECT_FALSE(GameSettings::Get().TimeOff || GameSettings::Get().C4on) << "client " << i;
        EXPECT_EQ(GameSettings::Get().WinTeam, "") << "client " << i;
        EXPECT_FALSE(bombs[i]) << "client " << i;
        EXPECT_EQ(f.rc(i).previousGameStatus, 0);
    }
    // The spectating master kept all points; the player respawned on one of the refilled.
    EXPECT_EQ(f.rc(0).spawnA.size(), 3u);
    EXPECT_EQ(f.rc(1).spawnA.size(), 2u);
    EXPECT_TRUE(f.rc(1).ourPlayer);
}
