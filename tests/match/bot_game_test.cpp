// A bomb game of one player against bots: the master fills it to six (and nobody else does),
// a second player in a team sends the bots away, elimination counts the bots, and a draw
// brings the player and the bots back for the next round.
#include <gtest/gtest.h>

#include "bots/BotAi.h"
#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "tests/match/MatchFixture.h"

using matchtest::MatchFixture;

namespace {

int Bots(const RoomController& rc, int team) {
    int n = 0;
    for (const auto& bot : team == 1 ? rc.teamABots : rc.teamBBots)
        if (bot) ++n;
    return n;
}

}  // namespace

TEST(BotGame, TheMasterFillsUpToSixWithBotsAndASecondPlayerSendsThemAway) {
    struct Case {
        int masterTeam;
        int botsA, botsB;
    };
    // The player's side gets bots until both sides are equal.
    const Case cases[] = {{1, 2, 3}, {2, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.masterTeam);
        MatchFixture f(2, net::ModeNormal);
        ASSERT_TRUE(f.ok());
        f.Join(0, c.masterTeam);
        f.net.StepSeconds(1);
        EXPECT_EQ(Bots(f.rc(0), 1), c.botsA);
        EXPECT_EQ(Bots(f.rc(0), 2), c.botsB);
        // The spectator's client makes none of its own: it sees the master's.
        EXPECT_TRUE(f.rc(1).teamABots.empty() && f.rc(1).teamBBots.empty());
        EXPECT_EQ(f.net[1].world.FindComponents<BotAi>().size(), 5u);

        f.Join(1, 3 - c.masterTeam);
        f.net.Step(6);
        EXPECT_EQ(Bots(f.rc(0), 1) + Bots(f.rc(0), 2), 0);
        EXPECT_TRUE(f.net[1].world.FindComponents<BotAi>().empty());
    }
}

TEST(BotGame, EliminationCountsTheBotsAndADrawStartsTheNextRoundForEverybody) {
    MatchFixture f(1, net::ModeNormal);
    ASSERT_TRUE(f.ok());
    f.Join(0, 1);
    f.net.StepSeconds(1);
    f.SetAlive(0);
    RoomController& rc = f.rc(0);
    ASSERT_EQ(rc.teamABots.size() + rc.teamBBots.size(), 5u);

    // Team B's bots all down: team A wins.
    for (auto& bot : rc.teamBBots)
        bot->health = 0;
    ASSERT_TRUE(f.StepUntilFor([&] { return rc.currentGameStatus == StatusTeamAWon; }, 4));
    ASSERT_TRUE(f.StepUntilFor([&] { return rc.currentGameStatus == 0; }, 6));
    f.net.Step(3);
    for (auto& bot : rc.teamBBots)
        EXPECT_EQ(bot->health, 100);  // back for the new round

    // Everybody down: a draw. No status changes, yet after the delay the round starts over.
    f.SetAlive(0);
    sf::Node* before = rc.ourPlayer ? rc.ourPlayer->node() : nullptr;
    f.Kill(0);
    {
        sf::ContextScope scope(f.net[0]);
        rc.ourPlayer->playerKilled = true;
    }
    for (auto* list : {&rc.teamABots, &rc.teamBBots})
        for (auto& bot : *list)
            bot->health = 0;
    f.net.Step(2);
    sf::ContextScope scope(f.net[0]);
    EXPECT_TRUE(GameSettings::Get().TimeOff);
    f.net.StepSeconds(3 + 4.75f + 0.2f);
    EXPECT_EQ(rc.currentGameStatus, 0);
    EXPECT_FALSE(GameSettings::Get().TimeOff);
    ASSERT_TRUE(rc.ourPlayer);
    EXPECT_NE(rc.ourPlayer->node(), before);
    for (auto* list : {&rc.teamABots, &rc.teamBBots})
        for (auto& bot : *list)
            EXPECT_EQ(bot->health, 100);
    EXPECT_FALSE(rc.roundTimeString.empty());  // the clock runs again
}
