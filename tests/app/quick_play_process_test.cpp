// The game from its menu, as a player meets it: a headless run taps Play and quick play, the
// autopilot plays a whole bomb match against the bots to its end, the scoreboard's Leave Room
// takes it back to the menu, and the run ends there; and when the relay server dies during the
// match, the game goes back to the menu, which says why.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "tests/app/GameProcess.h"
#include "tests/harness/Harness.h"
#include "tests/harness/RelayProcess.h"

namespace sf::test {
namespace {

TEST(QuickPlayProcess, FromTheMenuAWholeBombMatchAgainstBotsAndBackToTheMenu) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "a whole bomb match is too slow under the sanitizers; the plain build plays it";
#endif
    TempFolder folder;
    GameProcess game;
    const int frames = 200000;
    ASSERT_TRUE(
        game.Start(SITEFALL_GAME_PATH,
                   {"--headless", "--fast", "--quick-play", "--leave-after-match", "--autopilot",
                    "--seed", "2", "--frames", std::to_string(frames), "--summary"},
                   IsolatedEnvironment(folder.path()), folder.path(), "quick"));
    ASSERT_EQ(game.Wait(120), 0) << game.Stderr();
    const std::string err = game.Stderr();
    nlohmann::json s = nlohmann::json::parse(game.SummaryLine(), nullptr, false);
    ASSERT_TRUE(s.is_object()) << game.Stdout();
    EXPECT_EQ(s.value("scene", ""), "Menu") << s.dump();
    EXPECT_TRUE(s["room"].is_null()) << "the room was left";
    EXPECT_LT(s.value("frames", frames), frames) << "the run ended in the menu by itself";

    // The steps in their order, each as a player would see it.
    const char* steps[] = {
        "ScriptedQuickPlay: tapped Play",         "ScriptedQuickPlay: tapped Quick Play",
        "ScriptedQuickPlay: in the match: room ", "ScriptedQuickPlay: the match is over: rounds ",
        "ScriptedQuickPlay: tapped Leave Room",   "ScriptedQuickPlay: back in the menu"};
    size_t at = 0;
    for (const char* step : steps) {
        at = err.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << "\n" << err;
    }
    std::smatch m;
    ASSERT_TRUE(std::regex_search(err, m,
                                  std::regex("in the match: room \\S+, map (\\w+), mode "
                                             "(\\w+), team (\\d), (\\d+) bots")))
        << err;
    EXPECT_EQ(m[2], "NORMAL");
    EXPECT_EQ(m[3], "1") << "alone, the first team has fewer players";
    EXPECT_EQ(m[4], "5") << "bots fill the room up to six";
    ASSERT_TRUE(std::regex_search(err, m, std::regex("the match is over: rounds (\\d+):(\\d+)")));
    const int a = std::stoi(m[1]), b = std::stoi(m[2]);
    EXPECT_EQ(std::max(a, b), 12) << "a bomb match ends when a team has won 12 rounds";
    EXPECT_LT(std::min(a, b), 12);
    EXPECT_EQ(err.find("rror"), std::string::npos) << err;
}

TEST(QuickPlayProcess, ARelayLostInTheMatchSendsTheGameBackToTheMenuWhichSaysWhy) {
    TempFolder folder;
    RelayProcess relay;
    ASSERT_TRUE(relay.Start(SITEFALL_RELAY_PATH)) << relay.error();
    const std::string server = "127.0.0.1:" + std::to_string(relay.port());
    GameProcess game;
    ASSERT_TRUE(game.Start(SITEFALL_GAME_PATH,
                           {"--headless", "--quick-play", "--autopilot", "--server", server,
                            "--frames", "100000", "--summary"},
                           IsolatedEnvironment(folder.path()), folder.path(), "lost"));
    ASSERT_TRUE(game.WaitForStderr("ScriptedQuickPlay: in the match", 60)) << game.Stderr();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    relay.Stop();
    // The link is retried for 10 s (each try up to ENet's 8 s) before the game gives up.
    ASSERT_EQ(game.Wait(60), 0) << game.Stderr();
    const std::string err = game.Stderr();
    EXPECT_NE(err.find("ScriptedQuickPlay: back in the menu; it says \"lost the connection to "
                       "the relay at " +
                       server + "\""),
              std::string::npos)
        << err;
    nlohmann::json s = nlohmann::json::parse(game.SummaryLine(), nullptr, false);
    ASSERT_TRUE(s.is_object()) << game.Stdout();
    EXPECT_EQ(s.value("scene", ""), "Menu");
    EXPECT_TRUE(s["room"].is_null());
}

}  // namespace
}  // namespace sf::test
