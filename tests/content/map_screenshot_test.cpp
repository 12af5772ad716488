// Every match map renders: the map viewer runs each one on a virtual X display with
// --screenshot, and the picture must be a lit scene (many colours, no single colour filling
// most of it) that differs from every other map's. Skips where xvfb-run or GL is missing.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "content/src/ContentScenes.h"
#include "tests/harness/Harness.h"
#include "tests/harness/Screenshot.h"

namespace sf::test {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 270;

struct Look {
    size_t colours = 0;
    double commonestShare = 1;   // of the sampled pixels
    double r = 0, g = 0, b = 0;  // mean colour
};

Look Measure(const Texture& picture) {
    Look look;
    std::map<uint32_t, int> counts;
    int samples = 0;
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3) {
            Color32 c = picture.GetPixel(x, y);
            ++counts[static_cast<uint32_t>(c.r) << 16 | c.g << 8 | c.b];
            look.r += c.r;
            look.g += c.g;
            look.b += c.b;
            ++samples;
        }
    int commonest = 0;
    for (const auto& [colour, n] : counts)
        commonest = std::max(commonest, n);
    look.colours = counts.size();
    look.commonestShare = static_cast<double>(commonest) / samples;
    look.r /= samples;
    look.g /= samples;
    look.b /= samples;
    return look;
}

TEST(MapScreenshotTest, EveryMapRendersItsOwnLitPicture) {
    if (!HasProgram("xvfb-run"))
        GTEST_SKIP() << "xvfb-run is not installed: no display to render the maps on";
    TempFolder folder;
    std::map<std::string, Look> looks;
    for (const std::string& map : content::MatchMapNames()) {
        SCOPED_TRACE(map);
        std::string png = (folder.path() / (map + ".png")).string();
        // Mesa keeps its JIT allocations to process exit; leak checks would blame them on us.
        LoggedRun run = RunLogged(
            "ASAN_OPTIONS=detect_leaks=0 env -u SDL_VIDEODRIVER "
            "SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a " +
                std::string(SITEFALL_MAPSHOT_APP) + " --map " + map + " --screenshot " + png +
                " --frames 2 --width " + std::to_string(kWidth) + " --height " +
                std::to_string(kHeight),
            folder.path() / (map + ".log"));
        if (run.noGl()) GTEST_SKIP() << "no GL available: " << run.output;
        ASSERT_EQ(run.exitCode, 0) << run.output;

        auto picture = ReadPng(png, map);
        ASSERT_NE(picture, nullptr) << run.output;
        ASSERT_EQ(picture->width(), kWidth);
        ASSERT_EQ(picture->height(), kHeight);
        Look look = Measure(*picture);
        // Shaded geometry under the map's lights, not a cleared frame (one colour) or a wall in
        // the face. The floor is one flat colour and may fill most of an overview.
        EXPECT_GT(look.colours, 15u);
        EXPECT_LT(look.commonestShare, 0.85);
        looks[map] = look;
    }
    // Each map has its own palette, so every picture's mean colour stands apart: a viewer
    // that showed the same map whatever it was asked for would fail here.
    for (auto a = looks.begin(); a != looks.end(); ++a)
        for (auto b = std::next(a); b != looks.end(); ++b) {
            double d = std::abs(a->second.r - b->second.r) + std::abs(a->second.g - b->second.g) +
                       std::abs(a->second.b - b->second.b);
            EXPECT_GT(d, 6.0) << a->first << " and " << b->first << " look alike";
        }
}

}  // namespace
}  // namespace sf::test
