// Three autopilot games on one sitefall-relay process in a "TDM" room, each running its own
// count of frames on the wall clock: they end together, and every summary tells the same team
// scores, which are the kills of each team's players.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/app/GameProcess.h"
#include "tests/harness/Harness.h"
#include "tests/harness/RelayProcess.h"

namespace sf::test {
namespace {

TEST(TeamScoresProcess, ThreeAutopilotGamesEndTogetherAndAgreeOnTheScores) {
    // 40 s of play on a small map: the later joiners spawn after their countdown and the
    // autopilots meet within seconds. (A 10,000-frame run takes 170 s at 60 frames a second.)
    const std::string frames = "2400";
    struct Who {
        const char* name;
        int team;
    };
    const Who who[] = {{"Ann", 1}, {"Bob", 2}, {"Cid", 1}};
    TempFolder folder;
    RelayProcess relay;
    ASSERT_TRUE(relay.Start(SITEFALL_RELAY_PATH)) << relay.error();
    GameProcess games[3];
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(games[i].Start(
            SITEFALL_GAME_PATH,
            {"--headless", "--server", "127.0.0.1:" + std::to_string(relay.port()), "--map",
             "Sonic", "--mode", "TDM", "--room", "Three", "--name", who[i].name, "--team",
             std::to_string(who[i].team), "--autopilot", "--seed", std::to_string(i + 1),
             "--frames", frames, "--summary"},
            IsolatedEnvironment(folder.path() / who[i].name), folder.path(), who[i].name));
    nlohmann::json s[3];
    int kills[3] = {0, 0, 0}, deaths = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(who[i].name);
        ASSERT_EQ(games[i].Wait(180), 0) << games[i].Stderr();
        s[i] = nlohmann::json::parse(games[i].SummaryLine(), nullptr, false);
        ASSERT_TRUE(s[i].is_object() && s[i].contains("match")) << games[i].Stdout();
        EXPECT_EQ(s[i].value("end", ""), "together") << games[i].Stderr();
        EXPECT_EQ(s[i].value("frames", 0), std::stoi(frames));
        EXPECT_EQ(s[i]["players"].size(), 3u) << s[i].dump();
        EXPECT_EQ(s[i].value("team", 0), who[i].team);
        kills[who[i].team] += s[i].value("kills", 0);
        deaths += s[i].value("deaths", 0);
    }
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(s[i]["match"]["scoreA"], s[0]["match"]["scoreA"]) << who[i].name;
        EXPECT_EQ(s[i]["match"]["scoreB"], s[0]["match"]["scoreB"]) << who[i].name;
    }
    const int scoreA = s[0]["match"].value("scoreA", -1),
              scoreB = s[0]["match"].value("scoreB", -1);
    // A team's score counts its players' kills; every kill is somebody's death.
    EXPECT_EQ(scoreA, kills[1]);
    EXPECT_EQ(scoreB, kills[2]);
    EXPECT_GE(deaths, scoreA + scoreB);
    EXPECT_GT(scoreA + scoreB, 0) << "nobody was hit in 40 s; the scores agree on nothing";
    for (const nlohmann::json& one : s)
        EXPECT_EQ(one["match"].value("status", -1), 0) << "the match still runs";
}

}  // namespace
}  // namespace sf::test
