// Two headless games on a standalone relay, one shooting at the other until he dies: the
// summaries count the death on the victim's side and the kill on the shooter's.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/app/GameProcess.h"
#include "tests/harness/Harness.h"
#include "tests/harness/RelayProcess.h"

namespace sf::test {
namespace {

TEST(DuelProcess, TheShootersSummaryCountsTheKillAndTheVictimsTheDeath) {
    // An open map: the shooter sees the other team's spawn. Bob joins second and spawns after
    // the countdown (6 s), his copy's protection ends 4 s later; Ann fires from frame 300. The
    // run lasts 20 s, so a loaded machine still leaves Ann time for the kill.
    const char* names[2] = {"Ann", "Bob"};
    const std::vector<std::string> only[2] = {
        {"--team", "1", "--fire-from", "300", "--aim-at-enemy"}, {"--team", "2"}};
    TempFolder folder;
    RelayProcess relay;
    ASSERT_TRUE(relay.Start(SITEFALL_RELAY_PATH)) << relay.error();
    GameProcess games[2];
    for (int i = 0; i < 2; ++i) {
        std::vector<std::string> args = {
            "--headless", "--server", "127.0.0.1:" + std::to_string(relay.port()),
            "--map",      "PoolDay",  "--mode",
            "TDM",        "--room",   "Duel",
            "--name",     names[i],   "--seed",
            "3",          "--frames", "1200",
            "--summary"};
        args.insert(args.end(), only[i].begin(), only[i].end());
        ASSERT_TRUE(games[i].Start(SITEFALL_GAME_PATH, args,
                                   IsolatedEnvironment(folder.path() / names[i]), folder.path(),
                                   names[i]));
    }
    nlohmann::json s[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(games[i].Wait(60), 0) << games[i].Stderr();
        s[i] = nlohmann::json::parse(games[i].SummaryLine(), nullptr, false);
        ASSERT_TRUE(s[i].is_object()) << games[i].Stdout();
        ASSERT_TRUE(s[i].value("spawned", false)) << games[i].Stderr();
    }
    const nlohmann::json& ann = s[0];
    const nlohmann::json& bob = s[1];
    EXPECT_GE(ann.value("kills", 0), 1);
    EXPECT_GE(bob.value("deaths", 0), 1);
    // Two players and no falls: every death is the other's kill (Bob's own crosshair may fire
    // back at Ann when she is in front of him).
    EXPECT_EQ(ann.value("kills", -1), bob.value("deaths", -2));
    EXPECT_EQ(bob.value("kills", -1), ann.value("deaths", -2));
    // The hit points are the master's, never above full. (Their exact value at the end depends
    // on how far Bob's next life has got, which a loaded machine moves.)
    EXPECT_LE(bob.value("hp", 101), 100);
}

}  // namespace
}  // namespace sf::test
