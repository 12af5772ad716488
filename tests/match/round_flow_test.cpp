// Bomb rounds from start to restart on two or three clients with the relay's clock driven by
// the test: the clock and its text, the clock's end, a planted bomb freezing it, elimination
// and its first-round grace, the round score and the round-win bonus, the end of a match and
// the carrier repair.
#include <gtest/gtest.h>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "tests/match/MatchFixture.h"

using matchtest::MatchFixture;

namespace {

const sf::ValueTable& Room(MatchFixture& f) {
    return f.client(0).roomProperties();
}

int RoomInt(MatchFixture& f, const char* key) {
    return props::IntOr(Room(f), key, -100);
}

// What each end of a round sets on every client: the bomb's explosion or defuse.
void SetOnEveryClient(MatchFixture& f, const std::function<void(GameSettings&)>& set) {
    f.ForEach([&](int) { set(GameSettings::Get()); });
}

}  // namespace

TEST(RoundFlow, TheClockReadsMinutesAndSecondsAndItsEndWinsTheRoundForTeamA) {
    MatchFixture f(2, net::ModeNormal);
    ASSERT_TRUE(f.ok());
    // The text rounds the remaining time up, the same on both clients.
    struct Moment {
        double at;
        const char* text;
    };
    const Moment moments[] = {
        {0.5, "04:00"}, {1.05, "03:59"}, {59.5, "03:01"}, {60.05, "03:00"}, {61.05, "02:59"}};
    for (const Moment& m : moments) {
        ASSERT_TRUE(f.StepUntilFor([&] { return f.RoundSeconds(0) >= m.at; }, 70));
        f.net.Step();
        EXPECT_EQ(f.rc(0).roundTimeString, m.text) << m.at;
        EXPECT_EQ(f.rc(1).roundTimeString, m.text) << m.at;
    }
    f.StartBombRound({1, 2});

    // With nobody dead the clock runs out: team A wins about a second after it shows 00:01.
    double reference = f.rc(0).referenceTime;
    double decidedAt[2] = {-1, -1};
    ASSERT_TRUE(f.StepUntilFor(
        [&] {
            for (int i = 0; i < 2; ++i)
                if (decidedAt[i] < 0 && f.rc(i).currentGameStatus == StatusTeamAWon)
                    decidedAt[i] = f.client(i).serverTime() - reference;
            return decidedAt[0] >= 0 && decidedAt[1] >= 0;
        },
        250));
    for (double at : decidedAt)
        EXPECT_NEAR(at, 240, 0.25);
    EXPECT_EQ(RoomInt(f, net::TeamANormalScore), 1);
    EXPECT_EQ(RoomInt(f, net::TeamBNormalScore), 0);
    f.ForEach([&](int) { EXPECT_EQ(GameSettings::Get().WinTeam, "Counter"); });

    // 4.75 s later the next round runs with a full clock on both.
    ASSERT_TRUE(f.StepUntilFor(
        [&] { return f.rc(0).currentGameStatus == 0 && f.rc(1).currentGameStatus == 0; }, 6));
    f.net.Step(3);
    for (int i = 0; i < 2; ++i) {
        EXPECT_GT(f.rc(i).currentRoundTime, 230) << i;
        EXPECT_TRUE(f.rc(i).ourPlayer) << i;
    }
    EXPECT_EQ(RoomInt(f, net::TeamANormalScore), 1);  // raised once
}

TEST(RoundFlow, APlantedBombStopsTheClockAndItsExplosionWinsForTeamB) {
    MatchFixture f(2, net::ModeNormal);
    ASSERT_TRUE(f.ok());
    f.StartBombRound({1, 2});
    f.net.StepSeconds(10);
    SetOnEveryClient(f, [](GameSettings& gs) { gs.C4on = true; });
    f.net.Step(2);
    std::string frozen = f.rc(0).roundTimeString;
    // Well past the round's end: nothing is decided while the bomb ticks.
    f.net.StepSeconds(240);
    EXPECT_EQ(f.rc(0).roundTimeString, frozen);
    EXPECT_EQ(f.rc(0).currentGameStatus, 0);
    EXPECT_EQ(f.rc(1).currentGameStatus, 0);

    SetOnEveryClient(f, [](GameSettings& gs) {
        gs.C4on = false;
        gs.WinTeam = "Terorist";
    });
    ASSERT_TRUE(f.StepUntilFor([&] { return f.rc(1).currentGameStatus == StatusTeamBWon; }, 4));
    EXPECT_EQ(RoomInt(f, net::TeamBNormalScore), 1);
    // The round-win bonus went to team B's player only.
    EXPECT_EQ(f.rc(1).GetCash(), 250);
    EXPECT_EQ(f.rc(0).GetCash(), 0);
}

