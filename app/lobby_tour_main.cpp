// A scripted walk through the lobby, clicking its windows as a player would: the menu scene,
// "play", then either the create form (host) or the room browser (join), into the match until
// our soldier stands in it. Pictures of the windows go to the shots folder; the last line says
// whether we spawned.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppRunner.h"
#include "app/FrameShot.h"
#include "app/GameSession.h"
#include "core/GameSettings.h"
#include "lobby/ConnectMenu.h"
#include "match/RoomController.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/net/EmbeddedRelay.h"
#include "platform/net/NetworkClient.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiServices.h"
#include "player/PlayerNetwork.h"
#include "settings/SetupGUIStyles.h"

namespace {

// Plays one side of a lobby session, as host or as joiner, from inside the game's frame loop. The
// start callback sets up content, network and windows, turns on the recording of controls and adds
// a component that outlives scene changes. That component steps through the lobby, mostly by
// finding controls and tapping them, until a room is set up; it then asks for a soldier and
// reports once it has stood for a while. This flag carries the outcome to main's exit code.
bool g_spawned = false;

class LobbyTour : public sf::Component {
public:
    std::string role = "host";
    std::string shots = ".";
    std::string playerName = "Tourist";
    int step = 0;
    int wait = 0;
    bool spawned = false;
    bool failed = false;
    // Stay in the match after spawning (so that another client can join the room).
    bool linger = false;

    // The checks are ordered: a room that is set up comes first, then a lobby that is not there
    // yet, then a failure notice, and only then the numbered steps. The steps therefore need not
    // know when the match begins.
    void Update() override {
        if (wait > 0) {
            --wait;
            return;
        }
        ConnectMenu* menu = ConnectMenu::Instance();
        sf::Gui* gui = context().GetService<sf::Gui>();
        RoomController* rc = GameSettings::Get().rc.Get();
        if (rc && rc->doneSetup) {
            // Asked once only, though this branch runs on every frame of the match. Host and
            // joiner pass different numbers, 1 and 2.
            if (!joinedTeam_) {
                joinedTeam_ = true;
                rc->PrepareRespawn(role == "host" ? 1 : 2, true);
            }
            // Remembered from the first sight of the soldier, so losing it later does not undo the
            // success.
            if (rc->ourPlayer && !spawned) {
                spawned = true;
                spawnFrame_ = context().time.frameCount();
            }
            // With a soldier first seen at frame 500, the report comes at frame 591. reported_
            // keeps a lingering tour from reporting again on each later frame.
            if (spawned && !reported_ && context().time.frameCount() > spawnFrame_ + 90) {
                Shot(role + "_spawned.png");
                Done();
            }
            return;
        }
        if (!menu || !gui) {
            // One message in 120 frames, so that a long wait does not flood the log.
            if (context().time.frameCount() % 120 == 0)
                log().Info(std::string("tour: waiting for the lobby") + (menu ? "" : " (none)") +
                           (gui ? "" : " (no gui)") + " in " + context().scenes.activeName());
            return;
        }
        if (!menu->failureText.empty()) {
            // The notice is drawn from the next frame on.
            if (failureFrames_++ < 10) return;
            log().Error("tour: the lobby says: " + menu->failureText);
            Shot(role + "_failure.png");
            // spawned is still false here, so Done asks to quit even when the tour was told to
            // linger.
            failed = true;
            Done();
            return;
        }
        switch (step) {
            case 0:
                menu->playerName = playerName;
                Next(20);
                break;
            case 1:
                Shot(role + "_menu.png");
                // What the menu's Play button does.
                menu->Play();
                Next(20);
                break;
            case 2:
                Shot(role + "_play.png");
                // The caption is asked of the menu by key, because Tap finds a button by the text
                // it was drawn with.
                Tap(*gui, menu->Text(role == "host" ? "button8" : "button7"));
                Next(30);
                break;
            case 3:
                // The host only has to confirm the form. The joiner stays in this step until a
                // finished refresh has found a room.
                if (role == "host") {
                    Shot("create_form.png");
                    Tap(*gui, menu->Text("button41"));
                    Next(10);
                } else if (!menu->refreshingRooms && !menu->availableRooms.empty()) {
                    Next(20);
                } else if (!menu->refreshingRooms && ++tries_ % 120 == 0) {
                    // Only frames with a finished and empty list are counted, so a new search
                    // starts after every 120 of them. This lets the joiner start before the host's
                    // room exists.
                    menu->RestartRefresh();
                }
                break;
            case 4:
                if (role == "join") {
                    Shot("room_browser.png");
                    // The first room listed is taken. Its row is looked up as a label, the kind of
                    // control that shows the name.
                    const std::string room = menu->availableRooms.front().name;
                    if (const sf::RecordedControl* row =
                            gui->FindControl(room, sf::GuiControlKind::Label))
                        gui->feed().Tap(row->rect.center());
                    Next(10);
                } else {
                    // The host has nothing left to click; it passes through steps 4 and 5 and then
                    // waits for its room.
                    Next(0);
                }
                break;
            case 5:
                if (role == "join") {
                    Shot("room_browser_selected.png");
                    // The browser's retained join control.
                    menu->Connect();
                }
                // No case follows. From here the tour ends through the match branch, a failure
                // notice or the frame limit.
                Next(0);
                break;
            default:
                break;
        }
    }

private:
    bool joinedTeam_ = false;
    bool reported_ = false;
    int spawnFrame_ = 0;
    int tries_ = 0;
    int failureFrames_ = 0;

