// The menu's services: the audio manager's named sounds, switches and playlist; screen
// switching with tabs; the object pool's names and growth; fades and the quit confirmation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Device.h"
#include "platform/engine/Node.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Image.h"
#include "services/ApplicationFunctions.h"
#include "services/AudioManager.h"
#include "services/FadeManager.h"
#include "services/ObjectPooler.h"
#include "services/RuntimeManager.h"
#include "services/UIManager.h"
#include "tests/harness/TestDevice.h"

namespace sf::test {
namespace {

// Drives the menu's managers on a test device, stepping frames by hand so that timing is exact and
// needs no real clock. Each fixture builds the nodes and services its manager depends on, and the
// tests then call the manager and look at nodes, sources, colours and flags. Tone supplies silent
// clips at 1000 samples a second, so 0.5 seconds is 500 samples and a length of 0 gives a clip
// with no samples. Where a manager reads its fields on waking, the fields are filled in while
// Awake is suspended.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds) {
    return std::make_shared<AudioClip>(name, 1000, 1,
                                       std::vector<int16_t>(static_cast<size_t>(seconds * 1000)));
}

struct AudioManagerTest : ::testing::Test, TestDevice {
    AudioManager* manager = nullptr;

    // The audio service is registered before any manager is made, with no output behind it.
    AudioManagerTest() { ctx->AddService<Audio>(*ctx, nullptr); }
    // Fills the lists before running one frame, since the manager sets up its sources as it
    // starts. Calling it again adds a new manager and points the field at that one.
    void Make(std::vector<std::shared_ptr<AudioClip>> tracks) {
        manager = ctx->world.CreateNode("AudioManager")->AddComponent<AudioManager>();
        for (const char* name : {"UIClick", "Reward"}) {
            AudioManager::Sound s;
            s.soundName = name;
            s.audioClip = Tone(name, 0.5f);
            s.volume = 0.8f;
            manager->sounds.push_back(s);
        }
        manager->soundTracks = std::move(tracks);
        runner->Step(0.1f);
    }
    AudioSource* SourceOf(const std::string& name) {
        for (auto& s : manager->sounds)
            if (s.soundName == name) return s.audioSource.Get();
        return nullptr;
    }
    // Gives an empty string when there is no source, when it is stopped and when it has no clip,
    // so a test can compare one value.
    std::string Playing() {
        AudioSource* music = manager->musicSource.Get();
        return music && music->isPlaying() && music->clip ? music->clip->name() : "";
    }
    void Seconds(float s) {
        // The small margin keeps rounding in the running sum from adding a frame: one second takes
        // ten steps of 0.1.
        for (float t = 0; t + 1e-4f < s; t += 0.1f)
            runner->Step(0.1f);
    }
};

TEST_F(AudioManagerTest, SoundsPlayByExactNameAndNotWhileSwitchedOff) {
    Make({});
    ASSERT_NE(SourceOf("UIClick"), nullptr);
    EXPECT_EQ(SourceOf("UIClick")->node()->parent()->name, "Sounds");
    // The wrong case and an unknown name are both ignored without an error.
    manager->PlaySound("uiclick");
    manager->PlaySound("Nothing");
    EXPECT_FALSE(SourceOf("UIClick")->isPlaying());
    manager->PlaySound("UIClick");
    EXPECT_TRUE(SourceOf("UIClick")->isPlaying());
    EXPECT_FALSE(SourceOf("Reward")->isPlaying());

    // Lets the half-second click run out, so that a playing source later on can only mean a new
    // start.
    Seconds(1);
    manager->ToggleSound();
    EXPECT_FALSE(manager->soundOn);
    EXPECT_TRUE(SourceOf("UIClick")->isPlaying()) << "the click of switching off is heard";
    Seconds(1);
    // Reward has not played yet, so a playing source here would show that the switch was ignored.
    manager->PlaySound("Reward");
    EXPECT_FALSE(SourceOf("Reward")->isPlaying());
    manager->ToggleSound();
    EXPECT_TRUE(manager->soundOn);
    EXPECT_TRUE(SourceOf("UIClick")->isPlaying());
}

TEST_F(AudioManagerTest, PlaylistPlaysInOrderAndWraps) {
    Make({Tone("a", 0.5f), Tone("b", 0.5f), Tone("c", 0.5f)});
    EXPECT_EQ(Playing(), "") << "no music before a menu asks for it";
    manager->StartMusic();
    std::vector<std::string> heard;
    for (int frame = 0; frame < 40; ++frame) {
        std::string now = Playing();
        // Notes a name only when it differs from the last one, so a track lasting several frames
        // counts once. The tracks need different names for this to show their order.
        if (!now.empty() && (heard.empty() || heard.back() != now)) heard.push_back(now);
        runner->Step(0.1f);
    }
    // Forty frames are 4 seconds, while five tracks need 2.5 seconds plus the frames between them,
    // which leaves room to spare.
    ASSERT_GE(heard.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + 5),
              (std::vector<std::string>{"a", "b", "c", "a", "b"}));
    manager->StopMusic();
    EXPECT_EQ(Playing(), "");
}

