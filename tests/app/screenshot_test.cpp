// Under a virtual X server: after the direct start the picture is the spawned player's view
// of the map, a real picture (many colours) and not the overview camera's one; a connection
// that fails shows its reason in the window before the game quits; the main menu shows its
// Play button, and a window opens over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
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

// The environment of a program under the virtual X server.
std::map<std::string, std::string> XEnvironment(const std::filesystem::path& folder) {
    auto env = IsolatedEnvironment(folder);
    // The X client and GL driver libraries keep allocations to the end; they are not ours.
    env["ASAN_OPTIONS"] = "detect_leaks=0";
    return env;
}

// The window must be a real X one, not SDL's offscreen driver the test runner sets.
const std::string xvfb = "/usr/bin/env";
std::vector<std::string> underX(const std::string& program, std::vector<std::string> args) {
    std::vector<std::string> all = {"-u", "SDL_VIDEODRIVER", "xvfb-run", "-a", program};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

TEST(GameScreenshot, TheSpawnedViewIsAPictureUnlikeTheOverview) {
    if (!HasProgram("xvfb-run"))
        GTEST_SKIP() << "xvfb-run is not installed: no X display to take the screenshot on";
    TempFolder folder;
    auto env = XEnvironment(folder.path());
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

TEST(GameScreenshot, AFailedConnectionShowsItsReasonBeforeTheWindowCloses) {
    if (!HasProgram("xvfb-run"))
        GTEST_SKIP() << "xvfb-run is not installed: no X display to take the screenshot on";
    TempFolder folder;
    const auto shot = folder.path() / "failed.png";
    // The last frame before the game quits is the picture: the notice has been up 4 s by then.
    GameProcess game;
    ASSERT_TRUE(game.Start(
        xvfb,
        underX(SITEFALL_GAME_PATH,
               {"--server", "no-such-host.invalid:5055", "--room", "Sitefall", "--width", "1000",
                "--height", "461", "--frames", "1000000", "--screenshot", shot.string()}),
        XEnvironment(folder.path()), folder.path(), "failed"));
    int rc = game.Wait(120);
    if (game.Stderr().find("No GL window") != std::string::npos)
        GTEST_SKIP() << "no GL on the virtual display: " << game.Stderr();
    ASSERT_EQ(rc, 4) << game.Stderr();
    auto picture = ReadPng(shot, shot.filename().string());
    ASSERT_NE(picture, nullptr);
    // A box with light letters in the middle of an otherwise empty (black) window.
    auto brightness = [&](int x, int y) {
        Color32 p = picture->GetPixel(x, y);
        return (p.r + p.g + p.b) / 3;
    };
    int letters = 0;
    for (int y = picture->height() / 2 - 40; y < picture->height() / 2 + 40; ++y)
        for (int x = picture->width() / 4; x < picture->width() * 3 / 4; ++x)
            letters += brightness(x, y) > 160;
    EXPECT_GT(brightness(picture->width() / 2, picture->height() / 2 + 60), 30) << "the box";
    EXPECT_LT(brightness(4, 4), 30) << "around it the window is empty";
    EXPECT_GT(letters, 500) << "the reason is written in the box";
}

}  // namespace
}  // namespace sf::test

namespace sf::test {
namespace {

// The main menu at a phone's 1000 x 461: the big yellow Play button sits right of the middle;
// with the options window open the menu behind it is shaded and the window lies in the middle.
TEST(GameScreenshot, TheMenuShowsItsPlayButtonAndAWindowOverAShadedMenu) {
    if (!HasProgram("xvfb-run"))
        GTEST_SKIP() << "xvfb-run is not installed: no X display to take the screenshot on";
    TempFolder folder;
    auto shoot = [&](const std::string& stem, std::vector<std::string> extra) {
        const auto shot = folder.path() / (stem + ".png");
        std::vector<std::string> args = {"--width",      "1000",        "--height",
                                         "461",          "--frames",    "345",
                                         "--screenshot", shot.string(), "--summary"};
        args.insert(args.end(), extra.begin(), extra.end());
        GameProcess game;
        EXPECT_TRUE(game.Start(xvfb, underX(SITEFALL_GAME_PATH, args), XEnvironment(folder.path()),
                               folder.path(), stem));
        int rc = game.Wait(120);
        if (game.Stderr().find("No GL window") != std::string::npos)
            return std::shared_ptr<Texture>();
        EXPECT_EQ(rc, 0) << game.Stderr();
        EXPECT_NE(game.Stdout().find("\"scene\":\"Menu\""), std::string::npos) << game.Stdout();
        return ReadPng(shot, stem);
    };
    auto menu = shoot("menu", {});
    if (!menu) GTEST_SKIP() << "no GL on the virtual display";
    ASSERT_EQ(menu->width(), 1000);
    // Centre of the Play button: yellow (strong red and green, little blue).
    Color32 play = menu->GetPixel(900, 150);
    EXPECT_GT(play.r, 200);
    EXPECT_GT(play.g, 140);
    EXPECT_LT(play.b, 90);

    auto options = shoot("options", {"--menu-window", "options", "--lang", "3"});
    ASSERT_NE(options, nullptr);
    Color32 shaded = options->GetPixel(900, 150);
    EXPECT_LT(shaded.r, play.r - 40) << "the menu behind the window is shaded";
    EXPECT_GT(ChangedShare(*menu, *options), 0.3);
}

}  // namespace
}  // namespace sf::test