TEST(RoundFlow, EliminationEndsTheRoundExceptWhileTheBombTicksOrInTheFirstSeconds) {
    MatchFixture f(3, net::ModeNormal);
    ASSERT_TRUE(f.ok());
    f.StartBombRound({1, 2, 2});
    ASSERT_LT(f.RoundSeconds(0), 7);
    // Within the first seven seconds of a match team B may all fall and play on.
    f.Kill(1);
    f.Kill(2);
    f.net.Step(10);
    EXPECT_EQ(f.rc(0).currentGameStatus, 0);
    f.ForEach([](int) { EXPECT_FALSE(GameSettings::Get().TimeOff); });

    // Past the grace, with the bomb planted, team A must defuse: no round end.
    SetOnEveryClient(f, [](GameSettings& gs) { gs.C4on = true; });
    f.net.StepSeconds(10);
    f.Kill(1);
    EXPECT_GT(f.RoundSeconds(0), 8);
    EXPECT_EQ(f.rc(0).currentGameStatus, 0);

    // Without the bomb the next change ends it: team A wins 3 s later.
    SetOnEveryClient(f, [](GameSettings& gs) { gs.C4on = false; });
    double killedAt = f.net.now();
    f.Kill(2);
    ASSERT_TRUE(f.StepUntilFor([&] { return f.rc(2).currentGameStatus == StatusTeamAWon; }, 5));
    EXPECT_NEAR(f.net.now() - killedAt, 3, 0.2);
    EXPECT_EQ(RoomInt(f, net::TeamANormalScore), 1);
}

TEST(RoundFlow, TheRoundWinBonusIsPaidOnceAndNotForTheRoundThatEndsTheMatch) {
    struct Case {
        const char* name;
        int roundsBefore;   // team A's round wins before this round
        bool defused;       // a defuse rather than an elimination
        int expectedBonus;  // paid to team A's player
    };
    const Case cases[] = {
        {"elimination", 0, false, 250},
        // The raised score arrives before the winner is named: 12 pays nothing.
        {"elimination to 12", 11, false, 0},
        // A defuse names the winner at once, before the score is raised.
        {"defuse to 12", 11, true, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchFixture f(2, net::ModeNormal);
        ASSERT_TRUE(f.ok());
        f.StartBombRound({1, 2});
        {
            sf::ContextScope scope(f.net[0]);
            f.client(0).SetRoomProperties({{net::TeamANormalScore, c.roundsBefore}});
        }
        ASSERT_TRUE(f.StepUntilFor([&] { return f.RoundSeconds(0) > 8; }, 5));
        if (c.defused)
            SetOnEveryClient(f, [](GameSettings& gs) { gs.WinTeam = "Counter"; });
        else
            f.Kill(1);
        ASSERT_TRUE(f.StepUntilFor([&] { return f.rc(1).currentGameStatus == 1; }, 5));
        f.net.StepSeconds(1);
        EXPECT_EQ(RoomInt(f, net::TeamANormalScore), c.roundsBefore + 1);
        EXPECT_EQ(f.rc(0).GetCash(), c.expectedBonus);
        EXPECT_EQ(f.rc(1).GetCash(), 0);
    }
}

TEST(RoundFlow, AMatchOverResetsScoresKillsAndTheCarrierFromTheMasterAlone) {
    MatchFixture f(3, net::ModeNormal);
    ASSERT_TRUE(f.ok());
    f.StartBombRound({1, 2, 2});
    f.SetPlayer(0, {{net::Kills, 7}, {net::Deaths, 2}});
    {
        sf::ContextScope scope(f.net[0]);
        f.client(0).SetRoomProperties(
            {{net::TeamANormalScore, 11}, {net::TeamAScore, 30}, {net::TeamBScore, 20}});
    }
    ASSERT_TRUE(f.StepUntilFor([&] { return f.RoundSeconds(0) > 8; }, 5));
    // Watch who writes the carrier once the new match begins.
    struct CarrierWrites : sf::NetworkListener {
        int seen = 0;
        void OnRoomPropertiesChanged(const sf::ValueTable& c) override {
            if (c.count(net::C4Who)) ++seen;
        }
    } writes;
    f.client(1).AddListener(&writes);
    f.Kill(1);
    f.Kill(2);
    ASSERT_TRUE(f.StepUntilFor([&] { return f.rc(2).currentGameStatus == 1; }, 5));
    ASSERT_TRUE(f.StepUntilFor([&] { return f.rc(2).currentGameStatus == 0; }, 6));
    f.net.Step(10);
    f.client(1).RemoveListener(&writes);
    for (const char* key :
         {net::TeamANormalScore, net::TeamBNormalScore, net::TeamAScore, net::TeamBScore})
        EXPECT_EQ(RoomInt(f, key), 0) << key;
    EXPECT_EQ(props::IntOr(f.local(0).properties, net::Kills, -1), 0);
    EXPECT_EQ(props::IntOr(f.local(0).properties, net::Deaths, -1), 0);
    // The restart's carrier and the new match's: both from the master, both of team B.
    EXPECT_EQ(writes.seen, 2);
    std::string carrier = props::StringOr(Room(f), net::C4Who, "");
    EXPECT_TRUE(carrier == f.local(1).nickname || carrier == f.local(2).nickname) << carrier;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.rc(i).C4WHO, carrier) << i;
    // The points start afresh with the new match; each client took one for its player.
    EXPECT_EQ(f.rc(0).spawnA.size(), 3u);
    EXPECT_EQ(f.rc(1).spawnB.size(), 3u);
}

