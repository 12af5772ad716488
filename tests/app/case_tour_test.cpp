// The meta game walked through in a real window: the tour opens a paid case, keeps the prize,
// wears a pistol skin and spawns in a match. The reel, the prize and the inventory are real
// pictures, the first-person pistol wears the skin's colours, and the save file the tool
// leaves shows the bought skin and the new balance.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/Math.h"
#include "platform/render/Texture.h"
#include "tests/app/GameProcess.h"
#include "tests/harness/Harness.h"
#include "tests/harness/Screenshot.h"

namespace sf::test {
namespace {

// Pixels in `r` of the latte-art skin's pink and purple (the pistol's own look is grey).
int SkinPixels(const Texture& picture, Rect r) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
            Color32 c = picture.GetPixel(x, y);
            if (c.r > 130 && c.b > 110 && c.g + 40 < c.r) ++n;
        }
    return n;
}

TEST(CaseTour, APaidCaseIsOpenedKeptWornAndSeenInTheMatch) {
    if (!HasProgram("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    TempFolder folder;
    const std::string shots = folder.path().string();
    auto env = IsolatedEnvironment(folder.path() / "home");
    env["ASAN_OPTIONS"] = "detect_leaks=0";
    GameProcess tour;
    ASSERT_TRUE(
        tour.Start("/usr/bin/env",
                   {"-u", "SDL_VIDEODRIVER", "xvfb-run", "-a", SITEFALL_CASE_TOUR, "--shots", shots,
                    "--profile", (folder.path() / "profile").string(), "--frames", "3000"},
                   env, folder.path(), "tour"));
    int rc = tour.Wait(120);
    if (rc != 0 && tour.Stderr().find("No GL window") != std::string::npos)
        GTEST_SKIP() << "no GL on the virtual display";
    ASSERT_EQ(rc, 0) << tour.Stdout() << tour.Stderr();
    nlohmann::json summary = nlohmann::json::parse(tour.SummaryLine(), nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << tour.Stdout();
    EXPECT_TRUE(summary.value("wornInMatch", false));
    const int before = summary.value("balanceBefore", 0);
    const double after = summary.value("balance", -1.0);
    EXPECT_EQ(before, 100);
    EXPECT_LT(after, before) << "the paid case was charged";

    for (const char* name :
         {"reel_mid_scroll.png", "prize.png", "inventory.png", "settings_audio.png"}) {
        SCOPED_TRACE(name);
        auto picture = ReadPng(folder.path() / name, name);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width(), 1000);
        EXPECT_EQ(picture->height(), 461);
        EXPECT_GT(SampledColours(*picture, 7), 20u) << "a real picture, not a blank one";
    }
    auto match = ReadPng(folder.path() / "match_skin.png", "match");
    ASSERT_NE(match, nullptr);
    EXPECT_GT(SkinPixels(*match, Rect(560, 300, 440, 161)), 300) << "the pistol wears the skin";

    // The save file, as the save tool prints it.
    const auto save = folder.path() / "profile" / "data" / "save.dat";
    LoggedRun dump = RunLogged(std::string(SITEFALL_SAVE_PATH) + " dump " + save.string(),
                               folder.path() / "dump.json");
    ASSERT_EQ(dump.exitCode, 0) << dump.output;
    nlohmann::json record = nlohmann::json::parse(dump.output, nullptr, false);
    ASSERT_FALSE(record.is_discarded());
    EXPECT_NEAR(record.value("normalCurrency", -1.0), after, 0.006);
    int owned = 0;
    for (const auto& box : record["cases"])
        for (const auto& skin : box["skins"])
            owned += skin.value("n", 0);
    EXPECT_GE(owned, 1) << "the kept prize";
}

}  // namespace
}  // namespace sf::test
