// The game's start-up around the direct match start, and the exit summary (see GameSession.h).
#include "app/GameSession.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "app/GameSessionManagers.h"
#include "app/GameSessionNotice.h"
#include "app/KeptComponent.h"
#include "app/QuitAtResult.h"
#include "app/ScriptedAim.h"
#include "app/ScriptedChat.h"
#include "app/ScriptedQuickPlay.h"
#include "app/StartScenes.h"
#include "app/WindowTour.h"
#include "bots/AutoPilot.h"
#include "bots/BotTemplates.h"
#include "content/src/ContentFiles.h"
#include "content/src/ContentScenes.h"
#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "effects/EffectTemplates.h"
#include "hud/DesktopControls.h"
#include "lobby/ConnectMenu.h"
#include "lobby/LobbyScene.h"
#include "lobby/PlayerNameRules.h"
#include "match/RoomController.h"
#include "match/RoomControllerTemplate.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/net/EmbeddedRelay.h"
#include "platform/net/NetworkClient.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiServices.h"
#include "player/PlayerTemplate.h"
#include "services/ADManager.h"
#include "services/AudioManager.h"
#include "settings/SetupGUIStyles.h"
#include "weapons/BombTemplates.h"
#include "weapons/GrenadeSpotTemplate.h"
#include "weapons/GrenadeTemplates.h"