TEST(RoundFlow, TheMasterRepairsACarrierWhoIsNoLongerInTeamB) {
    MatchFixture f(3, net::ModeNormal);
    ASSERT_TRUE(f.ok());
    f.StartBombRound({1, 2, 2});
    f.net.Step(5);
    std::string carrier = f.rc(0).C4WHO;
    ASSERT_FALSE(carrier.empty());
    int carrierDevice = carrier == f.local(1).nickname ? 1 : 2;
    int other = 3 - carrierDevice;
    // The carrier changes sides: the bomb goes to the one left in team B.
    f.SetPlayer(carrierDevice, {{net::Team, 1}});
    f.net.Step(5);
    EXPECT_EQ(f.rc(0).C4WHO, f.local(other).nickname);
    EXPECT_EQ(f.rc(carrierDevice).C4WHO, f.local(other).nickname);
}

TEST(RoundFlow, EveryClientKnowsTheWinnerWhenTheMasterHasNoPlayerObject) {
    // The master only watches; team A's player is paid for the round all the same.
    MatchFixture f(3, net::ModeNormal);
    ASSERT_TRUE(f.ok());
    f.Join(1, 1);
    f.Join(2, 2);
    f.net.StepSeconds(6);
    f.SetAlive(1);
    f.SetAlive(2);
    ASSERT_FALSE(f.rc(0).ourPlayer);
    ASSERT_TRUE(f.StepUntilFor([&] { return f.RoundSeconds(0) > 8; }, 5));
    f.Kill(2);
    ASSERT_TRUE(f.StepUntilFor([&] { return f.rc(1).currentGameStatus == StatusTeamAWon; }, 5));
    f.net.Step(3);
    f.ForEach([](int) { EXPECT_EQ(GameSettings::Get().WinTeam, "Counter"); });
    EXPECT_EQ(f.rc(1).GetCash(), 250);
    EXPECT_EQ(f.rc(2).GetCash(), 0);
}

TEST(RoundFlow, TheNextRoundIsNotDecidedByTheLastRoundsDead) {
    MatchFixture f(2, net::ModeNormal);
    ASSERT_TRUE(f.ok());
    f.StartBombRound({1, 2});
    ASSERT_TRUE(f.StepUntilFor([&] { return f.RoundSeconds(0) > 8; }, 5));
    f.Kill(1);
    ASSERT_TRUE(f.StepUntilFor([&] { return f.rc(1).currentGameStatus == 1; }, 5));
    ASSERT_TRUE(f.StepUntilFor([&] { return f.rc(1).currentGameStatus == 0; }, 6));
    // Both players spawn afresh; the round runs on.
    f.net.StepSeconds(10);
    EXPECT_EQ(f.rc(0).currentGameStatus, 0);
    EXPECT_EQ(props::IntOr(Room(f), net::TeamANormalScore, -1), 1);
    EXPECT_EQ(props::IntOr(f.local(1).properties, net::PlayerHP, -1), 100);
}

TEST(RoundFlow, JoiningTheSideWithNobodyAliveEndsTheRoundForTheOtherSide) {
    // Team B is empty; a spectator taking it counts as dead until spawned.
    MatchFixture f(2, net::ModeNormal);
    ASSERT_TRUE(f.ok());
    f.Join(0, 1);
    f.net.StepSeconds(1);
    f.SetAlive(0);
    ASSERT_TRUE(f.StepUntilFor([&] { return f.RoundSeconds(0) > 8; }, 10));
    ASSERT_EQ(f.rc(0).currentGameStatus, 0);
    f.Join(1, 2);
    ASSERT_TRUE(f.StepUntilFor([&] { return f.rc(1).currentGameStatus == StatusTeamAWon; }, 4));
    EXPECT_EQ(RoomInt(f, net::TeamANormalScore), 1);
}
