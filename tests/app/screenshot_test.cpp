// Under a virtual X server: after the direct start the picture is the spawned player's view
// of the map, a real picture (many colours) and not the overview camera's one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "tests/app/GameProcess.h"
#include "tests/harness/Harness.h"
#include "tests/harness/Screenshot.h"

namespace sf::test {
namespace {

// Share of sampled pixels whose colour differs by more than a little in some channel.
double ChangedShare(const Texture& a, const Texture& b) {
    int changed = 0, total = 0;
    for (int y = 0; y < a.height(); y += 4)
        for (int x = 0; x < a.width(); x += 4) {
            Color32 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            changed += d > 24;
            ++total;
        }
    return total ? static_cast<double>(changed) / total : 0;
}

TEST(GameScreenshot, TheSpawnedViewIsAPictureUnlikeTheOverview) {
    if (!HasProgram("xvfb-run"))
        GTEST_SKIP() << "xvfb-run is not installed: no X display to take the screenshot on";
    TempFolder folder;
    auto env = IsolatedEnvironment(folder.path());
    // The X client and GL driver libraries keep allocations to the end; they are not ours.
    env["ASAN_OPTIONS"] = "detect_leaks=0";
    // The window must be a real X one, not SDL's offscreen driver the test runner sets.
    const std::string xvfb = "/usr/bin/env";
    auto underX = [](const std::string& program, std::vector<std::string> args) {
        std::vector<std::string> all = {"-u", "SDL_VIDEODRIVER", "xvfb-run", "-a", program};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    };
    const auto shot = folder.path() / "shot.png";
    const auto overview = folder.path() / "overview.png";

    GameProcess game;
    ASSERT_TRUE(game.Start(
        xvfb,
        underX(SITEFALL_GAME_PATH, {"--map", "Dust2", "--mode", "TDM", "--team", "1", "--frames",
                                    "240", "--screenshot", shot.string(), "--summary"}),
        env, folder.path(), "game"));
    int rc = game.Wait(120);
    if (rc != 0 && game.Stderr().find("No GL window") != std::string::npos)
        GTEST_SKIP() << "no GL on the virtual display: " << game.Stderr();
    ASSERT_EQ(rc, 0) << game.Stderr();
    nlohmann::json summary = nlohmann::json::parse(game.SummaryLine(), nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << game.Stdout();
    ASSERT_TRUE(summary.value("spawned", false)) << game.Stderr();

    GameProcess tool;
    ASSERT_TRUE(tool.Start(
        xvfb, underX(SITEFALL_MAPSHOT, {"--map", "Dust2", "--screenshot", overview.string()}), env,
        folder.path(), "overview"));
    ASSERT_EQ(tool.Wait(120), 0) << tool.Stderr();

    auto a = ReadPng(shot, shot.filename().string());
    auto b = ReadPng(overview, overview.filename().string());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->width(), b->width());
    ASSERT_EQ(a->height(), b->height());
    // The viewer's overview is a picture of the map too, so the comparison means something.
    EXPECT_GT(SampledColours(*b, 4), 8u);
    EXPECT_GT(SampledColours(*a, 4), 8u);
    EXPECT_GT(ChangedShare(*a, *b), 0.2);
}

}  // namespace
}  // namespace sf::test
