// Team and free-for-all matches: who wins when the clock runs out, the free-for-all kill limit
// with its first seconds and a room without a limit, the winner's bonus, and the pause after
// which scores and kills start again and everybody respawns.
#include <gtest/gtest.h>

#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "tests/match/MatchFixture.h"

using matchtest::MatchFixture;

namespace {

void SetRoom(MatchFixture& f, const sf::ValueTable& changes) {
    {
        sf::ContextScope scope(f.net[0]);
        f.client(0).SetRoomProperties(changes);
    }
    f.net.Step(6);
}

}  // namespace

TEST(MatchModes, TeamMatchAtTimeUpGoesToTheTeamWithMoreKillsAndLevelIsADraw) {
    struct Case {
        int killsA, killsB, status;
    };
    const Case cases[] = {
        {5, 3, StatusTeamAWon}, {2, 4, StatusTeamBWon}, {3, 3, StatusDrawOrFfaOver}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.killsA << ":" << c.killsB);
        MatchFixture f(2, net::ModeTdm, {}, {{net::RoundDuration, 20.0f}});
        ASSERT_TRUE(f.ok());
        f.Join(0, 1);
        f.Join(1, 2);
        SetRoom(f, {{net::TeamAScore, c.killsA}, {net::TeamBScore, c.killsB}});
        ASSERT_TRUE(f.StepUntilFor([&] { return f.rc(1).currentGameStatus != 0; }, 25));
        EXPECT_EQ(f.rc(0).currentGameStatus, c.status);
        EXPECT_EQ(f.rc(1).currentGameStatus, c.status);
        EXPECT_NEAR(f.RoundSeconds(0), 0, 0.2);  // the pause counts from the result
    }
}

TEST(MatchModes, AfterThePauseANewMatchStartsWithScoresAndKillsAtZero) {
    MatchFixture f(2, net::ModeTdm, {}, {{net::RoundDuration, 20.0f}});
    ASSERT_TRUE(f.ok());
    f.Join(0, 1);
    f.Join(1, 2);
    f.net.StepSeconds(7);
    ASSERT_TRUE(f.rc(1).ourPlayer);
    f.SetPlayer(1, {{net::Kills, 4}, {net::Deaths, 1}});
    SetRoom(f, {{net::TeamBScore, 4}});
    ASSERT_TRUE(f.StepUntilFor([&] { return f.rc(1).currentGameStatus == StatusTeamBWon; }, 20));
    // The result shows, the clock text is gone for the pause.
    f.net.StepSeconds(2);
    EXPECT_EQ(f.rc(0).roundTimeString, "");
    EXPECT_EQ(f.rc(1).currentGameStatus, StatusTeamBWon);
    double decided = f.net.now() - 2;
    ASSERT_TRUE(f.StepUntilFor([&] { return f.rc(1).currentGameStatus == 0; }, 6));
    EXPECT_NEAR(f.net.now() - decided, 4, 0.3);  // the pause ends under a second left
    f.net.Step(6);
    EXPECT_EQ(props::IntOr(f.client(1).roomProperties(), net::TeamBScore, -1), 0);
    EXPECT_EQ(props::IntOr(f.local(1).properties, net::Kills, -1), 0);
    EXPECT_EQ(props::IntOr(f.local(1).properties, net::Deaths, -1), 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(f.rc(i).ourPlayer) << i;
        EXPECT_GT(f.rc(i).currentRoundTime, 19) << i;
    }
}

TEST(MatchModes, FreeForAllKillLimitCountsAfterFifteenSecondsAndOnlyWhenTheRoomHasOne) {
    struct Case {
        const char* name;
        sf::ValueTable extra;
        bool ends;
    };
    const Case cases[] = {
        {"limit 3", {{net::KillLimit, 3}}, true},
        {"no limit", {}, false},
        {"limit 0", {{net::KillLimit, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sf::ValueTable extra = c.extra;
        extra[net::RoundDuration] = 900.0f;
        MatchFixture f(2, net::ModeFfa, {}, extra);
        ASSERT_TRUE(f.ok());
        f.Join(0, 1);
        f.Join(1, 1);
        // Reaching the limit in the first 15 s ends nothing.
        f.SetPlayer(1, {{net::Kills, 3}});
        EXPECT_EQ(f.rc(0).currentGameStatus, 0);
        ASSERT_TRUE(f.StepUntilFor([&] { return f.RoundSeconds(0) > 15.5; }, 20));
        EXPECT_EQ(f.rc(0).currentGameStatus, 0);
        // The next change of anybody's properties applies the limit.
        f.SetPlayer(0, {{net::Kills, 1}});
        f.net.Step(3);
        EXPECT_EQ(f.rc(1).currentGameStatus, c.ends ? StatusDrawOrFfaOver : 0);
        if (!c.ends) continue;
        ASSERT_TRUE(f.rc(1).winningPlayer);
        EXPECT_EQ(f.rc(1).winningPlayer->number, f.local(1).number);
        // The winner's 500 arrive 0.35 s after the result, on the winner's client only.
        EXPECT_EQ(f.rc(1).GetCash(), 0);
        f.net.StepSeconds(0.4f);
        EXPECT_EQ(f.rc(1).GetCash(), 500);
        EXPECT_EQ(f.rc(1).scoreToAddTmp, "500");
        EXPECT_EQ(f.rc(0).GetCash(), 0);
    }
}
