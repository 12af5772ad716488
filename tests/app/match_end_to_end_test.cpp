// Whole matches of autopilot games on the loopback relay, each game started as `sitefall
// --autopilot` starts it and read back through its exit summary: "TDM" and "FFA" play to
// their ends on every client alike, a second human joining a bomb game against bots sends the
// bots away and the two play rounds on, and with 10 % loss and 100 ms latency every client
// ends with the same scores.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/EndTogether.h"
#include "app/GameSession.h"
#include "bots/BotAi.h"
#include "platform/engine/Context.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "tests/harness/NetHarness.h"

namespace sf::test {
namespace {

struct Human {
    const char* name;
    int team;
};

class MatchEndToEnd : public ::testing::Test {
protected:
    // One game from the menu: it taps Play and quick play, and the autopilot plays the match.
    void PlayFromTheMenu(const char* name) {
        fromMenu_ = true;
        Play("", "", {{name, 0}});
    }
    // The games join the room "E2E" of `mode` on `map`, one per human, autopilots on.
    void Play(const std::string& mode, const std::string& map, const std::vector<Human>& humans,
              const LinkConditions& link = {}) {
        mode_ = mode;
        map_ = map;
        for (size_t i = 0; i < humans.size(); ++i)
            sessions_.push_back(std::make_unique<app::GameSession>());
        humans_ = humans;
        net = std::make_unique<NetHarness>(static_cast<int>(humans.size()), NetMode::Loopback,
                                           [this](Context& c, int i) { Begin(c, i); });
        net->loopback()->SetConditions(link);
    }
    // One more game joins (a second human).
    void Join(const Human& human) {
        sessions_.push_back(std::make_unique<app::GameSession>());
        humans_.push_back(human);
        Context& c = net->Add();
        ContextScope scope(c);
        Begin(c, net->size() - 1);
    }

    app::MatchSummary Summary(int i) {
        ContextScope scope((*net)[i]);
        return sessions_[static_cast<size_t>(i)]->Summary((*net)[i]);
    }
    int Bots(int i) {
        ContextScope scope((*net)[i]);
        return static_cast<int>((*net)[i].world.Components<BotAi>().size());
    }
    bool AllSpawned() {
        for (int i = 0; i < net->size(); ++i) {
            app::MatchSummary s = Summary(i);
            if (!s.spawned || static_cast<int>(s.players.size()) != net->size()) return false;
        }
        return true;
    }
    // Steps until every game has seen the match decided (a status other than 0) and keeps
    // what each saw in the frame it first saw it.
    std::vector<app::MatchSummary> StepToTheEnd(float seconds) {
        std::vector<std::optional<app::MatchSummary>> ends(static_cast<size_t>(net->size()));
        net->StepUntil(
            [&] {
                bool all = true;
                for (int i = 0; i < net->size(); ++i) {
                    auto& end = ends[static_cast<size_t>(i)];
                    if (!end) {
                        app::MatchSummary s = Summary(i);
                        if (s.match && s.match->status != 0) end = s;
                    }
                    all = all && end;
                }
                return all;
            },
            static_cast<int>(seconds * 60));
        std::vector<app::MatchSummary> seen;
        for (auto& end : ends) {
            EXPECT_TRUE(end) << "a game never saw the match end";
            if (end) seen.push_back(*end);
        }
        return seen;
    }
    // The games from `first` on end their runs as counted runs do, and say how.
    std::vector<app::MatchSummary> EndTogetherNow(int first = 0) {
        std::vector<EndTogether*> ends;
        for (int i = first; i < net->size(); ++i) {
            ContextScope scope((*net)[i]);
            ends.push_back(AddEndTogether((*net)[i]));
            ends.back()->Begin();
            // A frame apart, as separate games would.
            net->Step();
        }
        EXPECT_TRUE(net->StepUntil(
            [&] {
                for (EndTogether* end : ends)
                    if (!end->finished()) return false;
                return true;
            },
            60 * 30));
        std::vector<app::MatchSummary> seen;
        for (int i = first; i < net->size(); ++i) {
            seen.push_back(Summary(i));
            EXPECT_EQ(ends[static_cast<size_t>(i - first)]->outcome(), "together") << i;
        }
        return seen;
    }

