// The scripted quick play from the menu (see ScriptedQuickPlay.h).
#include "app/ScriptedQuickPlay.h"

#include <algorithm>

#include "app/KeptComponent.h"
#include "app/MenuScene.h"
#include "bots/BotAi.h"
#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "lobby/ConnectMenu.h"
#include "match/RoomController.h"
#include "platform/engine/Context.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/net/NetworkClient.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/PlayerNetwork.h"
#include "settings/xmlReader.h"

namespace {
// A button is held down this many frames, as a finger would.
constexpr int kTapFrames = 2;
// A round score past this ends a bomb match.
constexpr int kRoundsToWin = 12;

// Gives null when there is no Input service or when its source is not a scripted one, so every
// caller has to test the result.
sf::ScriptedInput* Script(sf::Context& context) {
    sf::Input* input = context.GetService<sf::Input>();
    return input ? dynamic_cast<sf::ScriptedInput*>(&input->source()) : nullptr;
}
}  // namespace

// Changes step and restarts the clock, because the waits and timeouts in Update are measured from
// the moment a step was entered.
void ScriptedQuickPlay::Go(Step step) {
    step_ = step;
    inStep_ = 0;
}

// Only presses; Update counts releaseIn_ down and lets go. A tap asked for while another is still
// held is dropped. The window position is kept in held_ so that the release lands where the press
// did.
void ScriptedQuickPlay::Tap(sf::Vec2 logical) {
    sf::ScriptedInput* script = Script(context());
    sf::Screen* screen = context().GetService<sf::Screen>();
    if (!script || !screen || releaseIn_ > 0) return;
    held_ = screen->LogicalToWindow(logical);
    script->PressMouse(sf::MouseButton::Left, held_);
    releaseIn_ = kTapFrames;
}

// Taps the centre of the recorded control with this caption. Recording is switched on before the
// search, and a caption that is not found gives false, so the steps simply ask again on the next
// frame.
bool ScriptedQuickPlay::TapButton(const std::string& caption) {
    sf::Gui* gui = context().GetService<sf::Gui>();
    if (!gui || releaseIn_ > 0) return false;
    gui->SetRecording(true);
    const sf::RecordedControl* control = gui->FindControl(caption);
    if (!control) return false;
    Tap(control->rect.center());
    return true;
}

// Holds Tab down until the next Update, which sees tabHeld_ and releases the key before it runs
// its step.
void ScriptedQuickPlay::PressTab() {
    if (sf::ScriptedInput* script = Script(context())) {
        script->PressKey(sf::Key::Tab);
        tabHeld_ = true;
    }
}

bool ScriptedQuickPlay::MatchDecided(std::string& result) const {
    const RoomController* rc = GameSettings::Get().rc.Get();
    if (!rc || !rc->doneSetup) return false;
    if (rc->currentGameMode == net::ModeNormal) {
        // The better side's score decides: 12:7 is over, 11:10 is not.
        if (std::max(rc->teamANormalScore, rc->teamBNormalScore) < kRoundsToWin) return false;
        result = "rounds " + std::to_string(rc->teamANormalScore) + ":" +
                 std::to_string(rc->teamBNormalScore);
        return true;
    }
    // Outside ModeNormal a match counts as decided once its status is no longer 0.
    if (rc->currentGameStatus == 0) return false;
    result = "status " + std::to_string(rc->currentGameStatus) + ", scores " +
             std::to_string(rc->teamAScore) + ":" + std::to_string(rc->teamBScore);
    return true;
}

