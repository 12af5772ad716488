// The game as one device runs it: registers the content scenes and templates, starts the
// network (the embedded relay unless a server is named), adds the desktop controls and makes
// the direct start into a match. Also reads back what happened, for the exit summary.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/StartScenes.h"
#include "lobby/DirectMatchStart.h"
#include "platform/engine/Object.h"
#include "platform/net/NetworkListener.h"

namespace sf {
class Context;
class NetworkClient;
}  // namespace sf

namespace sf::app {

struct GameOptions {
    // "host:port"; empty: the embedded relay on 127.0.0.1.
    std::string server;
    // Empty: the stored profile name, else "Player".
    std::string playerName;
    std::string roomName = "Sitefall";
    // Empty: the first match map.
    std::string mapName;
    std::string gameMode = "NORMAL";
    int team = 1;
    // Seconds on the clock of a room we create; 0: the mode's.
    int roundSeconds = 0;
    // Seconds a failure stays on screen before the game quits; 0 without a window.
    float noticeSeconds = 0;
    // Holds the fire button from this frame on (scripted runs); below 0: never.
    int fireFromFrame = -1;
    // Chat lines sent once in a team, a second apart (scripted runs).
    std::vector<std::string> sayLines;
    // The chat lines start at this frame, not before (scripted runs).
    int sayFromFrame = 0;
    // Quits once a result screen has been up a second (scripted runs, with --screenshot).
    bool untilResult = false;
    // Turns the view toward the nearest enemy every frame (scripted runs).
    bool aimAtEnemy = false;
    // The local player plays itself, choosing with this seed.
    bool autopilot = false;
    uint64_t autopilotSeed = 0;
    // The embedded relay and the client count game time (fixed frames), not the wall clock.
    bool simulatedClock = false;
    // Touch play: the HUD's stick and buttons, the mouse as one finger.
    bool touch = false;
    // Walks through the buy menu and the scoreboard once spawned (scripted runs).
    bool windowTour = false;
    // From the menus: taps Play and quick play, and with `leaveAfterMatch` leaves through the
    // scoreboard once a match is decided (scripted runs).
    bool quickPlay = false, leaveAfterMatch = false;
    // Straight into the match (flags named it), skipping the splash and the menus.
    bool directStart = true;
    // From the menus: their language (0 English .. 6 Arabic, stored as the profile's; -1 the
    // stored one) and a window to open at once ("profile", "options", "credits").
    int menuLanguage = -1;
    std::string menuWindow;
    // Full-screen adverts after case openings and the rewarded advert in the menu (off unless
    // asked for).
    bool adverts = false;
    // When the program started, for the log line that times the way to the menu.
    std::chrono::steady_clock::time_point launched = std::chrono::steady_clock::now();
};

// What a run ended with; printed by --summary as one JSON line.
struct MatchSummary {
    bool inRoom = false;
    std::string room, map, mode;
    // The scene that is running (the map's, once the match has been entered).
    std::string scene;
    int playerNumber = 0;
    int team = 0;
    // Everyone who was in the room while we were (us included), in join order, by the names
    // they typed (without the network padding). A player who left before we quit still
    // counts: the summary tells who played, not who stayed to the last frame.
    std::vector<std::string> players;
    bool spawned = false;
    // The local player's "Kills", "Deaths" and "PlayerHP" (0 when absent).
    int kills = 0, deaths = 0, hp = 0;
    int frames = 0;
    // How a counted run ended with the others of its room: "together", "timeout" or "no
    // room"; empty for a run without that end.
    std::string end;
    // The lobby's last failure, empty when none.
    std::string failure;
    // The match as the local controller last saw it, and the local player's cash; absent
    // before a match controller has started.
    struct Match {
        int status = 0, scoreA = 0, scoreB = 0, roundsA = 0, roundsB = 0;
        std::string time;
        // The free-for-all winner's name, empty when none has been named.
        std::string winner;
    };
    std::optional<Match> match;
    std::optional<int> cash;

    std::string ToJson() const;
};

// The maps a match can be played on, as a list for messages ("Dust2, Sonic, ...").
std::string MatchMapList();

// Checks the options a person typed; returns an empty text when they are usable.
std::string CheckGameOptions(const GameOptions& options);

class GameSession : public NetworkListener {
public:
    // Everything a match needs, in the context that is current. False (logged) when the
    // options name a map the content does not have.
    bool Begin(Context& context, GameOptions options);
    MatchSummary Summary(Context& context) const;

    // What ended the run when the relay could not be reached, the connection was lost or the
    // room could not be entered (the game then quits); empty otherwise.
    const std::string& failure() const { return failure_; }

    void OnJoinedRoom() override;
    void OnPlayerJoined(const NetPlayer& player) override;
    void OnFailedToConnect() override;
    void OnConnectionFail() override;
    void OnLeftRoom() override;
    void OnCreateRoomFailed(FailReason reason, const std::string& text) override;
    void OnJoinRoomFailed(FailReason reason, const std::string& text) override;
    void OnJoinOrCreateRoomFailed(FailReason reason, const std::string& text) override;

private:
    void Saw(const NetPlayer& player);
    // A direct start ends the run on a failure; from the menus the menu shows it instead.
    void Quit(const std::string& why);
    // From the menus: music in the menu scenes, desktop controls in the match.
    void SceneLoaded(int buildIndex);
    DirectMatchStart* Starter() const;

    Context* context_ = nullptr;
    std::string relay_;
    std::string failure_;
    float noticeSeconds_ = 0;

    NetworkClient* net_ = nullptr;
    std::vector<std::pair<int, std::string>> seen_;
    DirectMatchOptions direct_;
    sf::Ref<DirectMatchStart> start_;
    bool directStart_ = true;
    bool touch_ = false;
    bool autopilot_ = false;
    StartSceneSettings startScenes_;
    std::chrono::steady_clock::time_point launched_;
    bool menuTimed_ = false;
};

// Registers the scenes and templates the game is made of (process-wide; repeat calls are
// harmless).
void RegisterGameContent();

}  // namespace sf::app
