// Under a virtual X server: after the direct start the picture is the spawned player's view
// of the map, a real picture (many colours) and not the overview camera's one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/render/ImageFile.h"
#include "tests/app/GameProcess.h"
#include "tests/harness/Harness.h"

namespace sf::test {
namespace {

std::shared_ptr<Texture> ReadPng(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return DecodePng(path.filename().string(), bytes.str());
}

size_t Colours(const Texture& picture) {
    std::set<uint32_t> colours;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4) {
            Color32 c = picture.GetPixel(x, y);
            colours.insert(static_cast<uint32_t>(c.r) << 16 | c.g << 8 | c.b);
        }
    return colours.size();
}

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
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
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

    auto a = ReadPng(shot), b = ReadPng(overview);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->width(), b->width());
    ASSERT_EQ(a->height(), b->height());
    // The viewer's overview is a picture of the map too, so the comparison means something.
    EXPECT_GT(Colours(*b), 8u);
    EXPECT_GT(Colours(*a), 8u);
    EXPECT_GT(ChangedShare(*a, *b), 0.2);
}

}  // namespace
}  // namespace sf::test