TEST_F(AudioManagerTest, EmptyPlaylistPlaysNothingAndMusicSwitchMutes) {
    Make({});
    manager->StartMusic();
    Seconds(1);
    EXPECT_EQ(Playing(), "");
    // With nothing to play the routine ends, instead of waiting for tracks.
    EXPECT_FALSE(manager->musicRunning());

    // A track with no samples ends at once: the routine must still wait a frame between
    // tracks, or this would never return.
    Make({Tone("empty", 0)});
    manager->StartMusic();
    Seconds(0.3f);
    EXPECT_TRUE(manager->musicRunning());

    Make({Tone("long", 30)});
    manager->StartMusic();
    Seconds(0.5f);
    manager->ToggleMusic();
    runner->Step(0.1f);
    EXPECT_TRUE(manager->musicSource->mute);
    // Taken while muted, this position shows that the switch silences the track without rewinding
    // it.
    float at = manager->musicSource->time();
    manager->ToggleMusic();
    runner->Step(0.1f);
    EXPECT_FALSE(manager->musicSource->mute);
    EXPECT_GE(manager->musicSource->time(), at) << "the track goes on where it was";
    EXPECT_EQ(Playing(), "long");
}

TEST_F(AudioManagerTest, SavedVolumesApplyWhenLoadedAndScaleEachSound) {
    Make({Tone("a", 5)});
    SaveData record;
    record.audioManagerSaveData = {true, true, 0.5f, 0.25f};
    manager->LoadSaveData(record);
    // A sound's own volume is multiplied by the saved one: 0.8 * 0.5 = 0.4. Music has no volume of
    // its own here and takes 0.25 directly.
    EXPECT_FLOAT_EQ(SourceOf("UIClick")->volume, 0.4f);
    EXPECT_FLOAT_EQ(manager->musicSource->volume, 0.25f);
    manager->PreviewSoundVolume(2.0f);
    EXPECT_FLOAT_EQ(manager->soundVolume, 1.0f) << "volumes stay within 0..1";
    // The clamped volume of 1 is what reaches the source, giving 0.8 * 1 = 0.8 and not 1.6.
    EXPECT_FLOAT_EQ(SourceOf("Reward")->volume, 0.8f);
}

// Three screens with a tab node each. The last one has navigation switched off but keeps its tab
// node, so a test can see whether that node is touched.
struct ScreensTest : ::testing::Test, TestDevice {
    UIManager* screens = nullptr;
    std::vector<Node*> roots, tabs;
    std::vector<Image*> tabImages;

    ScreensTest() {
        Node* n = ctx->world.CreateNode("Screens");
        screens = n->AddComponent<UIManager>();
        for (int i = 0; i < 3; ++i) {
            UIManager::UI ui;
            roots.push_back(ctx->world.CreateNode("Screen" + std::to_string(i)));
            ui.uiGameObject = roots.back();
            ui.hasNavigation = i != 2;
            tabs.push_back(ctx->world.CreateNode("Tab" + std::to_string(i)));
            ui.navigationGameObject = tabs.back();
            tabImages.push_back(tabs.back()->AddComponent<Image>());
            ui.activeNavigationImage = tabImages.back();
            ui.defaultNavigationColor = {0.5f, 0.5f, 0.5f, 1};
            ui.activeNavigationColor = {1, 1, 0, 1};
            screens->uiObjects.push_back(ui);
        }
    }
    // Writes two characters per screen, S for a shown root and T for a shown tab, with a dash
    // where one is hidden. "--ST-T" means the first screen is fully hidden, the second is shown
    // with its tab, and the third shows just its tab node.
    std::string Shown() {
        std::string s;
        for (size_t i = 0; i < roots.size(); ++i)
            s += std::string(roots[i]->activeSelf() ? "S" : "-") +
                 (tabs[i]->activeSelf() ? "T" : "-");
        return s;
    }
};