void ScriptedQuickPlay::Update() {
    sf::ScriptedInput* script = Script(context());
    if (!script) {
        log().Warning("ScriptedQuickPlay: needs the scripted input of a headless run; stopped");
        SetEnabled(false);
        return;
    }
    // Earlier presses are let go before the step runs, so the step may tap again in the same
    // frame. With kTapFrames at 2, the release comes in the second Update after the press.
    if (releaseIn_ > 0 && --releaseIn_ == 0) script->ReleaseMouse(sf::MouseButton::Left, held_);
    if (tabHeld_) {
        script->ReleaseKey(sf::Key::Tab);
        tabHeld_ = false;
    }
    // Unscaled time keeps the timeouts running at their normal pace even if the game's time scale
    // changes.
    inStep_ += time().unscaledDeltaTime();
    const bool inMenu = context().scenes.activeName() == "Menu" &&
                        context().world.FindComponent<sf::app::MainMenuScreen>();
    RoomController* rc = GameSettings::Get().rc.Get();
    switch (step_) {
        case Step::Menu: {
            sf::Node* play = inMenu ? context().world.Find("PlayButton") : nullptr;
            auto* rect = play ? play->GetComponent<sf::RectTransform>() : nullptr;
            sf::Screen* screen = context().GetService<sf::Screen>();
            // The menu's first frames lay it out.
            if (!rect || !screen || inStep_ < 0.5f) return;
            // The retained toolkit measures from the bottom.
            sf::Vec2 centre = rect->WorldRect().center();
            // Tap takes y from the top, so the centre is mirrored: on a screen 461 high, 100 from
            // the bottom becomes 361.
            Tap({centre.x, static_cast<float>(screen->height()) - centre.y});
            log().Info("ScriptedQuickPlay: tapped Play");
            Go(Step::Lobby);
            return;
        }
        case Step::Lobby: {
            ConnectMenu* lobby = ConnectMenu::Instance();
            // TapButton comes last because it presses the mouse; the checks before it make sure
            // that the lobby exists and shows the right window. Until the tap succeeds this is
            // tried every frame, and after 10 seconds the script goes back to tapping Play.
            if (lobby && lobby->currentWindow == CurrentWindow::PlayAfter &&
                TapButton(lobby->Text("button5"))) {
                log().Info("ScriptedQuickPlay: tapped " + lobby->Text("button5"));
                Go(Step::Match);
            } else if (inStep_ > 10) {
                log().Warning("ScriptedQuickPlay: the lobby's windows did not open; Play again");
                Go(Step::Menu);
            }
            return;
        }
        case Step::Match: {
            // This step has no timeout: it waits until the room is set up and our player exists,
            // both of which the lines below rely on.
            if (!rc || !rc->doneSetup || !rc->ourPlayer) return;
            sf::NetworkClient* net = context().GetService<sf::NetworkClient>();
            log().Info("ScriptedQuickPlay: in the match: room " + (net ? net->roomName() : "") +
                       ", map " + context().scenes.activeName() + ", mode " + rc->currentGameMode +
                       ", team " + std::to_string(rc->ourTeam) + ", " +
                       std::to_string(context().world.Components<BotAi>().size()) + " bots");
            Go(Step::Playing);
            return;
        }
        case Step::Playing: {
            std::string result;
            // Being back in the menu is checked first, so a match that ended by itself or failed
            // goes straight to the closing report. Without leaveAfterMatch this is the only way
            // out of the step.
            if (inMenu) {
                Go(Step::Back);
            } else if (leaveAfterMatch && MatchDecided(result)) {
                log().Info("ScriptedQuickPlay: the match is over: " + result);
                // Brings up the scoreboard, where the next step looks for the leave button.
                PressTab();
                Go(Step::Leaving);
            }
            return;
        }
        case Step::Leaving: {
            const xmlReader* texts = context().world.FindComponent<xmlReader>();
            // Stays empty while there is no text table; the test below then skips the search for a
            // button.
            const std::string leave = texts ? texts->Text("button61") : "";
            if (inMenu) {
                Go(Step::Back);
            } else if (!tappedLeave_ && !leave.empty() && TapButton(leave)) {
                log().Info("ScriptedQuickPlay: tapped " + leave);
                // Stops further taps while the game leaves the match, and holds back the Tab
                // branch, which could otherwise interfere.
                tappedLeave_ = true;
            } else if (tappedLeave_ && inStep_ > 8) {
                // The tap came to nothing: try again.
                tappedLeave_ = false;
                // With the flag cleared and the clock at 0, the tap is tried again at once, while
                // Tab waits another 3 seconds.
                inStep_ = 0;
            } else if (rc && !tappedLeave_ && inStep_ > 3) {
                // The scoreboard was shut by something else: open it again.
                PressTab();
                // Restarting the clock spaces the presses: Tab follows again only after 3 more
                // seconds without a successful tap.
                inStep_ = 0;
            }
            return;
        }
        case Step::Back: {
            auto* screen = context().world.FindComponent<sf::app::MainMenuScreen>();
            // The menu shows a failure from its first frame on.
            if (!screen || inStep_ < 0.5f) return;
            // What a failure left: the lobby's panel over the menu, or the menu's own notice.
            std::string said = screen->notice ? screen->notice->text : "";
            ConnectMenu* lobby = ConnectMenu::Instance();
            sf::Gui* gui = context().GetService<sf::Gui>();
            // The lobby's failure text replaces the menu's notice only if it is found as a
            // recorded label, so a text that is merely stored is not reported as being on screen.
            if (lobby && gui && !lobby->failureText.empty() &&
                gui->FindControl(lobby->failureText, sf::GuiControlKind::Label))
                said = lobby->failureText;
            log().Info("ScriptedQuickPlay: back in the menu; it says \"" + said + "\"");
            context().quitRequested = true;
            // Switching itself off keeps the report from being logged again should more frames run
            // before the quit.
            SetEnabled(false);
            return;
        }
    }
}

ScriptedQuickPlay* AddScriptedQuickPlay(sf::Context& context, bool leaveAfterMatch) {
    // The script sits on a kept node because its steps span the menu, the match and the menu
    // again, and step_ must outlast those scene loads.
    auto* script = sf::app::AddKeptComponent<ScriptedQuickPlay>(context, "ScriptedQuickPlay");
    script->leaveAfterMatch = leaveAfterMatch;
    return script;
}
