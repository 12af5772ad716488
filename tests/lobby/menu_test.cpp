// The way from the splash to the menu and the menu's own parts: the splash's timeline and
// checks, the loading bar, the panel routines' timing, player name rules and the profile.
#include <gtest/gtest.h>

#include <string>

#include "lobby/ConnectMenu.h"
#include "lobby/ConnectingImage.h"
#include "lobby/MenuButtons.h"
#include "lobby/PlayerNameRules.h"
#include "lobby/ProfileWindow.h"
#include "lobby/QuitOnEscapeOrBack.h"
#include "lobby/SplashFade.h"
#include "lobby/levelLoader.h"
#include "platform/device/Device.h"
#include "platform/engine/Node.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/harness/TestDevice.h"

namespace sf::test {
namespace {

struct StartTest : ::testing::Test, TestDevice {
    // Kept so that a test can fix the network state and memory size the splash will find.
    sf::Device* device;
    StartTest() {
        device = &ctx->AddService<sf::Device>(*ctx);
        // Each scene holds just a marker node; the tests tell them apart by the active scene's
        // name.
        ctx->scenes.Register(1, "Loading", [](Context& c) { c.world.CreateNode("LoadingMark"); });
        ctx->scenes.Register(2, "Menu", [](Context& c) { c.world.CreateNode("MenuMark"); });
    }
    void Seconds(float s) {
        // The small margin absorbs rounding in the summed float, which could otherwise add a
        // frame. For 0.35 s the loop runs seven times.
        for (float t = 0; t + 1e-4f < s; t += 0.05f)
            runner->Step(0.05f);
    }
};

struct SplashParts {
    SplashFade* splash;
    Node* panel;
    Text* message;
    Image* logo;
};

SplashParts MakeSplash(Context& c, bool needsNetwork, int deviceMem) {
    SplashParts p{};
    // The splash must not wake before its image, panel, text and limits are set below.
    c.world.SuspendAwake();
    p.logo = c.world.CreateNode("Logo")->AddComponent<Image>();
    p.panel = c.world.CreateNode("Internet");
    p.message = p.panel->AddComponent<Text>();
    p.splash = c.world.CreateNode("Splash")->AddComponent<SplashFade>();
    p.splash->splashImage = p.logo;
    p.splash->İnternet = p.panel;
    p.splash->Error1 = p.message;
    p.splash->needsNetwork = needsNetwork;
    // This is the required memory in MB: with 1024 here, a device fixed at 512 gets the "1024 MB
    // RAM Needed." message.
    p.splash->deviceMem = deviceMem;
    c.world.ResumeAwake();
    return p;
}

TEST_F(StartTest, SplashChecksTheDeviceAfterFiveSeconds) {
    struct Case {
        const char* what;
        bool remoteRelay;
        Reachability network;
        int memory;
        const char* message;  // empty: the loading scene follows
    };
    // The first two rows differ only in the relay, so a missing network counts only when the
    // splash needs one.
    const Case cases[] = {
        {"a remote relay and no network", true, Reachability::NotReachable, 4096,
         "Please Check Internet Connection..."},
        {"the built-in relay plays offline", false, Reachability::NotReachable, 4096, ""},
        {"too little memory", false, Reachability::ViaLocalAreaNetwork, 512, "1024 MB RAM Needed."},
        {"all is well", true, Reachability::ViaLocalAreaNetwork, 4096, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts again in the menu scene, so a later "Loading" can only come from this
        // case's splash.
        ctx->scenes.LoadNow(2);
        device->FixReachability(c.network);
        device->FixMemory(c.memory);
        SplashParts p = MakeSplash(*ctx, c.remoteRelay, 1024);
        // A step of zero length lets the new components start without using up any of the five
        // seconds. MakeSplash does not hide the panel, so the splash itself has to.
        runner->Step(0.0f);
        EXPECT_FALSE(p.panel->activeSelf());
        Seconds(1.6f);
        EXPECT_NEAR(p.logo->color.a, 1, 0.05f) << "faded in over 1.5 s";
        // 1.6 and 3.2 make 4.8 s, just short of the decision, with the logo nearly faded out. The
        // 0.35 s further down bring the total to 5.15 s, just past it.
        Seconds(3.2f);
        EXPECT_LT(p.logo->color.a, 0.15f);
        EXPECT_FALSE(p.panel->activeSelf()) << "nothing decided before 5 s";
        EXPECT_EQ(ctx->scenes.activeName(), "Menu");
        Seconds(0.35f);
        if (*c.message) {
            EXPECT_TRUE(p.panel->activeSelf());
            EXPECT_EQ(p.message->text, c.message);
            // Extra time shows that the failure is final and the splash does not load the next
            // scene after a delay.
            Seconds(2);
            EXPECT_EQ(ctx->scenes.activeName(), "Menu") << "the message stays; no scene loads";
        } else {
            EXPECT_EQ(ctx->scenes.activeName(), "Loading");
        }
    }
}

TEST_F(StartTest, LoadingShowsItsScreenAndFollowsTheLoadIntoTheMenu) {
    ctx->world.SuspendAwake();
    Node* screen = ctx->world.CreateNode("LoadingScreen");
    screen->SetActive(false);
    auto* bar = ctx->world.CreateNode("Bar")->AddComponent<Slider>();
    auto* loader = ctx->world.CreateNode("Loader")->AddComponent<levelLoader>();
    loader->LoadingScreen = screen;
    loader->slider = bar;
    ctx->world.ResumeAwake();
    runner->Step(0.0f);
    // The two steps reach 0.1 s and 0.2 s, on either side of the 0.15 s delay.
    runner->Step(0.1f);
    EXPECT_FALSE(screen->activeSelf()) << "not before 0.15 s";
    runner->Step(0.1f);
    EXPECT_TRUE(screen->activeSelf());
    // The load replaces the scene: hold the bar by reference.
    Ref<Slider> barRef(bar);
    // Starting below zero lets a first reading of 0 pass the check that the bar never falls.
    float last = -1;
    // A bar stuck at 0 would also never fall, so a rise has to be seen separately.
    bool rose = false;
    // The loop ends when the load destroys the bar and the reference turns empty. Sixty frames, or
    // 3 s, are the limit if that never happens.
    for (int frame = 0; frame < 60 && barRef; ++frame) {
        EXPECT_GE(barRef->value(), last);
        EXPECT_LE(barRef->value(), 1.0f);
        if (barRef->value() > 0) rose = true;
        last = barRef->value();
        runner->Step(0.05f);
    }
    EXPECT_TRUE(rose) << "the bar shows the progress";
    EXPECT_EQ(ctx->scenes.activeName(), "Menu");
}

// The base fixture is built first, so the device and scenes exist before the menu. All panels are
// wired before the first step, and the Creates start hidden so that a switch can be seen.
struct PanelTest : StartTest {
    MenuButtons* menu;
    Node* play;
    Node* cases;
    std::vector<Node*> creates;
    Image* fade;
    PanelTest() {
        menu = ctx->world.CreateNode("MenuButtons")->AddComponent<MenuButtons>();
        play = ctx->world.CreateNode("Play");
        cases = ctx->world.CreateNode("Cases");
        menu->Play = play;
        menu->CaseOnOff = cases;
        // One panel more than the play sub-menu uses, to show that the ninth is left alone.
        for (int i = 0; i < 9; ++i) {
            creates.push_back(ctx->world.CreateNode("Create" + std::to_string(i)));
            creates.back()->SetActive(false);
            menu->Creates.push_back(creates.back());
        }
        fade = ctx->world.CreateNode("Fade")->AddComponent<Image>();
        menu->fadeImage = fade;
        runner->Step(0.0f);
    }
};

TEST_F(PanelTest, PanelsSwitchBehindTheBlackAfterTheWait) {
    EXPECT_EQ(MenuButtons::Instance(), menu);
    menu->PlayOn();
    // The checks at 0.9 s and 1.0 s enclose the switch at 0.95 s. By 0.9 s the screen is almost
    // black, so the player does not see the panels change.
    Seconds(0.9f);
    EXPECT_TRUE(play->activeSelf()) << "panels switch only after 0.95 s";
    EXPECT_GT(fade->color.a, 0.95f);
    Seconds(0.1f);
    EXPECT_FALSE(play->activeSelf());
    EXPECT_FALSE(cases->activeSelf());
    EXPECT_TRUE(creates[0]->activeSelf() && creates[7]->activeSelf());
    EXPECT_FALSE(creates[8]->activeSelf()) << "eight of the play sub-menu's panels are used";
    EXPECT_FALSE(menu->İsShowing) << "fading back";
    // The fade back takes about a second; only after it does the transition flag fall and the
    // black become fully clear.
    Seconds(1.1f);
    EXPECT_FALSE(menu->İsInTransition);
    EXPECT_FLOAT_EQ(fade->color.a, 0);
}

TEST_F(PanelTest, TwoPressesWithinTheWaitBothRunAndTheLaterWins) {
    menu->PlayOn();
    Seconds(0.5f);
    menu->OffAll();
    Seconds(0.6f);
    EXPECT_FALSE(play->activeSelf()) << "the first routine has switched";
    Seconds(0.5f);
    EXPECT_TRUE(play->activeSelf());
    EXPECT_TRUE(cases->activeSelf());
    EXPECT_FALSE(creates[0]->activeSelf());
}

TEST_F(PanelTest, CasesLoadTheCaseScreenAfterTheFade) {
    ctx->scenes.Register(3, "CaseScreen", [](Context& c) { c.world.CreateNode("CaseMark"); });
    menu->CaseOnn();
    Seconds(0.9f);
    EXPECT_NE(ctx->scenes.activeName(), "CaseScreen");
    // The total is now 1.05 s, so the scene must load between 0.9 s and here.
    Seconds(0.15f);
    EXPECT_EQ(ctx->scenes.activeName(), "CaseScreen");
}

TEST_F(StartTest, TheQuitKeyQuitsOrAsksAndIgnoresTheEscapeThatFreesThePointer) {
    auto source = std::make_unique<ScriptedInput>();
    // The input service takes ownership of the source, so this plain pointer is kept to press keys
    // afterwards.
    ScriptedInput* keys = source.get();
    Input& input = ctx->AddService<Input>(std::move(source));
    auto* quit = ctx->world.CreateNode("Quit")->AddComponent<QuitOnEscapeOrBack>();
    // Press and release get a frame each, so every call counts as one new key press.
    auto escape = [&] {
        keys->PressKey(Key::Escape);
        runner->Step(0.02f);
        keys->ReleaseKey(Key::Escape);
        runner->Step(0.02f);
    };
    int asked = 0;
    quit->askFirst = [&] { ++asked; };
    // While the pointer is captured, Escape serves to free it and must not also bring up the quit
    // question.
    input.SetPointerCapture(true);
    escape();
    EXPECT_EQ(asked, 0);
    // The capture is ended by hand, so the second press is judged with a free pointer whatever the
    // first one did.
    input.SetPointerCapture(false);
    escape();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(ctx->quitRequested);
    // With no question set, the same key requests the quit directly.
    quit->askFirst = nullptr;
    escape();
    EXPECT_TRUE(ctx->quitRequested);
}

TEST_F(StartTest, TheConnectingPictureTurnsClockwiseWhileAllowed) {
    auto* picture = ctx->world.CreateNode("Spinner")->AddComponent<ConnectingImage>();
    runner->Step(0.0f);
    Seconds(1.0f);
    // Euler angles are read in the range 0 to 360, so a turn of -10 degrees shows as 350.
    EXPECT_NEAR(picture->node()->localRotation().eulerAngles().z, 350, 0.5f) << "-10 degrees";
    // Switching rotation off holds the picture at its angle and does not turn it back.
    picture->canRotate = false;
    Seconds(1.0f);
    EXPECT_NEAR(picture->node()->localRotation().eulerAngles().z, 350, 0.5f);
}

TEST(PlayerNameRules, NamesAreTrimmedAndChecked) {
    struct Case {
        const char* typed;
        const char* kept;  // nullptr: refused
    };
    // The limit is 13 code points after trimming: "Thirteen13131" has 8+5 = 13 and is kept,
    // "Fourteen141414" has 8+6 = 14 and is refused. The literal with U+0085 is split because a hex
    // escape takes in every hex digit after it, and B is one.
    const Case cases[] = {
        {"Ann", "Ann"},
        {"  Bob \t", "Bob"},
        {"Thirteen13131", "Thirteen13131"},
        {"Fourteen141414", nullptr},
        {"Игрок Тринадц", "Игрок Тринадц"},  // 13 code points, 25 bytes
        {"", nullptr},
        {"     ", nullptr},
        {"Ann\x01", nullptr},
        {"A\xC2\x85"
         "B",
         nullptr},  // U+0085, a control character
        {"<b>Ann</b>", nullptr},
        {"Ann>", nullptr},
        {"Zoë", "Zoë"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string why;
        auto kept = CleanPlayerName(c.typed, &why);
        if (c.kept) {
            ASSERT_TRUE(kept.has_value()) << why;
            EXPECT_EQ(*kept, c.kept);
        } else {
            EXPECT_FALSE(kept.has_value());
            // A refusal has to come with a reason.
            EXPECT_FALSE(why.empty());
        }
    }
}

struct ProfileTest : ::testing::Test, TestDevice {
    ProfileWindow* profile = nullptr;
    InputField* field = nullptr;
    int toMain = 0;
    // Not done in the constructor, so a test can store preferences before the window wakes and
    // reads them.
    void Make() {
        // The window fills the name field as it wakes, so the field must be attached first.
        ctx->world.SuspendAwake();
        Node* n = ctx->world.CreateNode("Profile");
        profile = n->AddComponent<ProfileWindow>();
        field = ctx->world.CreateNode("NameInput")->AddComponent<InputField>();
        profile->NameInput = field;
        profile->toMain = [this] { ++toMain; };
        ctx->world.ResumeAwake();
    }
};

TEST_F(ProfileTest, ClosingOnAFirstStartStoresTheProvisionalProfile) {
    Make();
    // rfind with position 0 looks only at the start, so this tests the prefix.
    EXPECT_EQ(profile->playerName.rfind("Gamer", 0), 0u) << profile->playerName;
    EXPECT_EQ(field->text(), profile->playerName);
    // Showing a provisional name must not store it; only closing does.
    EXPECT_FALSE(ctx->prefs.HasKey("PlayerName"));
    profile->Close();
    EXPECT_EQ(toMain, 1);
    EXPECT_EQ(ctx->prefs.GetString("PlayerName"), profile->playerName);
    EXPECT_TRUE(ctx->prefs.HasKey("SelectedLanguages") && ctx->prefs.HasKey("SelectedFrom"));
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(ctx->prefs.GetInt("SelectedLanguages", -1), 0);
}

// The menu's badge and the name the lobby takes into a room are one provisional name, whichever
// of the two windows is made first, and the menu made again after a match shows it still.
TEST_F(ProfileTest, TheLobbyAndTheProfileShareOneProvisionalName) {
    std::string first;
    // The preferences and the context last through both rounds, so the second round tests the
    // other order and also that remade windows get the same name.
    for (bool lobbyFirst : {true, false}) {
        SCOPED_TRACE(lobbyFirst ? "lobby first" : "profile first");
        ConnectMenu* lobby = nullptr;
        auto makeLobby = [&] {
            lobby = ctx->world.CreateNode("ConnectMenu")->AddComponent<ConnectMenu>();
        };
        if (lobbyFirst) makeLobby();
        Make();
        if (!lobbyFirst) makeLobby();
        ASSERT_TRUE(lobby);
        EXPECT_EQ(profile->playerName.rfind("Gamer", 0), 0u) << profile->playerName;
        EXPECT_EQ(lobby->playerName, profile->playerName);
        if (first.empty()) first = profile->playerName;
        EXPECT_EQ(profile->playerName, first);
        EXPECT_FALSE(ctx->prefs.HasKey("PlayerName"));
        // Both windows and the field are removed so the next round builds them anew.
        ctx->world.Destroy(lobby->node());
        ctx->world.Destroy(profile->node());
        ctx->world.Destroy(field->node());
        runner->Step(0.05f);
    }
}

TEST_F(ProfileTest, SavingNeedsAUsableNameAndStepsStoreAtOnce) {
    Make();
    profile->tmpPlayerName = "   ";
    EXPECT_FALSE(profile->CanSave());
    // SaveName makes the check itself: called with a blank name, it neither stores nor leaves the
    // window, so toMain is still 1 after the good save.
    profile->SaveName();
    EXPECT_FALSE(ctx->prefs.HasKey("PlayerName"));
    profile->tmpPlayerName = " Ann ";
    ASSERT_TRUE(profile->CanSave());
    profile->SaveName();
    EXPECT_EQ(ctx->prefs.GetString("PlayerName"), "Ann");
    EXPECT_EQ(toMain, 1);

    // Languages are stored on each step, with no save: two steps from 0 give 2.
    profile->StepLanguage(1);
    profile->StepLanguage(1);
    EXPECT_EQ(ctx->prefs.GetInt("SelectedLanguages", -1), 2) << "Deutsch";
    // 6 is the last language, and a step past it stays there instead of wrapping to 0.
    profile->selectedLanguages = 6;
    profile->StepLanguage(1);
    EXPECT_EQ(profile->selectedLanguages, 6) << "no language past Arabic";
    profile->StepCountry(-1);
    EXPECT_EQ(profile->selectedFrom, 0);
}

TEST_F(ProfileTest, TheNameFieldRestartsTheKillScoreOnlyForANewName) {
    // Stored before Make, so the window finds a returning player with a score.
    ctx->prefs.SetString("PlayerName", "Ann");
    ctx->prefs.SetInt("KillSayScore", 12);
    Make();
    EXPECT_EQ(profile->playerName, "Ann");
    field->SetText("Ann");
    profile->NameChange();
    EXPECT_EQ(ctx->prefs.GetInt("KillSayScore", -1), 12) << "the same name keeps its score";
    // Markup is refused as a whole, and the field goes back to the stored name.
    field->SetText("<i>Bob</i>");
    profile->NameChange();
    EXPECT_EQ(ctx->prefs.GetString("PlayerName"), "Ann") << "a refused name changes nothing";
    EXPECT_EQ(field->text(), "Ann");
    // The name is trimmed before it is compared and stored. As "Bob" is new, the score falls to 0
    // both in the preferences and in the window's own copy.
    field->SetText(" Bob ");
    profile->NameChange();
    EXPECT_EQ(ctx->prefs.GetString("PlayerName"), "Bob");
    EXPECT_EQ(ctx->prefs.GetInt("KillSayScore", -1), 0);
    EXPECT_EQ(profile->killSayScore, 0);
    profile->LawAccept();
    EXPECT_EQ(ctx->prefs.GetString("Law"), "Accept");
}

}  // namespace
}  // namespace sf::test