TEST_F(ScreensTest, ChangeUIShowsOneScreenWithItsTab) {
    screens->ChangeUI(1, false);
    EXPECT_EQ(screens->selectedMenu, 1);
    EXPECT_EQ(Shown(), "--ST-T") << "a screen without navigation leaves its tab node alone";
    EXPECT_EQ(tabImages[1]->color, (Color{1, 1, 0, 1}));
    EXPECT_EQ(tabImages[0]->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    // Choosing the screen that is already open must leave it open, not toggle it.
    screens->ChangeUI(1, false);
    EXPECT_EQ(Shown(), "--ST-T");
    screens->ChangeUI(2, false);
    EXPECT_EQ(Shown(), "----ST");
    // One index below the range and one just past its end; both leave the selection and the
    // screens as they were.
    for (int bad : {-1, 3}) {
        screens->ChangeUI(bad, false);
        EXPECT_EQ(screens->selectedMenu, 2);
        EXPECT_EQ(Shown(), "----ST");
    }
}

TEST_F(ScreensTest, RuntimeManagerMakesTheChosenMenuTheFirstScreen) {
    Node* mobile = ctx->world.CreateNode("Mobile");
    Node* desktop = ctx->world.CreateNode("Desktop");
    // The manager makes its choice on waking, so its menus, target and platform flag must be set
    // first.
    ctx->world.SuspendAwake();
    auto* runtime = ctx->world.CreateNode("Runtime")->AddComponent<RuntimeManager>();
    runtime->normalMainMenu = mobile;
    runtime->noMobileMainMenu = desktop;
    runtime->mainUIManager = screens;
    runtime->mobilePlatform = false;
    ctx->world.ResumeAwake();
    // The chosen root replaces the one in slot 0, the main screen, and the menu not chosen is
    // hidden.
    EXPECT_EQ(screens->uiObjects[0].uiGameObject.Get(), desktop);
    EXPECT_FALSE(mobile->activeSelf());
}

struct PoolTest : ::testing::Test, TestDevice {
    PoolTest() {
        // Registers a factory for each name, which the pool uses to make copies. The lambda
        // captures the pointer by value, so it does not depend on the loop variable.
        for (const char* name : {"Card", "Row"})
            ctx->templates.Register(name, [name](Context& c) { return c.world.CreateNode(name); });
    }
};

TEST_F(PoolTest, CopiesAreNamedGroupedAndGrowOnDemand) {
    Node* custom = ctx->world.CreateNode("List");
    ctx->world.SuspendAwake();
    auto* pool = ctx->world.CreateNode("Pool")->AddComponent<ObjectPooler>();
    // Card asks for two copies made in advance under a group of its own; Row asks for none and
    // names a custom parent, so its first copy appears on request.
    pool->poolItems = {{"Card", false, {}, 2}, {"Row", true, custom, 0}};
    ctx->world.ResumeAwake();

    Node* root = pool->objectPoolerParent.Get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, "Object Pooler (2 items)");
    Node* group = root->FindChild("Card");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(root->FindChild("Row"), nullptr) << "a custom parent needs no group";
    ASSERT_EQ(group->childCount(), 2);
    EXPECT_EQ(group->children()[0]->name, "Card(Clone)");
    EXPECT_FALSE(group->children()[0]->activeSelf());

    Node* a = pool->GetPooledObject("Card");
    Node* b = pool->GetPooledObject("Card");
    Node* c = pool->GetPooledObject("Card");
    EXPECT_TRUE(a->activeSelf() && b->activeSelf() && c->activeSelf());
    // Handing out a copy activates it, and that is what marks it as taken; otherwise the second
    // request would return the first copy again.
    EXPECT_NE(a, b);
    EXPECT_EQ(group->childCount(), 3) << "the third request makes one more copy";
    // Hiding a copy is all it takes to give it back to the pool.
    b->SetActive(false);
    EXPECT_EQ(pool->GetPooledObject("Card"), b) << "a hidden copy is reused";

    Node* row = pool->GetPooledObject("Row");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->parent(), custom);
    EXPECT_EQ(pool->spawnedPoolItems[1].gameObjects.size(), 1u);
    // An unknown name gives null and makes no copy.
    EXPECT_EQ(pool->GetPooledObject("Nothing"), nullptr);
}

struct FadeTest : ::testing::Test, TestDevice {};

