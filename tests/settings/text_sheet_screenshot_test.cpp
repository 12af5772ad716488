// The lobby page of the window sheet in the real game window, once per language, at the
// 1000 x 461 screen: the windows draw over the backdrop, their titles and buttons carry ink,
// and the texts differ from language to language where the table's texts are drawn.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "tests/harness/Harness.h"
#include "tests/harness/Screenshot.h"

namespace sf::test {
namespace {

// The page's windows on the screen (see the sheet's "lobby" page).
const Rect kOptionsTitle(265 + 15, 20, 300, 35);
const Rect kQuickPlay(20, 60, 225, 40);
const Rect kProfileSave(650 + 90, 20 + 290, 125, 29);
const Rect kOptionsInside(265 + 330, 20 + 200, 10, 10);

// Pixels that differ clearly between two pictures inside `r`.
int Differing(const Texture& a, const Texture& b, Rect r) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
            Color32 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 90) ++n;
        }
    return n;
}

TEST(TextSheetScreenshot, LobbyWindowsInEveryLanguage) {
    if (!HasProgram("xvfb-run"))
        GTEST_SKIP() << "xvfb-run is not installed: no GL display to take a screenshot on";
    TempFolder folder;
    std::array<std::shared_ptr<Texture>, 7> pictures;
    for (int language = 0; language < 7; ++language) {
        SCOPED_TRACE(language);
        std::string png = (folder.path() / ("lang" + std::to_string(language) + ".png")).string();
        // A few frames: fonts asked for in one pass are baked for the next.
        LoggedRun run = RunLogged(
            "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 xvfb-run "
            "-a " +
                std::string(SITEFALL_GAME) + " --ui-sample --lang " + std::to_string(language) +
                " --page 0 --screenshot " + png + " --frames 5 --width 1000 --height 461",
            folder.path() / "run.log");
        if (run.noGl()) GTEST_SKIP() << "no GL available: " << run.output;
        ASSERT_EQ(run.exitCode, 0) << run.output;
        pictures[static_cast<size_t>(language)] = ReadPng(png, "sheet");
        const auto& picture = pictures[static_cast<size_t>(language)];
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->width(), 1000);
        ASSERT_EQ(picture->height(), 461);
        Color32 panel = picture->GetPixel(static_cast<int>(kOptionsInside.x),
                                          static_cast<int>(kOptionsInside.y));
        Color32 backdrop = picture->GetPixel(990, 450);
        EXPECT_NE(panel, backdrop);
        EXPECT_GT(LightPixels(*picture, kOptionsTitle, 150), 40);
        EXPECT_GT(LightPixels(*picture, kQuickPlay, 150), 60);
        EXPECT_GT(LightPixels(*picture, kProfileSave, 150), 40);
    }
    // Each language's own words: the options title differs from every other language's.
    for (size_t a = 0; a < 7; ++a)
        for (size_t b = a + 1; b < 7; ++b) {
            SCOPED_TRACE(std::to_string(a) + " vs " + std::to_string(b));
            // English and French share the word "Options".
            if (a == 0 && b == 4) continue;
            EXPECT_GT(Differing(*pictures[a], *pictures[b], kOptionsTitle), 20);
        }
}

}  // namespace
}  // namespace sf::test