namespace sf::app {

namespace {

// The profile and room-creation windows take names of at most 13 characters.
constexpr size_t kMaxNameCharacters = 13;

size_t Utf8Length(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

bool HasControlCharacters(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

std::string CheckName(const std::string& what, const std::string& text, bool mayBeEmpty) {
    if (text.empty()) return mayBeEmpty ? "" : what + " is empty";
    if (Utf8Length(text) > kMaxNameCharacters)
        return what + " is longer than " + std::to_string(kMaxNameCharacters) + " characters";
    if (HasControlCharacters(text)) return what + " holds control characters";
    return "";
}

// The network carries nicknames with one space on each side.
std::string Unpadded(const std::string& nickname) {
    if (nickname.size() >= 2 && nickname.front() == ' ' && nickname.back() == ' ')
        return nickname.substr(1, nickname.size() - 2);
    return nickname;
}

// Keys and mouse for desktop play, living across scene loads. A captured pointer stops acting
// as a finger, so a click is a shot and never also a touch on the HUD.
void AddDesktopControls(Context& context, int fireFromFrame, bool touch) {
    auto* controls = AddKeptComponent<DesktopControls>(context, "DesktopControls");
    controls->scriptedFireFrom = fireFromFrame;
    controls->touchMode = touch;
    controls->onPointerCapture = [&context](bool on) {
        Input* input = context.GetService<Input>();
        if (!input) return;
        input->SetPointerCapture(on);
        input->SetMouseAsTouch(!on);
    };
}

// Both UI toolkits, once: the menus draw with them, and so do the players' name labels.
void AddUi(Context& context) {
    if (context.GetService<Gui>()) return;
    Input* input = context.GetService<Input>();
    Screen* screen = context.GetService<Screen>();
    Renderer* renderer = context.GetService<Renderer>();
    if (input && screen && renderer) AddUiServices(context, *input, *screen, renderer->canvas());
}

// The splash's timeline and the loading scene's delay before the menu loads.
constexpr double kDesignedStartSeconds = 5.0 + 0.15;

// Fixed scenes have build indexes 0 to 3; maps are loaded by name.
bool IsMenuScene(int buildIndex) {
    return buildIndex >= 0 && buildIndex <= 3;
}

// "HOST:PORT" with a port from 1 to 65535.
bool IsServerAddress(const std::string& server) {
    auto colon = server.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == server.size()) return false;
    const std::string port = server.substr(colon + 1);
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    int n = std::stoi(port);
    return n >= 1 && n <= 65535;
}

}  // namespace

std::string MatchMapList() {
    std::string list;
    for (const std::string& name : content::MatchMapNames())
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

std::string CheckGameOptions(const GameOptions& o) {
    std::string why;
    if (!o.playerName.empty() && !CleanPlayerName(o.playerName, &why))
        return "The player name: " + why;
    if (std::string e = CheckName("The room name", o.roomName, false); !e.empty()) return e;
    const auto& maps = content::MatchMapNames();
    if (!o.mapName.empty() && std::find(maps.begin(), maps.end(), o.mapName) == maps.end())
        return "The map \"" + o.mapName + "\" is none of " + MatchMapList();
    if (!o.server.empty() && !IsServerAddress(o.server))
        return "The server \"" + o.server + "\" is not HOST:PORT with a port from 1 to 65535";
    if (o.gameMode != net::ModeNormal && o.gameMode != net::ModeTdm && o.gameMode != net::ModeFfa)
        return "The mode is none of NORMAL, TDM, FFA";
    if (o.team != TeamA && o.team != TeamB) return "The team is neither 1 nor 2";
    return "";
}

void RegisterGameContent() {
    content::RegisterContentScenes();
    RegisterStartScenes();
    AddLobbyToMenuScene();
    RegisterPlayerTemplate();
    RegisterRoomControllerTemplate();
    RegisterBotTemplates();
    RegisterBombTemplates();
    RegisterGrenadeTemplates();
    RegisterGrenadeSpotTemplate();
    RegisterEffectTemplates();
}

bool GameSession::Begin(Context& context, GameOptions options) {
    RegisterGameContent();
    if (std::string e = CheckGameOptions(options); !e.empty()) {
        context.log.Error(e);
        return false;
    }
    if (options.mapName.empty()) options.mapName = content::MatchMapNames().front();
    if (!context.scenes.Has(options.mapName)) {
        context.log.Error("No map named " + options.mapName);
        return false;
    }
    if (auto typed = CleanPlayerName(options.playerName)) options.playerName = *typed;
    if (options.playerName.empty()) {
        // The stored profile name, when it is one the profile window could have written.
        auto stored = CleanPlayerName(context.prefs.GetString("PlayerName"));
        options.playerName = stored ? *stored : "Player";
    }

    if (Node* managers = AddMetaGameManagers(context))
        if (auto* ads = managers->GetComponent<ADManager>())
            ads->enableAdvertisements = options.adverts;
    // The shared window skin and text styles; they stay in GameSettings for the whole run.
    context.world.CreateNode("GUIStyles")
        ->AddComponent<SetupGUIStyles>(SetupGUIStyles::Shipped(context.log));
    context_ = &context;
    noticeSeconds_ = options.noticeSeconds;
    relay_ =
        options.server.empty() ? "the relay inside the game" : "the relay at " + options.server;
    // A network the caller has set up already (a test's loopback relay) is used as it is.
    net_ = context.GetService<NetworkClient>();
    if (!net_) net_ = &StartNetwork(context, options.server, options.simulatedClock);
    if (EmbeddedRelay* relay = context.GetService<EmbeddedRelay>(); relay && !relay->ok()) {
        // Nothing to connect to: the lobby would try again every frame for ever.
        context.log.Error("sitefall: the relay inside the game cannot start");
        return false;
    }
    net_->AddListener(this);
    AddUi(context);
    directStart_ = options.directStart;
    touch_ = options.touch;
    autopilot_ = options.autopilot;
    if (!directStart_) {
        startScenes_.remoteRelay = !options.server.empty();
        startScenes_.menuWindow = options.menuWindow;
        launched_ = options.launched;
        if (options.menuLanguage >= 0)
            context.prefs.SetInt("SelectedLanguages", options.menuLanguage);
        context.InstanceSlot<StartSceneSettings>() = &startScenes_;
        context.scenes.OnLoaded([this](const std::string&, int index) { SceneLoaded(index); });
        if (options.autopilot) AddAutoPilot(context, options.autopilotSeed);
        if (options.quickPlay) AddScriptedQuickPlay(context, options.leaveAfterMatch);
        return context.scenes.Load(0);
    }
    AddDesktopControls(context, options.fireFromFrame, options.touch);
    if (options.aimAtEnemy) AddScriptedAim(context);
    if (!options.sayLines.empty()) AddScriptedChat(context, options.sayLines, options.sayFromFrame);
    if (options.untilResult) AddQuitAtResult(context);
    if (options.autopilot) AddAutoPilot(context, options.autopilotSeed);
    if (options.windowTour) AddWindowTour(context);
    // The match's windows speak the language asked for, as the menus would have.
    if (options.menuLanguage >= 0) context.prefs.SetInt("SelectedLanguages", options.menuLanguage);
    direct_.playerName = options.playerName;
    direct_.roomName = options.roomName;
    direct_.mapName = options.mapName;
    direct_.gameMode = options.gameMode;
    direct_.team = options.team;
    direct_.roundDuration = static_cast<float>(options.roundSeconds);
    start_ = StartDirectMatch(context, direct_);
    return start_.Get() != nullptr;
}

DirectMatchStart* GameSession::Starter() const {
    if (DirectMatchStart* start = start_.Get()) return start;
    return context_ ? context_->world.FindComponent<DirectMatchStart>() : nullptr;
}

void GameSession::SceneLoaded(int buildIndex) {
    Context& context = *context_;
    AudioManager* audio = AudioManager::instance();
    DesktopControls* controls = context.world.FindComponent<DesktopControls>();
    if (buildIndex == 2 && !menuTimed_) {
        // The splash and loading scenes wait on purpose (5 s, then 0.15 s); the rest is cost.
        menuTimed_ = true;
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - launched_).count();
        context.log.Info("sitefall: the menu is up " + std::to_string(seconds) +
                         " s after launch, " + std::to_string(seconds - kDesignedStartSeconds) +
                         " s beyond the splash and loading waits");
    }
    if (IsMenuScene(buildIndex)) {
        if (audio && buildIndex > 0) audio->StartMusic();
        if (controls) {
            // The menus need the pointer back, as a finger.
            context.world.Destroy(controls->node());
            if (Input* input = context.GetService<Input>()) {
                input->SetPointerCapture(false);
                input->SetMouseAsTouch(true);
            }
        }
        return;
    }
    if (audio) audio->StopMusic();
    if (!controls) AddDesktopControls(context, -1, touch_);
    if (!context.world.FindComponent<DirectMatchStart>()) {
        // Entered through the lobby's windows: the player picks a team in the scoreboard, which
        // is open at room entry; the autopilot takes the team with fewer players. It goes with
        // the match scene.
        Node* join = context.world.CreateNode("TeamJoin");
        join->AddComponent<DirectMatchStart>()->options.team =
            autopilot_ ? 0 : DirectMatchOptions::kTeamOfChoice;
    }
}

MatchSummary GameSession::Summary(Context& context) const {
    MatchSummary s;
    s.frames = context.time.frameCount();
    DirectMatchStart* start = Starter();
    s.spawned = start && start->spawned;
    s.scene = context.scenes.activeName();
    s.failure = failure_;
    if (ConnectMenu* lobby = ConnectMenu::Instance(); lobby && s.failure.empty())
        s.failure = lobby->lastFailure;
    if (s.failure.empty()) s.failure = GameSettings::Get().errorText;
    NetworkClient* net = context.GetService<NetworkClient>();
    if (!net || !net->inRoom()) {
        // Spawned tells of the room we are in: a run that lost its room reports no spawn.
        s.spawned = false;
        return s;
    }
    s.inRoom = true;
    s.room = net->roomName();
    s.map = props::StringOr(net->roomProperties(), net::MapName, "");
    s.mode = props::StringOr(net->roomProperties(), net::GameMode, "");
    s.playerNumber = net->localNumber();
    if (const NetPlayer* me = net->localPlayer()) {
        s.team = props::IntOr(me->properties, net::Team, TeamNone);
        s.kills = props::IntOr(me->properties, net::Kills, 0);
        s.deaths = props::IntOr(me->properties, net::Deaths, 0);
        s.hp = props::IntOr(me->properties, net::PlayerHP, 0);
    }
    for (const auto& [number, nickname] : seen_)
        s.players.push_back(Unpadded(nickname));
    if (const RoomController* rc = GameSettings::Get().rc.Get(); rc && rc->doneSetup) {
        s.match =
            MatchSummary::Match{rc->currentGameStatus, rc->teamAScore,       rc->teamBScore,
                                rc->teamANormalScore,  rc->teamBNormalScore, rc->roundTimeString};
        if (rc->winningPlayer)
            if (const NetPlayer* winner = net->FindPlayer(rc->winningPlayer->number))
                s.match->winner = Unpadded(winner->nickname);
        s.cash = rc->GetCash();
    }
    return s;
}

void GameSession::OnJoinedRoom() {
    seen_.clear();
    for (const NetPlayer* p : net_->players())
        Saw(*p);
}

void GameSession::OnPlayerJoined(const NetPlayer& player) {
    Saw(player);
}

void GameSession::Quit(const std::string& why) {
    if (!directStart_) {
        // The menu shows it and offers another try.
        context_->log.Warning("sitefall: " + why);
        GameSettings::Get().errorText = why;
        return;
    }
    // The first failure is the cause; what follows from it adds nothing.
    if (!failure_.empty()) return;
    failure_ = why;
    context_->log.Error("sitefall: " + why);
    std::string text = why;
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    ShowNoticeAndQuit(*context_, text + ".\nSitefall will close.", noticeSeconds_);
}

void GameSession::OnFailedToConnect() {
    Quit("cannot reach " + relay_ + " (no answer, or no such host)");
}

void GameSession::OnConnectionFail() {
    // After a move to another relay of the deployment, that one is the relay we lost.
    const std::string& moved = net_ ? net_->relayAddress() : std::string();
    Quit("lost the connection to " + (moved.empty() ? relay_ : "the relay at " + moved));
}

void GameSession::OnLeftRoom() {
    // A lost connection leaves the room first; its own notice follows and says more.
    if (!net_->connected()) return;
    // From the menus, leaving a room goes back to them.
    if (!directStart_) return;
    ConnectMenu* lobby = ConnectMenu::Instance();
    std::string why = lobby && !lobby->lastFailure.empty() ? ": " + lobby->lastFailure : "";
    Quit("left the room" + why);
}

void GameSession::OnCreateRoomFailed(FailReason, const std::string& text) {
    Quit("cannot create the room: " + text);
}

void GameSession::OnJoinRoomFailed(FailReason, const std::string& text) {
    Quit("cannot join the room: " + text);
}

void GameSession::OnJoinOrCreateRoomFailed(FailReason, const std::string& text) {
    Quit("cannot join or create the room: " + text);
}

void GameSession::Saw(const NetPlayer& player) {
    for (const auto& entry : seen_)
        if (entry.first == player.number) return;
    seen_.emplace_back(player.number, player.nickname);
}

std::string MatchSummary::ToJson() const {
    nlohmann::ordered_json j;
    j["room"] = inRoom ? nlohmann::ordered_json(room) : nlohmann::ordered_json(nullptr);
    j["map"] = map;
    j["mode"] = mode;
    j["scene"] = scene;
    j["player"] = playerNumber;
    j["team"] = team;
    j["players"] = players;
    j["spawned"] = spawned;
    j["kills"] = kills;
    j["deaths"] = deaths;
    j["hp"] = hp;
    j["frames"] = frames;
    if (!end.empty()) j["end"] = end;
    if (!failure.empty()) j["failure"] = failure;
    if (match)
        j["match"] = {{"status", match->status},   {"scoreA", match->scoreA},
                      {"scoreB", match->scoreB},   {"roundsA", match->roundsA},
                      {"roundsB", match->roundsB}, {"time", match->time}};
    if (match && !match->winner.empty()) j["match"]["winner"] = match->winner;
    if (cash) j["cash"] = *cash;
    // Names may hold any UTF-8; replace what is not, rather than throw at exit.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace sf::app
