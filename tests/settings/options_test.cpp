// The options window's stored settings: the quality level and look sensitivity read at start
// (defaults, out-of-range values), what the save button stores and with which types, the
// resolution stepper's text and the drop-down entries, and the full key table.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/GameSettings.h"
#include "platform/engine/Node.h"
#include "platform/render/Screen.h"
#include "settings/OptionsSettings.h"
#include "settings/StoredSettings.h"
#include "tests/harness/TestDevice.h"

namespace sf::test {
namespace {

// TestDevice supplies the context and the runner, and as a base it is complete before the
// constructor body adds the Screen service. The screen pointer is not owned here.
struct OptionsTest : ::testing::Test, TestDevice {
    Screen* screen;
    OptionsTest() {
        screen = &ctx->AddService<Screen>();
        // An unusual size, so the resolution text "1000 x 461" can only have come from the screen.
        screen->SetResolution(1000, 461, false);
    }
    // The step lets the component run its start-up code, so stored values set before this call are
    // read and applied when it returns. The world owns the component; remove it through its node.
    OptionsSettings* Start() {
        auto* options = ctx->world.CreateNode("Options")->AddComponent<OptionsSettings>();
        runner->Step(0.02f);
        return options;
    }
};

TEST_F(OptionsTest, StoredQualityAndSensitivityAreReadWithDefaultsAndBounds) {
    // The sentinels keep a value from being stored at all, so a stored quality of -1 cannot be
    // written as a row; the negative case uses -5.
    struct Case {
        const char* what;
        int storedQuality;        // -1: not stored
        float storedSensitivity;  // < 0: not stored
        int quality;
        const char* shown;
    };
    // The two settings treat bad values differently. Quality 9 goes back to the default 3, not to
    // the last level 5, while a sensitivity of 50 or 0 is pulled to the nearest bound, 7.00 or
    // 0.10.
    const Case cases[] = {
        {"nothing stored", -1, -1, 3, "1.70"},
        {"values in range", 1, 2.5f, 1, "2.50"},
        {"quality past the last level, sensitivity above the slider", 9, 50, 3, "7.00"},
        {"negative quality, sensitivity below the slider", -5, 0.0f, 3, "0.10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one context, so values stored by the row before must go first.
        ctx->prefs.DeleteAll();
        if (c.storedQuality != -1) ctx->prefs.SetInt("Quality", c.storedQuality);
        if (c.storedSensitivity >= 0) ctx->prefs.SetFloat("MouseSensitivity", c.storedSensitivity);
        // No row expects level 0, so the check of the screen's level fails if start-up does not
        // apply the quality.
        screen->SetQualityLevel(0);
        OptionsSettings* options = Start();
        EXPECT_FALSE(options->enabled()) << "the window starts closed";
        EXPECT_EQ(options->availableQualities.size(), 6u);
        EXPECT_EQ(options->selectedQuality, c.quality);
        EXPECT_EQ(screen->qualityLevel(), c.quality) << "applied at start";
        EXPECT_EQ(options->SensitivityText(), c.shown);
        EXPECT_FLOAT_EQ(GameSettings::Get().mouseSensitivity, options->mouseSensitivity);
        ctx->world.Destroy(options->node());
        runner->Step(0.02f);
    }
}

TEST_F(OptionsTest, StepsApplyAtOnceButOnlySaveStoresWithTheirTypes) {
    OptionsSettings* options = Start();
    int closed = 0;
    // Both Close() and Save() call this, so the count goes to 1 and then to 2.
    options->cm = [&] { ++closed; };
    // Nothing is stored, so the level starts at the default 3 and this step makes it 4.
    options->StepQuality(1);
    options->SetSensitivity(4.25f);
    EXPECT_EQ(screen->qualityLevel(), 4);
    EXPECT_FLOAT_EQ(GameSettings::Get().mouseSensitivity, 4.25f);
    options->Close();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ctx->prefs.HasKey("Quality")) << "closing stores nothing";

    // From 4 this would reach 9, but the last index is 5. The step is refused as a whole and not
    // cut down to 5, so 4 stays.
    options->StepQuality(5);
    EXPECT_EQ(options->selectedQuality, 4) << "a step past the last level is refused";
    options->Save();
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(ctx->prefs.GetInt("Quality", -1), 4);
    EXPECT_FLOAT_EQ(ctx->prefs.GetFloat("MouseSensitivity", -1), 4.25f);
    // Reading a key as the wrong type returns the fallback, so a -1 here proves which type was
    // stored.
    EXPECT_EQ(ctx->prefs.GetInt("MouseSensitivity", -1), -1) << "the sensitivity is a float";
    EXPECT_EQ(ctx->prefs.GetFloat("Quality", -1), -1) << "the quality is an int";
}

TEST_F(OptionsTest, ResolutionStepperShowsTheEntryOrTheScreenAndFullScreenKeepsAnEmptyList) {
    OptionsSettings* options = Start();
    // With no entries in the list, the text shows the screen's current size.
    EXPECT_EQ(options->ResolutionText(), "1000 x 461");
    options->SetFullscreen();
    EXPECT_EQ(screen->width(), 1000) << "no entries: the size stays";
    EXPECT_TRUE(screen->fullScreen());
    options->screenReolsutions = {{1280, 720}, {800, 600}};
    options->selectedResolution = 1;
    EXPECT_EQ(options->ResolutionText(), "800 x 600");
    options->SetFullscreen();
    EXPECT_EQ(screen->width(), 800);
    EXPECT_EQ(screen->height(), 600);
    // The screen was already full screen before the second call. A toggle alone would have left it
    // windowed; applying the entry as windowed first makes the toggle end in full screen.
    EXPECT_TRUE(screen->fullScreen()) << "set windowed, then toggled";
}

TEST(ResolutionEntries, OneEntryPerSizeInTheOrderFirstSeen) {
    // Refresh rates fold into the first entry of a size; a size that shares only its height
    // with another keeps its own entry.
    std::vector<Resolution> supported = {
        {1920, 1080, 60}, {1920, 1080, 144}, {1280, 720, 60}, {1440, 1080, 60}, {1280, 720, 30}};
    // Five modes become three entries. The rate of the first one seen is kept, neither the highest
    // nor the lowest: 1920 x 1080 keeps 60 over 144, and 1280 x 720 keeps 60 over 30.
    std::vector<Resolution> entries = ResolutionEntries(supported);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], (Resolution{1920, 1080, 60}));
    EXPECT_EQ(entries[1], (Resolution{1280, 720, 60}));
    EXPECT_EQ(entries[2], (Resolution{1440, 1080, 60}));
    EXPECT_TRUE(ResolutionEntries({}).empty());
}

TEST(StoredSettings, TheTableHoldsSeventeenDistinctKeys) {
    // A set drops repeated keys, so two settings that share a key would bring the count below 17.
    std::set<std::string_view> keys;
    for (const stored::Setting& s : stored::kTable)
        keys.insert(s.key);
    EXPECT_EQ(keys.size(), 17u);
    EXPECT_TRUE(keys.count("MouseSensitivity") && keys.count("KillSayScore") && keys.count("Law"));
}

}  // namespace
}  // namespace sf::test
