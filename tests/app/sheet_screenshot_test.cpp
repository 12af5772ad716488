// The contact sheet and the first-person views render: the sheet shows many shaded models,
// and the view models of different families leave different pictures. Skips where xvfb-run
// or GL is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "tests/harness/Harness.h"
#include "tests/harness/Screenshot.h"

namespace sf::test {
namespace {

struct SheetScreenshotTest : ::testing::Test {
    TempFolder folder;
    // The picture of one run of the sheet program with `arguments`; nullptr (test skipped or
    // failed) when there is none.
    std::shared_ptr<Texture> Shoot(const std::string& name, const std::string& arguments) {
        std::string png = (folder.path() / (name + ".png")).string();
        LoggedRun run = RunLogged(
            "ASAN_OPTIONS=detect_leaks=0 env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 60 "
            "xvfb-run -a " +
                std::string(SITEFALL_SHEET_APP) + " " + arguments + " --screenshot " + png,
            folder.path() / (name + ".log"));
        if (run.noGl()) {
            noGl = true;
            return nullptr;
        }
        EXPECT_EQ(run.exitCode, 0) << run.output;
        auto picture = ReadPng(png, name);
        EXPECT_NE(picture, nullptr) << run.output;
        return picture;
    }
    bool noGl = false;
};

// Share of pixels whose colours differ clearly between two pictures of one size.
double Difference(const Texture& a, const Texture& b) {
    int differ = 0, n = 0;
    for (int y = 0; y < a.height(); y += 2)
        for (int x = 0; x < a.width(); x += 2) {
            Color32 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            differ += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 40;
            ++n;
        }
    return static_cast<double>(differ) / n;
}

TEST_F(SheetScreenshotTest, TheSheetAndEachFamilysViewModelRender) {
    if (!HasProgram("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    auto sheet = Shoot("sheet", "--width 900 --height 780");
    if (noGl) GTEST_SKIP() << "no GL available";
    ASSERT_NE(sheet, nullptr);
    EXPECT_GT(SampledColours(*sheet, 3), 200u);

    std::map<std::string, std::shared_ptr<Texture>> views;
    for (const char* weapon : {"USP", "AK47", "AWP", "M3", "KNIFE", "C4"}) {
        SCOPED_TRACE(weapon);
        auto view = Shoot(weapon, std::string("--view ") + weapon + " --width 500 --height 230");
        ASSERT_NE(view, nullptr);
        views[weapon] = view;
    }
    for (auto a = views.begin(); a != views.end(); ++a)
        for (auto b = std::next(a); b != views.end(); ++b)
            EXPECT_GT(Difference(*a->second, *b->second), 0.01)
                << a->first << " and " << b->first << " look alike";
    // An unknown weapon is refused.
    LoggedRun bad = RunLogged(std::string(SITEFALL_SHEET_APP) + " --headless --view NOSUCH",
                              folder.path() / "bad.log");
    EXPECT_NE(bad.exitCode, 0);
}

}  // namespace
}  // namespace sf::test
