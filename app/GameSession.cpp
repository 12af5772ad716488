// The game's start-up around the direct match start, and the exit summary (see GameSession.h).
#include "app/GameSession.h"

#include <nlohmann/json.hpp>

#include "bots/BotTemplates.h"
#include "content/src/ContentFiles.h"
#include "content/src/ContentScenes.h"
#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "effects/EffectTemplates.h"
#include "hud/DesktopControls.h"
#include "lobby/ConnectMenu.h"
#include "match/RoomControllerTemplate.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/input/Input.h"
#include "platform/net/EmbeddedRelay.h"
#include "platform/net/NetworkClient.h"
#include "player/PlayerTemplate.h"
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
void AddDesktopControls(Context& context) {
    Node* node = context.world.CreateNode("DesktopControls");
    node->DontDestroyOnLoad();
    auto* controls = node->AddComponent<DesktopControls>();
    controls->onPointerCapture = [&context](bool on) {
        Input* input = context.GetService<Input>();
        if (!input) return;
        input->SetPointerCapture(on);
        input->SetMouseAsTouch(!on);
    };
}

}  // namespace

std::string CheckGameOptions(const GameOptions& o) {
    if (std::string e = CheckName("The player name", o.playerName, true); !e.empty()) return e;
    if (std::string e = CheckName("The room name", o.roomName, false); !e.empty()) return e;
    if (!o.mapName.empty() && !content::IsValidMapName(o.mapName))
        return "The map name is not a plain map name";
    if (o.gameMode != net::ModeNormal && o.gameMode != net::ModeTdm && o.gameMode != net::ModeFfa)
        return "The mode is none of NORMAL, TDM, FFA";
    if (o.team != TeamA && o.team != TeamB) return "The team is neither 1 nor 2";
    return "";
}

void RegisterGameContent() {
    content::RegisterContentScenes();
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
    if (options.playerName.empty()) {
        // The stored profile name, when it is one the profile window could have written.
        std::string stored = context.prefs.GetString("PlayerName");
        bool usable = !stored.empty() && CheckName("", stored, false).empty();
        options.playerName = usable ? stored : "Player";
    }

    net_ = &StartNetwork(context, options.server);
    net_->AddListener(this);
    AddDesktopControls(context);
    direct_.playerName = options.playerName;
    direct_.roomName = options.roomName;
    direct_.mapName = options.mapName;
    direct_.gameMode = options.gameMode;
    direct_.team = options.team;
    start_ = StartDirectMatch(context, direct_);
    return start_.Get() != nullptr;
}

MatchSummary GameSession::Summary(Context& context) const {
    MatchSummary s;
    s.frames = context.time.frameCount();
    s.spawned = start_ && start_->spawned;
    s.scene = context.scenes.activeName();
    if (ConnectMenu* lobby = ConnectMenu::Instance()) s.failure = lobby->lastFailure;
    if (s.failure.empty()) s.failure = GameSettings::Get().errorText;
    NetworkClient* net = context.GetService<NetworkClient>();
    if (!net || !net->inRoom()) return s;
    s.inRoom = true;
    s.room = net->roomName();
    s.map = props::StringOr(net->roomProperties(), net::MapName, "");
    s.mode = props::StringOr(net->roomProperties(), net::GameMode, "");
    s.playerNumber = net->localNumber();
    if (const NetPlayer* me = net->localPlayer())
        s.team = props::IntOr(me->properties, net::Team, TeamNone);
    for (const auto& [number, nickname] : seen_)
        s.players.push_back(Unpadded(nickname));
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
    j["frames"] = frames;
    if (!failure.empty()) j["failure"] = failure;
    // Names may hold any UTF-8; replace what is not, rather than throw at exit.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace sf::app