    const char* Name(int i) const { return humans_[static_cast<size_t>(i)].name; }
    // The first line of game i's log that holds `text`, or "".
    std::string FirstLine(int i, const std::string& text) {
        for (const sf::LogLine& line : (*net)[i].log.lines())
            if (line.text.find(text) != std::string::npos) return line.text;
        return "";
    }
    // Drops game i's link for good, as a lost network would.
    void CutOff(int i) {
        net->loopback()->SetRefuseConnections(true);
        net->loopback()->CutPeer(LoopbackNetwork::PeerOf(*net->client(i).transport()));
    }

    // Every game tells the same team scores and round wins. With `killScores` ("TDM") the
    // team scores are the kills of each team's players.
    static void ExpectTheSameScores(const std::vector<app::MatchSummary>& seen,
                                    bool killScores = true) {
        ASSERT_FALSE(seen.empty());
        ASSERT_TRUE(seen[0].match);
        int kills[3] = {0, 0, 0};
        for (const app::MatchSummary& s : seen) {
            ASSERT_TRUE(s.match) << s.ToJson();
            EXPECT_EQ(s.match->scoreA, seen[0].match->scoreA) << s.ToJson();
            EXPECT_EQ(s.match->scoreB, seen[0].match->scoreB) << s.ToJson();
            EXPECT_EQ(s.match->roundsA, seen[0].match->roundsA) << s.ToJson();
            EXPECT_EQ(s.match->roundsB, seen[0].match->roundsB) << s.ToJson();
            if (s.team == 1 || s.team == 2) kills[s.team] += s.kills;
        }
        if (!killScores) return;
        EXPECT_EQ(seen[0].match->scoreA, kills[1]);
        EXPECT_EQ(seen[0].match->scoreB, kills[2]);
    }

    std::unique_ptr<NetHarness> net;

private:
    void Begin(Context& c, int i) {
        c.log.SetEcho(false);
        app::GameOptions o;
        if (fromMenu_) {
            // The menus are tapped on a phone-sized screen, drawn without a window.
            Screen& screen = c.AddService<Screen>();
            screen.SetResolution(1000, 461, false);
            screen.SetWindowSize(1000, 461);
            c.AddService<Input>(std::make_unique<ScriptedInput>(), &screen);
            c.AddService<Renderer>(c, std::make_unique<NullRenderBackend>());
            c.prefs.SetString("PlayerName", Name(i));
            o.directStart = false;
            o.quickPlay = true;
            o.autopilot = true;
            ASSERT_TRUE(sessions_[static_cast<size_t>(i)]->Begin(c, o));
            return;
        }
        c.AddService<Input>(std::make_unique<ScriptedInput>());
        o.playerName = humans_[static_cast<size_t>(i)].name;
        o.roomName = "E2E";
        o.mapName = map_;
        o.gameMode = mode_;
        o.team = humans_[static_cast<size_t>(i)].team;
        o.autopilot = true;
        o.autopilotSeed = static_cast<uint64_t>(i + 1);
        ASSERT_TRUE(sessions_[static_cast<size_t>(i)]->Begin(c, o));
    }

