// The scripted walk through the match's windows, as a headless game process: the buy menu
// sells the first rifle, the rifle ends up in hand, and the scoreboard moves the player to the
// other team.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/app/GameProcess.h"
#include "tests/harness/Harness.h"

namespace sf::test {

TEST(WindowTour, BuysARifleAndSwitchesTeamThroughTheWindows) {
    TempFolder folder;
    GameProcess game;
    ASSERT_TRUE(
        game.Start(SITEFALL_GAME_PATH,
                   {"--headless", "--team", "1", "--window-tour", "--frames", "600", "--summary"},
                   IsolatedEnvironment(folder.path()), folder.path(), "tour"));
    ASSERT_EQ(game.Wait(60), 0) << game.Stderr();
    const std::string log = game.Stderr();
    for (const char* line :
         {"window tour: the buy menu is open on the rifles, USP in hand",
          "window tour: bought M4A1", "window tour: M4A1 in hand; the buy menu shows it owned",
          "window tour: team 2 is open, switching"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    nlohmann::json summary = nlohmann::json::parse(game.SummaryLine(), nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << game.Stdout();
    EXPECT_EQ(summary.value("team", 0), 2) << summary.dump();
}

}  // namespace sf::test
