// The menu's settings screen over the meta game's managers: the audio tab shows and keeps the
// switches, the sliders set and save the volumes, the resolution list has one entry per size,
// full screen is kept, and the inventory reset clears every owned skin and takes worn ones off.
#include <gtest/gtest.h>

#include "app/MenuWidgets.h"
#include "app/SettingsScreen.h"
#include "app/SettingsUI.h"
#include "cases/SkinWear.h"
#include "platform/engine/Node.h"
#include "platform/render/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "services/UIManager.h"
#include "settings/BetterDropdown.h"
#include "tests/cases/CaseScreenScene.h"

namespace sf::test {
namespace {

// The fixture builds a fresh scene and settings screen for each test. `folder` is declared before
// `scene`, so the directory outlives the scene that saves into it. `screen`, `menu` and `settings`
// are plain pointers into the current scene: after `scene` is replaced they dangle until `Build`
// runs again.
struct SettingsScreenTest : ::testing::Test {
    TempFolder folder;
    std::unique_ptr<CaseScreenScene> scene = std::make_unique<CaseScreenScene>(folder.path());
    Screen* screen = nullptr;
    UIManager* menu = nullptr;
    SettingsUI* settings = nullptr;

    SettingsScreenTest() { Build(); }
    void Build() {
        Context& c = *scene->context;
        screen = c.GetService<Screen>();
        if (!screen) screen = &c.AddService<Screen>();
        menu = c.world.CreateNode("MenuScreens")->AddComponent<UIManager>();
        // Makes index `kScreen` valid before the built screen's node is stored there.
        menu->uiObjects.resize(SettingsUI::kScreen + 1);
        settings = app::BuildSettingsScreen(c, menu, nullptr);
        menu->uiObjects[SettingsUI::kScreen].uiGameObject =
            c.world.Find("Settings")->FindChild("Screen");
        scene->runner->Step(0.02f);
    }
    // Texts of the active entries in child order. Inactive children are skipped, and an active one
    // must carry a `ThisResolutionUI`, since the result of `GetComponent` is dereferenced
    // unchecked.
    std::vector<std::string> EntryTexts() {
        std::vector<std::string> out;
        for (Node* child : settings->resolutionLayout.Get()->children())
            if (child->activeSelf())
                out.push_back(child->GetComponent<ThisResolutionUI>()->resolutionText.Get()->text);
        return out;
    }
};

TEST_F(SettingsScreenTest, TheAudioTabShowsTheSwitchesAndVolumesWithoutChangingThem) {
    // Each round starts with the toggles as the previous one left them, so loading has to move
    // them. From the first pair to the second the sound toggle goes from on to off; if that move
    // counted as a click, it would flip `soundOn` back to true.
    for (auto [sound, music] : {std::pair{true, true}, std::pair{false, true},
                                std::pair{true, false}, std::pair{false, false}}) {
        SCOPED_TRACE(std::to_string(sound) + std::to_string(music));
        scene->audio->soundOn = sound;
        scene->audio->musicOn = music;
        scene->audio->soundVolume = 0.25f;
        scene->audio->musicVolume = 0.8f;
        settings->LoadAudioSettingsUI();
        EXPECT_EQ(scene->audio->soundOn, sound);
        EXPECT_EQ(scene->audio->musicOn, music);
        EXPECT_EQ(settings->soundToggle.Get()->isOn(), sound);
        EXPECT_EQ(settings->musicToggle.Get()->isOn(), music);
        EXPECT_EQ(settings->soundSliderValueText.Get()->text, "25");
        EXPECT_EQ(settings->musicSliderValueText.Get()->text, "80");
        EXPECT_FLOAT_EQ(settings->musicSlider.Get()->value(), 0.8f);
        // Loading also brings the screen up in the menu and selects the first tab.
        EXPECT_EQ(menu->selectedMenu, SettingsUI::kScreen);
        EXPECT_EQ(settings->settingsUIManager.Get()->selectedMenu, 0);
        AudioManagerClassSaveData saved = scene->FileRecord().audioManagerSaveData;
        EXPECT_EQ(saved.soundOn, sound);
        EXPECT_EQ(saved.musicOn, music);
    }
    // The switch itself flips the manager's state.
    settings->soundToggle.Get()->SetIsOn(!settings->soundToggle.Get()->isOn());
    // The last round left sound off, so one flip has to turn it on.
    EXPECT_TRUE(scene->audio->soundOn);
}

TEST_F(SettingsScreenTest, MovingASliderSetsAndSavesItsVolume) {
    settings->LoadAudioSettingsUI();
    // Setting the value is enough to reach the manager, the label and the file; the test makes no
    // save call. Labels are whole percentages, so 0.07 reads "7".
    settings->soundSlider.Get()->SetValue(0.42f);
    settings->musicSlider.Get()->SetValue(0.07f);
    EXPECT_FLOAT_EQ(scene->audio->soundVolume, 0.42f);
    EXPECT_FLOAT_EQ(scene->audio->musicVolume, 0.07f);
    EXPECT_EQ(settings->soundSliderValueText.Get()->text, "42");
    EXPECT_EQ(settings->musicSliderValueText.Get()->text, "7");
    AudioManagerClassSaveData saved = scene->FileRecord().audioManagerSaveData;
    EXPECT_FLOAT_EQ(saved.soundVolume, 0.42f);
    EXPECT_FLOAT_EQ(saved.musicVolume, 0.07f);
}

TEST_F(SettingsScreenTest, TheResolutionListHasOneEntryPerSizeAndPicksKeepFullScreen) {
    // Four modes but three sizes: the two 1920x1080 entries differ only in their last number and
    // share one row, at the place of the first.
    screen->SetResolutions(
        {{1920, 1080, 60}, {1920, 1080, 144}, {1280, 720, 60}, {1440, 1080, 60}});
    // This size is not among the modes, so the title has to come from the screen's current size
    // and not from the list.
    screen->SetResolution(1000, 461, true);
    settings->LoadVideoSettingsUI();
    EXPECT_TRUE(screen->fullScreen());
    EXPECT_TRUE(settings->fullscreenToggle.Get()->isOn());
    BetterDropdown* dropdown = settings->resolutionDropdown.Get();
    EXPECT_EQ(dropdown->dropdownTitleText.Get()->text, "1000x461");
    EXPECT_FALSE(dropdown->open());

    settings->ResolutionDropdown();
    EXPECT_TRUE(dropdown->open());
    EXPECT_EQ(EntryTexts(), (std::vector<std::string>{"1920x1080", "1280x720", "1440x1080"}));
    settings->ResolutionDropdown();
    EXPECT_TRUE(dropdown->open()) << "nothing happens while the list is open";
    // A second call must not append the rows again, which would give six.
    EXPECT_EQ(EntryTexts().size(), 3u);

    // Indexes the children directly, inactive ones included, unlike `EntryTexts`; entry 2 is
    // 1440x1080, the third distinct size.
    settings->resolutionLayout.Get()
        ->children()[2]
        ->GetComponent<ThisResolutionUI>()
        ->ChangeResolution();
    EXPECT_EQ(screen->width(), 1440);
    EXPECT_EQ(screen->height(), 1080);
    EXPECT_TRUE(screen->fullScreen());
    EXPECT_EQ(dropdown->dropdownTitleText.Get()->text, "1440x1080");
    EXPECT_FALSE(dropdown->open());

    settings->fullscreenToggle.Get()->SetIsOn(false);
    EXPECT_FALSE(screen->fullScreen());
}

TEST_F(SettingsScreenTest, ResetInventoryClearsEveryCountTakesSkinsOffAndSurvivesALoad) {
    // A count of two shows that the reset clears the count and does not just take one away.
    scene->Owned("Paid", "x") = 2;
    scene->Owned("Gift", "z") = 1;
    // This reference points into the scene's case data, so it may be used only until
    // `scene.reset()` below.
    const Skin& z = scene->cases->casesData[static_cast<size_t>(scene->IndexOf("Gift"))].skins[0];
    SkinWear::Wear(*scene->context, z);
    ASSERT_TRUE(SkinWear::IsWorn(*scene->context, z));
    // Puts the owned counts in the file first; otherwise the zeros after the reload could come
    // from a file that never held them.
    scene->save->Save();

    settings->LoadOtherSettingsUI();
    settings->ShowResetInventoryWarningUI();
    EXPECT_TRUE(settings->resetInventoryWarningUI.Get()->activeSelf());
    settings->HideResetInventoryWarningUI();
    EXPECT_EQ(scene->Owned("Paid", "x"), 2) << "no reset without the answer";
    settings->ShowResetInventoryWarningUI();
    settings->ResetInventory();
    EXPECT_FALSE(settings->resetInventoryWarningUI.Get()->activeSelf());
    EXPECT_FALSE(SkinWear::IsWorn(*scene->context, z));

    // Destroys the old scene before the new one opens the same folder; assigning directly would
    // construct the second while the first was still alive.
    scene.reset();
    scene = std::make_unique<CaseScreenScene>(folder.path());
    // The reset zeroes the counts inside the case records and leaves the three records themselves
    // in place.
    EXPECT_EQ(scene->cases->casesSaveData.size(), 3u) << "the cases stay";
    EXPECT_EQ(scene->Owned("Paid", "x"), 0);
    EXPECT_EQ(scene->Owned("Gift", "z"), 0);
}

}  // namespace
}  // namespace sf::test