    std::string mode_, map_;
    bool fromMenu_ = false;
    std::vector<Human> humans_;
    std::vector<std::unique_ptr<app::GameSession>> sessions_;
};

TEST_F(MatchEndToEnd, TeamDeathmatchPlaysItsTenMinutesToTheSameResultEverywhere) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "whole matches of minutes are too slow under the sanitizers; the plain build "
                    "plays them";
#endif
    Play("TDM", "PoolDay", {{"Ann", 1}, {"Bob", 2}, {"Cid", 1}});
    ASSERT_TRUE(net->StepUntil([&] { return AllSpawned(); }, 60 * 20));
    std::vector<app::MatchSummary> end = StepToTheEnd(620);
    ASSERT_EQ(end.size(), 3u);
    const auto& m = *end[0].match;
    EXPECT_GT(m.scoreA + m.scoreB, 0) << "ten minutes without a kill";
    const int expected = m.scoreA > m.scoreB ? 1 : m.scoreA < m.scoreB ? 2 : 3;
    ExpectTheSameScores(end);
    for (const app::MatchSummary& s : end)
        EXPECT_EQ(s.match->status, expected) << s.ToJson();
    // After the pause a new match starts from nothing on every client.
    EXPECT_TRUE(net->StepUntil(
        [&] {
            for (int i = 0; i < net->size(); ++i) {
                app::MatchSummary s = Summary(i);
                if (s.match->status != 0 || s.match->scoreA + s.match->scoreB != 0) return false;
            }
            return true;
        },
        60 * 8));
}

TEST_F(MatchEndToEnd, FreeForAllEndsAtTheKillLimitOrTheClockWithTheSameWinnerEverywhere) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "whole matches of minutes are too slow under the sanitizers; the plain build "
                    "plays them";
#endif
    Play("FFA", "PoolDay", {{"Ann", 1}, {"Bob", 1}, {"Cid", 1}});
    ASSERT_TRUE(net->StepUntil([&] { return AllSpawned(); }, 60 * 20));
    std::vector<app::MatchSummary> end = StepToTheEnd(920);
    ASSERT_EQ(end.size(), 3u);
    int most = 0;
    for (const app::MatchSummary& s : end) {
        EXPECT_EQ(s.match->status, 3) << s.ToJson();
        EXPECT_EQ(s.team, 1) << "free-for-all plays in team 1";
        EXPECT_EQ(s.match->winner, end[0].match->winner) << s.ToJson();
        most = std::max(most, s.kills);
    }
    EXPECT_GT(most, 0);
    // The most kills win (a tie goes to either of the tied).
    bool named = false;
    for (size_t i = 0; i < end.size(); ++i)
        if (end[0].match->winner == Name(static_cast<int>(i))) {
            named = true;
            EXPECT_EQ(end[i].kills, most) << end[i].ToJson();
        }
    EXPECT_TRUE(named) << end[0].ToJson();
    const bool byLimit = most >= 30;
    EXPECT_EQ(byLimit, end[0].match->time != "00:00" && end[0].match->time != "00:01")
        << "the clock runs out unless somebody reached the kill limit; " << end[0].ToJson();
}

TEST_F(MatchEndToEnd, ASecondHumanSendsTheBotsAwayAndBothPlayTheRoundsOn) {
    Play("NORMAL", "Dust2", {{"Ann", 1}});
    ASSERT_TRUE(net->StepUntil([&] { return Summary(0).spawned && Bots(0) == 5; }, 60 * 20))
        << "alone in a bomb game, five bots fill the room";
    // A round or two against the bots first.
    ASSERT_TRUE(net->StepUntil(
        [&] {
            auto m = Summary(0).match;
            return m && m->roundsA + m->roundsB >= 1;
        },
        60 * 300));
    Join({"Bob", 2});
    ASSERT_TRUE(net->StepUntil([&] { return AllSpawned(); }, 60 * 30));
    EXPECT_EQ(Bots(0), 0) << "two humans play without bots";
    EXPECT_EQ(Bots(1), 0);
    const auto before = *Summary(0).match;
    // Two more rounds between the two of them.
    ASSERT_TRUE(net->StepUntil(
        [&] {
            auto m = Summary(1).match;
            return m && m->roundsA + m->roundsB >= before.roundsA + before.roundsB + 2;
        },
        60 * 600))
        << Summary(1).ToJson();
    EXPECT_EQ(Bots(0), 0);
    std::vector<app::MatchSummary> end = EndTogetherNow();
    // The bots' kills are in the team scores too: only the agreement is checked.
    ExpectTheSameScores(end, false);
    EXPECT_GT(end[0].deaths + end[1].deaths, 0);
}