    void Next(int frames) {
        ++step;
        wait = frames;
    }
    // Prints the result line and hands the outcome to main. Lingering applies only after a spawn;
    // otherwise the program is asked to quit.
    void Done() {
        g_spawned = spawned;
        std::printf("{\"role\":\"%s\",\"spawned\":%s,\"failed\":%s}\n", role.c_str(),
                    spawned ? "true" : "false", failed ? "true" : "false");
        std::fflush(stdout);
        reported_ = true;
        if (!linger || !spawned) context().quitRequested = true;
    }
    void Tap(sf::Gui& gui, const std::string& caption) {
        // Searches the controls recorded by the Gui, so it depends on the SetRecording call in
        // main. The tap goes in as input at the control's centre, taking the same path as a
        // player's.
        if (const sf::RecordedControl* c = gui.FindControl(caption)) {
            gui.feed().Tap(c->rect.center());
        } else {
            log().Error("tour: no button \"" + caption + "\"");
        }
    }
    // The picture of the last frame drawn.
    void Shot(const std::string& name) {
        std::string error;
        if (sf::WriteFrameShot(context(), shots + "/" + name, &error))
            log().Info("tour: wrote " + shots + "/" + name);
        else
            log().Error("tour: " + name + ": " + error);
    }
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Sitefall lobby tour: clicks through the lobby and into a match"};
    sf::AppOptions options;
    options.width = 1000;
    options.height = 461;
    options.keepPictures = true;
    std::string server, role = "host", shots = ".", name = "Tourist";
    int timeoutFrames = 3600;
    bool linger = false;
    app.add_option("--server", server, "Relay HOST:PORT (default: a relay inside the program)");
    app.add_option("--role", role, "host: create a room; join: find one in the browser")
        ->check(CLI::IsMember({"host", "join"}));
    app.add_option("--shots", shots, "Folder for the screenshots")->check(CLI::ExistingDirectory);
    app.add_option("--name", name, "Player name");
    app.add_option("--frames", timeoutFrames, "Give up after this many frames");
    app.add_flag("--linger", linger, "Stay in the match after spawning, until --frames");
    CLI11_PARSE(app, argc, argv);
    // For a lingering tour this limit is what ends the run.
    options.frames = timeoutFrames;

    sf::AppRunner runner(options);
    if (!runner.Start()) return 1;
    LobbyTour* tour = nullptr;
    runner.Run([&](sf::Context& context) {
        sf::app::RegisterGameContent();
        context.world.CreateNode("GUIStyles")
            ->AddComponent<SetupGUIStyles>(SetupGUIStyles::Shipped(context.log));
        sf::StartNetwork(context, server);
        auto* input = context.GetService<sf::Input>();
        auto* screen = context.GetService<sf::Screen>();
        auto* renderer = context.GetService<sf::Renderer>();
        if (!context.GetService<sf::Gui>() && input && screen && renderer)
            sf::AddUiServices(context, *input, *screen, renderer->canvas());
        // The tour finds the buttons it clicks by their captions.
        if (auto* gui = context.GetService<sf::Gui>()) gui->SetRecording(true);
        sf::Node* node = context.world.CreateNode("LobbyTour");
        // Keeps the tour and its step alive when the match scene replaces the lobby.
        node->DontDestroyOnLoad();
        tour = node->AddComponent<LobbyTour>();
        tour->role = role;
        tour->shots = shots;
        tour->playerName = name;
        tour->linger = linger;
        context.scenes.Load(2);
    });
    // 3 covers both a failure notice and running out of frames; the result line is printed only in
    // the first case.
    return g_spawned ? 0 : 3;
}
