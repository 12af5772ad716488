// Join-or-create and the match hand-over of the lobby (see ConnectMenu.h).
#include "lobby/ConnectMenu.h"

#include <string_view>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "hud/RoomUI.h"
#include "lobby/UniqueNickname.h"
#include "match/RoomController.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/net/NetLimits.h"
#include "platform/net/NetworkClient.h"
#include "settings/OptionsSettings.h"
#include "settings/xmlReader.h"
#include "weapons/GrenadeSpot.h"

namespace {
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}
}  // namespace

ConnectMenu* ConnectMenu::Instance() {
    return sf::Context::Current()->InstanceSlot<ConnectMenu>();
}

sf::NetworkClient* ConnectMenu::Net() const {
    return context().GetService<sf::NetworkClient>();
}

std::string ConnectMenu::Text(const std::string& key) const {
    return xml ? xml->Text(key) : key;
}

sf::RoomOptions ConnectMenu::RoomCreationOptions(int maxPlayers, const std::string& mapName,
                                                 const std::string& gameMode,
                                                 const std::string& specMode, float roundDuration,
                                                 int killLimit) {
    sf::RoomOptions options;
    options.cleanupCacheOnLeave = true;
    options.isOpen = true;
    options.isVisible = true;
    options.maxPlayers = maxPlayers;
    options.customProperties = {{net::MapName, mapName},
                                {net::GameMode, gameMode},
                                {net::SpecMode, specMode},
                                {net::RoundDuration, roundDuration}};
    options.lobbyProperties = {net::MapName, net::GameMode, net::SpecMode, net::RoundDuration};
    if (killLimit > 0) {
        options.customProperties[net::KillLimit] = static_cast<int32_t>(killLimit);
        options.lobbyProperties.push_back(net::KillLimit);
    }
    return options;
}

void ConnectMenu::Awake() {
    context().InstanceSlot<ConnectMenu>() = this;
    sf::KeyValueStore& prefs = context().prefs;
    if (prefs.HasKey(playerNamePrefsName))
        playerName = prefs.GetString(playerNamePrefsName);
    else if (playerName.empty())
        playerName = "Gamer" + std::to_string(random().Range(11111, 99999));
    if (sf::NetworkClient* net = Net()) net->AddListener(this);
}

void ConnectMenu::Start() {
    GameOnConnect = false;
    xml = node()->GetComponent<xmlReader>();
    node()->DontDestroyOnLoad();
    // The match reads the start cash from here.
    context().prefs.SetInt(startMoneyPrefsName, startMoney);
}

void ConnectMenu::OnDestroy() {
    if (sf::NetworkClient* net = Net()) net->RemoveListener(this);
    context().ReleaseInstance<ConnectMenu>(this);
}

bool ConnectMenu::InMatchScene() const {
    // Fixed scenes have build indexes 0 to 3; maps are loaded by name (and may have none).
    const sf::Scenes& scenes = context().scenes;
    return scenes.activeIndex() > 3 || (scenes.activeIndex() < 0 && !scenes.activeName().empty());
}

void ConnectMenu::Update() {
    if (InMatchScene() && !GameOnConnect) Loaded();
    if (xml) xml->currentLanguage = context().prefs.GetInt(languagesPrefsName, 0);
}

void ConnectMenu::JoinCreateRoom(const std::string& newRoomName, const std::string& newMapName,
                                 int newMaxPlayers, const std::string& newGameMode,
                                 const std::string& newSpecMode, float roundDuration,
                                 int newKillLimit) {
    StartRoutine("JoinCreateRoom",
                 JoinCreateRoomRoutine(newRoomName, newMapName, newMaxPlayers, newGameMode,
                                       newSpecMode, roundDuration, newKillLimit));
}

sf::Routine ConnectMenu::JoinCreateRoomRoutine(std::string newRoomName, std::string newMapName,
                                               int newMaxPlayers, std::string newGameMode,
                                               std::string newSpecMode, float roundDuration,
                                               int newKillLimit) {
    loadingMap = true;
    log().Info(Text("button43"));
    sf::NetworkClient* net = Net();
    if (!net) {
        log().Error("ConnectMenu: no network client");
        co_return;
    }
    // Connect only from a clean state; never give up on our own (the watchdogs do).
    while (true) {
        if (net->connected()) {
            co_await sf::WaitForSeconds(0.5);
            break;
        }
        if (net->state() == sf::ClientState::Disconnected) net->Connect(networkVersion);
        co_await sf::NextFrame();
    }
    std::string nickname = " " + playerName + " ";
    net->SetNickname(nickname);
    context().prefs.SetString(playerNameJoinPrefsName, nickname);
    if (net->connected()) {
        net->JoinOrCreateRoom(
            newRoomName, RoomCreationOptions(newMaxPlayers, newMapName, newGameMode, newSpecMode,
                                             roundDuration, newKillLimit));
    } else {
        GameSettings::Get().errorText = Text("button44");
        context().scenes.Load(1);
    }
}