TEST_F(MatchEndToEnd, WithLossAndLatencyEveryClientEndsWithTheSameScores) {
    LinkConditions link;
    link.latency = 0.1;
    link.loss = 0.1;
    Play("TDM", "PoolDay", {{"Ann", 1}, {"Bob", 2}, {"Cid", 1}, {"Dan", 2}}, link);
    ASSERT_TRUE(net->StepUntil([&] { return AllSpawned(); }, 60 * 30));
    net->StepSeconds(90);
    std::vector<app::MatchSummary> end = EndTogetherNow();
    ExpectTheSameScores(end);
    EXPECT_GT(end[0].match->scoreA + end[0].match->scoreB, 0);
    EXPECT_EQ(end[0].match->status, 0) << "the match still runs";
    EXPECT_GT(net->loopback()->stats().unreliableDropped, 0u) << "the link did lose packets";
}

TEST_F(MatchEndToEnd, TheMasterLeavingMidRoundLeavesTheMatchToTheOthers) {
    Play("NORMAL", "Dust2", {{"Ann", 1}, {"Bob", 2}, {"Cid", 1}});
    ASSERT_TRUE(net->StepUntil([&] { return AllSpawned(); }, 60 * 30));
    ASSERT_TRUE(net->client(0).isMasterClient());
    // Into the second round, and some seconds into it.
    ASSERT_TRUE(net->StepUntil(
        [&] {
            auto m = Summary(0).match;
            return m && m->roundsA + m->roundsB >= 1 && m->status == 0 && m->time != "" &&
                   m->time < "03:50";
        },
        60 * 600));
    const app::MatchSummary left = Summary(0);
    CutOff(0);
    ASSERT_TRUE(net->StepUntil(
        [&] {
            return net->client(1).players().size() == 2 && net->client(2).players().size() == 2;
        },
        60 * 20));
    EXPECT_TRUE(net->client(1).isMasterClient() || net->client(2).isMasterClient());
    // The round the master left is played out, and the next ones after it.
    const int rounds = left.match->roundsA + left.match->roundsB;
    ASSERT_TRUE(net->StepUntil(
        [&] {
            for (int i : {1, 2}) {
                auto m = Summary(i).match;
                if (!m || m->roundsA + m->roundsB < rounds + 2) return false;
            }
            return true;
        },
        60 * 900))
        << Summary(1).ToJson();
    std::vector<app::MatchSummary> end = EndTogetherNow(1);
    ExpectTheSameScores(end, false);
    for (const app::MatchSummary& s : end)
        EXPECT_EQ(s.players, (std::vector<std::string>{"Ann", "Bob", "Cid"})) << s.ToJson();
}

TEST_F(MatchEndToEnd, ALostConnectionInTheMatchReturnsToTheMenuWithTheFailureShown) {
    PlayFromTheMenu("Ann");
    ASSERT_TRUE(net->StepUntil(
        [&] { return !FirstLine(0, "ScriptedQuickPlay: in the match").empty(); }, 60 * 60))
        << Summary(0).ToJson();
    EXPECT_NE(FirstLine(0, "ScriptedQuickPlay: in the match").find("mode NORMAL"),
              std::string::npos);
    net->StepSeconds(5);
    CutOff(0);
    ASSERT_TRUE(net->StepUntil(
        [&] { return !FirstLine(0, "ScriptedQuickPlay: back in the menu").empty(); }, 60 * 60));
    EXPECT_EQ(FirstLine(0, "ScriptedQuickPlay: back in the menu"),
              "ScriptedQuickPlay: back in the menu; it says \"lost the connection to the relay "
              "inside the game\"");
    app::MatchSummary s = Summary(0);
    EXPECT_EQ(s.scene, "Menu");
    EXPECT_FALSE(s.inRoom);
}

}  // namespace
}  // namespace sf::test