namespace sf::test {
namespace {

// What a game run under the virtual X server with --screenshot left.
struct ShotRun {
    int exitCode = -1;
    bool noGl = false;
    std::string stderrText, summaryLine;
    std::shared_ptr<Texture> picture;
};

// Runs the game with `args` and --screenshot into a folder of its own, for at most `seconds`.
ShotRun ShootUnderX(const std::string& stem, std::vector<std::string> args, double seconds) {
    TempFolder folder;
    const auto shot = folder.path() / (stem + ".png");
    args.insert(args.end(), {"--screenshot", shot.string()});
    GameProcess game;
    ShotRun run;
    if (!game.Start(xvfb, underX(SITEFALL_GAME_PATH, std::move(args)), XEnvironment(folder.path()),
                    folder.path(), stem))
        return run;
    run.exitCode = game.Wait(seconds);
    run.stderrText = game.Stderr();
    run.noGl = run.stderrText.find("No GL window") != std::string::npos;
    run.summaryLine = game.SummaryLine();
    run.picture = ReadPng(shot, stem);
    return run;
}

// The end of a bomb round at 1000 x 461, the autopilot playing with the bots: the winner's
// picture in the middle, the kill feed with its weapon icons at the top right, and the two chat
// lines (Arabic and Russian), said late enough to be still up, on the left.
TEST(GameScreenshot, ARoundResultOverTheKillFeedAndTheChat) {
    if (!HasProgram("xvfb-run"))
        GTEST_SKIP() << "xvfb-run is not installed: no X display to take the screenshot on";
    // Sonic's third seed ends its first round near frame 1000; the lines go up at 600 and stay
    // 25 s (1500 frames).
    // clang-format off
    ShotRun run = ShootUnderX("result",
        {"--autopilot", "--mode", "NORMAL", "--map", "Sonic", "--seed", "3",
         "--width", "1000", "--height", "461",
         "--say-from", "600", "--say", "مرحبا يا فريق", "--say", "Привет <b>всем</b>",
         "--until-result", "--frames", "4000", "--summary"}, 300);
    // clang-format on
    if (run.noGl) GTEST_SKIP() << "no GL on the virtual display: " << run.stderrText;
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_NE(run.stderrText.find("QuitAtResult: a result is on screen"), std::string::npos)
        << "no round ended within the frames: " << run.summaryLine;
    nlohmann::json summary = nlohmann::json::parse(run.summaryLine, nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << run.summaryLine;
    const int status = summary["match"].value("status", 0);
    ASSERT_TRUE(status == 1 || status == 2) << run.summaryLine;

    const std::shared_ptr<Texture>& picture = run.picture;
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width(), 1000);
    // The result picture (330 x 181 in the middle): the panel in the winner's colour left of
    // the emblem, and the white words below it.
    Color32 panel = picture->GetPixel(350, 230);
    if (status == 1)
        EXPECT_GT(panel.b, panel.r + 30) << "team A's blue";
    else
        EXPECT_GT(panel.r, panel.b + 30) << "team B's red";
    EXPECT_GT(LightPixels(*picture, Rect(360, 262, 280, 46), 200), 600) << "the words";
    // The kill feed's rows: the icons' light metal between the names.
    EXPECT_GT(LightPixels(*picture, Rect(840, 47, 80, 125), 170), 60) << "the kill feed";
    // The chat rows at y 245 and 269: white text after the sender's name.
    EXPECT_GT(LightPixels(*picture, Rect(60, 245, 180, 48), 170), 80) << "the chat lines";
}

}  // namespace
}  // namespace sf::test