TEST_F(FadeTest, FadesBlendAndEndAndTheLastManagerIsInstance) {
    auto* first = ctx->world.CreateNode("Fade1")->AddComponent<FadeManager>();
    auto* fade = ctx->world.CreateNode("Fade2")->AddComponent<FadeManager>();
    EXPECT_EQ(FadeManager::Instance(), fade);
    fade->fadeImage = fade->node()->AddComponent<Image>();
    fade->Fade(true, 1);
    // Stepping the manager directly gives exact figures: a quarter second of a one-second fade is
    // an alpha of 0.25.
    fade->Step(0.25f);
    EXPECT_FLOAT_EQ(fade->fadeImage->color.a, 0.25f);
    // This goes past the end, to 1.25 seconds in total, yet alpha must stop at 1.
    fade->Step(1);
    EXPECT_FALSE(fade->İsInTransition);
    EXPECT_FLOAT_EQ(fade->fadeImage->color.a, 1);
    for (float length : {0.0f, -1.0f}) {
        fade->Fade(false, length);
        EXPECT_FALSE(fade->İsInTransition);
        EXPECT_FLOAT_EQ(fade->fadeImage->color.a, 0) << "no length jumps to the end";
    }
    ctx->world.Destroy(fade->node());
    runner->Step(0.1f);
    // The instance becomes null and does not fall back to the first manager, though that one still
    // exists.
    EXPECT_EQ(FadeManager::Instance(), nullptr);
    (void)first;
}

TEST_F(FadeTest, FadeOutWaitGoesBlackWaitsAndClears) {
    auto* fade = ctx->world.CreateNode("Fade")->AddComponent<FadeManager>();
    fade->fadeImage = fade->node()->AddComponent<Image>();
    fade->fadeOnOff();
    auto run = [&](float s) {
        for (float t = 0; t + 1e-4f < s; t += 0.05f)
            runner->Step(0.05f);
    };
    // The samples fall at 0.9, 1.2 and 2.2 seconds: fully black, already clearing, and clear
    // again.
    run(0.9f);
    EXPECT_FLOAT_EQ(fade->fadeImage->color.a, 1);
    EXPECT_TRUE(fade->İsShowing);
    run(0.3f);
    EXPECT_FALSE(fade->İsShowing) << "after a second of black it clears";
    run(1.0f);
    EXPECT_FLOAT_EQ(fade->fadeImage->color.a, 0);
}

struct QuitTest : ::testing::Test, TestDevice {
    ScriptedInput* keys = nullptr;
    Input* input = nullptr;
    QuitTest() {
        auto source = std::make_unique<ScriptedInput>();
        // Keeps a plain pointer before ownership moves to the input service, so the test can still
        // press keys.
        keys = source.get();
        input = &ctx->AddService<Input>(std::move(source));
        ctx->AddService<sf::Device>(*ctx);
    }
    // Press and release each get a frame, so one call is one complete key press and the next call
    // counts as a new one.
    void Escape() {
        keys->PressKey(Key::Escape);
        runner->Step(0.02f);
        keys->ReleaseKey(Key::Escape);
        runner->Step(0.02f);
    }
};

TEST_F(QuitTest, BackOnTheMainScreenAsksAndOnlyQuitEnds) {
    auto* screens = ctx->world.CreateNode("Screens")->AddComponent<UIManager>();
    screens->uiObjects.resize(2);
    Node* warning = ctx->world.CreateNode("QuitWarning");
    warning->SetActive(false);
    auto* app = ctx->world.CreateNode("App")->AddComponent<ApplicationFunctions>();
    app->mainUIManager = screens;
    app->quitWarningUI = warning;

    // Screen 0 is the main screen; any other selection must swallow the key without showing the
    // warning.
    screens->selectedMenu = 1;
    Escape();
    EXPECT_FALSE(warning->activeSelf()) << "other screens do not ask";
    screens->selectedMenu = 0;
    input->SetPointerCapture(true);
    Escape();
    EXPECT_FALSE(warning->activeSelf()) << "Escape frees a captured pointer first";
    input->SetPointerCapture(false);
    Escape();
    EXPECT_TRUE(warning->activeSelf());
    // Showing the warning does not ask to quit yet, and a second Escape closes it again.
    EXPECT_FALSE(ctx->quitRequested);
    Escape();
    EXPECT_FALSE(warning->activeSelf());
    // Only the explicit call sets the quit request, which is checked after one more frame.
    app->Quit();
    runner->Step(0.02f);
    EXPECT_TRUE(ctx->quitRequested);
}

}  // namespace
}  // namespace sf::test
