// The game's start through the menus in one process: the splash and loading lead to the menu
// with its music, the menu's Play reaches a match on the embedded relay (with the desktop
// controls and no menu music there), a menu window opens over a shaded menu, and Escape
// closes a window before it asks to quit.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameSession.h"
#include "app/MenuScene.h"
#include "content/src/ContentScenes.h"
#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "hud/DesktopControls.h"
#include "lobby/ConnectMenu.h"
#include "lobby/MenuButtons.h"
#include "lobby/ProfileWindow.h"
#include "match/RoomController.h"
#include "match/Scoreboard.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "services/ApplicationFunctions.h"
#include "services/AudioManager.h"
#include "settings/OptionsSettings.h"
#include "settings/xmlReader.h"
#include "tests/harness/Harness.h"

namespace sf::test {
namespace {

TEST(MenuSession, FromTheSplashThroughTheMenuIntoAMatch) {
    app::GameSession session;
    ScriptedInput* keys = nullptr;
    Harness h(1, [&](Context& c, int) {
        c.log.SetEcho(false);
        auto source = std::make_unique<ScriptedInput>();
        keys = source.get();
        c.AddService<Input>(std::move(source));
        c.prefs.SetString("PlayerName", "Ann");
        app::GameOptions o;
        o.directStart = false;
        ASSERT_TRUE(session.Begin(c, o));
    });
    Context& c = h[0];
    ContextScope scope(c);
    EXPECT_TRUE(h.StepUntil([&] { return c.scenes.activeName() == "Splash"; }, 5));
    ASSERT_TRUE(h.StepUntil([&] { return c.scenes.activeName() == "Menu"; }, 60 * 8));
    h.Step(2);
    auto* screen = c.world.FindComponent<app::MainMenuScreen>();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(MenuButtons::Instance(), nullptr);
    ASSERT_NE(AudioManager::instance(), nullptr);
    EXPECT_TRUE(AudioManager::instance()->musicRunning()) << "the menu plays its music";
    EXPECT_EQ(c.world.FindComponent<DesktopControls>(), nullptr) << "the menu keeps the pointer";
    EXPECT_EQ(screen->profile->playerName, "Ann");
    EXPECT_FALSE(screen->options->enabled());

    // The menu's texts follow the stored language; one the table lacks reads as English.
    xmlReader* texts = screen->profile->xml.Get();
    ASSERT_NE(texts, nullptr);
    c.prefs.SetInt("SelectedLanguages", 3);
    h.Step();
    EXPECT_EQ(texts->currentLanguage, 3);
    c.prefs.SetInt("SelectedLanguages", 42);
    h.Step();
    EXPECT_EQ(texts->currentLanguage, 0);

    screen->Open(app::MainMenuScreen::Window::Options);
    EXPECT_TRUE(screen->options->enabled());
    EXPECT_TRUE(screen->shade->activeSelf());
    screen->options->Close();
    EXPECT_FALSE(screen->options->enabled());
    EXPECT_FALSE(screen->shade->activeSelf());

    // Escape closes an open window first; only the next one asks to quit.
    ASSERT_NE(screen->quitting.Get(), nullptr);
    Node* question = screen->quitting->quitWarningUI.Get();
    ASSERT_NE(question, nullptr);
    auto escape = [&] {
        keys->PressKey(Key::Escape);
        h.Step();
        keys->ReleaseKey(Key::Escape);
        h.Step();
    };
    screen->Open(app::MainMenuScreen::Window::Profile);
    h.Step();
    escape();
    EXPECT_EQ(screen->open(), app::MainMenuScreen::Window::None);
    EXPECT_FALSE(question->activeSelf());
    escape();
    EXPECT_TRUE(question->activeSelf());
    EXPECT_FALSE(c.quitRequested);
    escape();
    EXPECT_FALSE(question->activeSelf());

    // Play opens the lobby's windows; quick join finds no room, so quick play makes one, and
    // the player joins a team and spawns.
    screen->Play();
    ConnectMenu* lobby = ConnectMenu::Instance();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->currentWindow, CurrentWindow::PlayAfter);
    ASSERT_NE(screen->connecting.Get(), nullptr);
    EXPECT_FALSE(screen->connecting->activeSelf()) << "the lobby's windows show their own progress";
    lobby->SearchRoomFinder();
    // A newcomer from the lobby starts in the scoreboard's team choice, in no team.
    RoomController* rc = nullptr;
    ASSERT_TRUE(h.StepUntil(
        [&] {
            rc = GameSettings::Get().rc.Get();
            return rc && rc->doneSetup && rc->sb;
        },
        60 * 30));
    h.Step(10);
    EXPECT_TRUE(rc->showScoreBoard);
    EXPECT_EQ(rc->sb->ShowFirst, 0);
    EXPECT_FALSE(session.Summary(c).spawned) << "nobody spawns before choosing a team";
    EXPECT_EQ(session.Summary(c).team, TeamNone);
    rc->sb->ChooseTeam(TeamA);
    ASSERT_TRUE(h.StepUntil([&] { return session.Summary(c).spawned; }, 60 * 30))
        << session.Summary(c).ToJson();
    app::MatchSummary s = session.Summary(c);
    EXPECT_FALSE(s.room.empty());
    const auto& maps = content::MatchMapNames();
    EXPECT_NE(std::find(maps.begin(), maps.end(), s.scene), maps.end()) << s.scene;
    EXPECT_EQ(s.players, std::vector<std::string>{"Ann"});
    EXPECT_EQ(s.team, TeamA);
    EXPECT_NE(c.world.FindComponent<DesktopControls>(), nullptr);
    EXPECT_FALSE(AudioManager::instance()->musicRunning()) << "no menu music in a match";
}

}  // namespace
}  // namespace sf::test