void ConnectMenu::OnJoinedRoom() {
    log().Info(Text("button45"));
    sf::NetworkClient* net = Net();
    std::string map = props::StringOr(net->roomProperties(), net::MapName, "");
    if (map.empty() || !context().scenes.Has(map)) {
        // A room naming a map we do not have cannot be entered: leave it again.
        log().Error("ConnectMenu: the room's map \"" + map + "\" is not available");
        lastFailure = "unknown map";
        net->LeaveRoom();
        return;
    }
    MakeNicknameUnique();
    // Nothing may reach the match before its controller exists; it resumes the dispatch.
    net->PauseDispatch();
    context().scenes.Load(map);
}

void ConnectMenu::MakeNicknameUnique() {
    sf::NetworkClient* net = Net();
    const sf::NetPlayer* me = net ? net->localPlayer() : nullptr;
    if (!me) return;
    std::vector<std::string> taken;
    for (const sf::NetPlayer* p : net->players())
        if (p->number != me->number) taken.push_back(p->nickname);
    std::string unique =
        UniqueNickname(me->nickname, me->number, taken, sf::NetLimits().maxNicknameBytes);
    if (unique == me->nickname) return;
    log().Info("ConnectMenu: the nickname" + me->nickname + "is taken in this room; playing as" +
               unique);
    net->SetNickname(unique);
    context().prefs.SetString(playerNameJoinPrefsName, unique);
}

void ConnectMenu::Failed(const std::string& what) {
    lastFailure = what;
    log().Warning("ConnectMenu: " + what);
    StopAllRoutines();
}

void ConnectMenu::OnCreateRoomFailed(sf::FailReason, const std::string& text) {
    Failed("creating a room failed: " + text);
}
void ConnectMenu::OnJoinRoomFailed(sf::FailReason, const std::string& text) {
    Failed("joining a room failed: " + text);
}
void ConnectMenu::OnJoinOrCreateRoomFailed(sf::FailReason, const std::string& text) {
    Failed("joining or creating a room failed: " + text);
}
void ConnectMenu::OnJoinRandomFailed(sf::FailReason, const std::string& text) {
    Failed("joining a random room failed: " + text);
}
void ConnectMenu::OnConnectionFail() {
    Failed("the connection was lost");
}
void ConnectMenu::OnFailedToConnect() {
    Failed("connecting failed");
}

void ConnectMenu::Loaded() {
    GameOnConnect = true;
    sf::World& world = context().world;
    sf::Node* refs = world.Find("_ReferencePoints");
    if (!refs) {
        log().Warning("ConnectMenu: no _ReferencePoints in this scene; no match to start");
        return;
    }
    sf::Node* camera = refs->FindChild("WelcomeCamera");
    sf::Node* place = camera ? camera : refs;
    sf::Node* rcNode =
        context().templates.Instantiate(roomControllerPrefab, place->position(), place->rotation());
    RoomController* rc = rcNode ? rcNode->GetComponent<RoomController>() : nullptr;
    if (!rc) {
        log().Error("ConnectMenu: the template " + roomControllerPrefab +
                    " gave no match controller");
        return;
    }
    // The HUD, the texts and the options window sit above the match in the module order, so
    // the match's template cannot carry them; the controller takes them from its node when it
    // starts.
    if (!rcNode->GetComponent<xmlReader>()) rcNode->AddComponent<xmlReader>();
    if (!rcNode->GetComponent<RoomUI>()) rcNode->AddComponent<RoomUI>();
    if (!rcNode->GetComponent<OptionsSettings>()) rcNode->AddComponent<OptionsSettings>();
    rc->welcomeCamera = camera;
    handedOver = rc;

    if (!Minimap.empty() && context().templates.Has(Minimap))
        context().templates.Instantiate(Minimap, node()->position(), node()->rotation());

    if (sf::Node* spots = refs->FindChild("Hegrenades")) {
        if (context().templates.Has(GrenadeSpotPrefab)) {
            for (sf::Node* spot : spots->children()) {
                sf::Node* copy = context().templates.Instantiate(
                    GrenadeSpotPrefab, spot->position(), spot->rotation());
                // Each spot reports to this match's controller and knows its own placement.
                if (auto* gs = copy ? copy->GetComponent<GrenadeSpot>() : nullptr) {
                    gs->rc = rc;
                    gs->thisT = copy;
                }
            }
        } else if (spots->childCount() > 0) {
            log().Warning("ConnectMenu: no template " + GrenadeSpotPrefab +
                          "; grenade spots left out");
        }
    }

    if (sf::Node* points = refs->FindChild("SpawnPoints")) {
        for (sf::Node* p : points->children()) {
            if (StartsWith(p->name, "TeamASpawn")) rc->teamASpawnPoints.push_back(p);
            if (StartsWith(p->name, "TeamBSpawn")) rc->teamBSpawnPoints.push_back(p);
        }
    }
    if (sf::Node* points = refs->FindChild("SpawnPointsNormal")) {
        for (sf::Node* p : points->children()) {
            // Each prefix on its own: "TeamANormal12" matches "TeamANormal1" only.
            for (int k = 1; k <= 8; ++k) {
                if (StartsWith(p->name, "TeamANormal" + std::to_string(k)))
                    rc->teamANormalPoints.push_back(p);
                if (StartsWith(p->name, "TeamBNormal" + std::to_string(k)))
                    rc->teamBNormalPoints.push_back(p);
            }
        }
    }

    if (sf::Node* chat = ChatObje.Get()) world.Destroy(chat);
    world.Destroy(node());
}
