// The match controller's room entry, team lists, spawning, timers, spectator camera and the
// network notifications it handles (see RoomController.h).
#include "match/RoomController.h"

#include <algorithm>
#include <cmath>

#include "bots/BotAi.h"
#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "core/TextTable.h"
#include "match/AnnouncerSounds.h"
#include "match/BuyMenu.h"
#include "match/MultiplayerChat.h"
#include "match/RoomHud.h"
#include "match/RoomWindow.h"
#include "match/Scoreboard.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/render/Camera.h"
#include "player/PlayerNetwork.h"
#include "weapons/FPSMouseLook.h"

namespace {

// Feed texts come from peers: keep them to a size a feed line can show.
constexpr size_t kMaxFeedText = 128;

std::string CapText(std::string text) {
    if (text.size() <= kMaxFeedText) return text;
    size_t cut = kMaxFeedText;
    // Never cut inside a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
    return text;
}

sf::Color ColorOfCode(int code) {
    const GameSettings& gs = GameSettings::Get();
    if (code == TeamA) return gs.teamAColor;
    if (code == TeamB) return gs.teamBColor;
    return gs.HUDColor;
}

sf::Node* Live(const sf::Ref<sf::Node>& ref) {
    sf::Node* n = ref.Get();
    return n && n->alive() ? n : nullptr;
}

}  // namespace

RoomController::RoomController() = default;
RoomController::~RoomController() = default;

sf::NetworkClient* RoomController::Net() const {
    return context().GetService<sf::NetworkClient>();
}

std::string RoomController::LocalNickname() const {
    sf::NetworkClient* net = Net();
    if (!net) return "";
    if (const sf::NetPlayer* me = net->localPlayer()) return me->nickname;
    return net->nickname();
}

std::string RoomController::Text(const std::string& key) const {
    auto* texts = dynamic_cast<const TextTable*>(xml.Get());
    return texts ? texts->Text(key) : key;
}

std::optional<int> RoomController::LocalTeamProperty() const {
    sf::NetworkClient* net = Net();
    const sf::NetPlayer* me = net ? net->localPlayer() : nullptr;
    if (!me) return std::nullopt;
    return props::Int(me->properties, net::Team);
}

void RoomController::Awake() {
    Method(net::PostActivityRemote, &RoomController::PostActivityRemote);
    Method(net::PostActivityRemoteWeapons, &RoomController::PostActivityRemoteWeapons);
    Method("RefreshPing", &RoomController::RefreshPing);
    if (sf::NetworkClient* net = Net()) net->AddListener(this);
    RegisterIn(context());
}

void RoomController::Start() {
    StartRoutine("StartUp", StartUp());
}

void RoomController::OnDestroy() {
    if (sf::NetworkClient* net = Net()) net->RemoveListener(this);
    UnregisterIn(context());
}

void RoomController::AddOtherPlayer(PlayerNetwork* copy) {
    if (copy) otherPlayers.push_back(copy);
}

sf::Routine RoomController::StartUp() {
    GameSettings& gs = GameSettings::Get();
    sf::NetworkClient* net = Net();
    sf::KeyValueStore& prefs = context().prefs;

    // Step 0: local state, siblings and the fixed identity every client shares.
    WFollowCam = 0;
    HowPlayerBot = 6;
    if (net) net->ResumeDispatch();
    auto* identity = node()->GetComponent<sf::NetworkIdentity>();
    if (!identity) identity = node()->AddComponent<sf::NetworkIdentity>();
    identity->SetFixedId(net::RoomControllerViewId);
    gs.rc = this;
    gs.menuOpened = true;
    spawnA = teamANormalPoints;
    spawnB = teamBNormalPoints;
    leavingRoom = showBuyMenu = showOptions = eneteredGrenadeSpot = false;
    showScoreBoard = true;
    totalCash = prefs.GetInt(startMoneyPrefsName, 0);
    timeToPurchase = timeToShield = SoundBas = 0;
    DiffuseCreateUI = C4XTag = C4Tag = DiffuseTag = false;
    redScreenFade = hitTopFade = hitBottomFade = hitLeftFade = hitRightFade = 0;
    doingHitDetector = false;
    currentAddingCashColor = addingColorFadeTo;
    currentKilledColor = addingColorKillTo;
    currentTotalCashColor = gs.HUDColor;
    mc = mtp = node()->GetComponent<MultiplayerChat>();
    if (auto* options = node()->GetComponent<RoomWindow>()) {
        os = dynamic_cast<sf::Component*>(options);
        options->AttachRoom(this);
    }
    sb = node()->GetComponent<Scoreboard>();
    if (sb) sb->rc = this;
    bm = node()->GetComponent<BuyMenu>();
    auto* texts = node()->GetComponent<TextTable>();
    xml = dynamic_cast<sf::Component*>(texts);
    if (auto* hud = node()->GetComponent<RoomHud>()) ru = dynamic_cast<sf::Component*>(hud);
    audioSource = node();
    if (texts) texts->SelectLanguage(prefs.GetInt(languagesPrefsName, 0));
    if (!welcomeCamera) welcomeCamera = context().world.Find("WelcomeCamera");
    cameraMouseLook = welcomeCamera ? welcomeCamera->GetComponent<FPSMouseLook>() : nullptr;
    AssignLookTarget(nullptr);
    co_await sf::WaitForEndOfFrame();

    // Step 1: the local player's entry properties, in one write.
    WriteEntryProperties();
    RefreshPlayerList();
    welcomeCameraTransform = welcomeCamera;
    if (sf::Node* cam = Live(welcomeCamera)) {
        defaultCamPos = cam->position();
        defaultCamRot = cam->rotation();
    }
    timeleft = updateInterval;
    co_await sf::WaitForEndOfFrame();

    // Step 2: the master starts the clock and scores; the others read them.
    if (net && net->isMasterClient()) {
        gs.TimeOff = false;
        gs.C4on = false;
        referenceTime = static_cast<float>(net->serverTime());
        currentGameStatus = StatusRunning;
        std::string carrier;
        if (!teamBPlayers.empty())
            carrier = teamBPlayers[static_cast<size_t>(
                                       random().Range(0, static_cast<int>(teamBPlayers.size())))]
                          .nickname;
        gs.C4Who = C4WHO = carrier;
        howPlayer = PlayersInTeams();
        net->SetRoomProperties({{net::ReferenceTime, referenceTime},
                                {net::GameStatus, StatusRunning},
                                {net::TeamAScore, 0},
                                {net::TeamBScore, 0},
                                {net::TeamANormalScore, 0},
                                {net::TeamBNormalScore, 0},
                                {net::C4Who, carrier},
                                {net::HowPlayer, howPlayer}});
    } else if (net) {
        ReadRoomStart();
    }
    co_await sf::WaitForEndOfFrame();

    // Step 3: the mode and limits of this room.
    if (net) {
        const sf::ValueTable& room = net->roomProperties();
        currentGameMode = props::StringOr(room, net::GameMode, "");
        roundDuration = props::FloatOr(room, net::RoundDuration, 0);
        GetTeamScores();
        previousGameStatus = currentGameStatus;
        currentKillLimit = props::IntOr(room, net::KillLimit, -1);
        auto wp = props::Player(room, net::WinningPlayer);
        winningPlayer = wp;
    }
    AddReport(actionReports, gs.actionReportsLimit, "", LocalNickname() + Text("button65"), "", 0,
              0);
    gs.updateActionReports = true;
    InvokeRepeating("RefreshPing", 3.5f, 3.5f);
    gs.currentGameMode = currentGameMode;
    co_await sf::WaitForEndOfFrame();

    // Step 4.
    doneSetup = true;
}

void RoomController::WriteEntryProperties() {
    sf::NetworkClient* net = Net();
    if (!net || !net->localPlayer()) return;
    net->SetPlayerProperties(
        net->localNumber(),
        {{net::Kills, 0},
         {net::Deaths, 0},
         {net::Ping, static_cast<int32_t>(std::lround(net->roundTripTime() * 1000))},
         {net::Team, 0},
         {net::PlayerHP, -1}});
}

void RoomController::ReadRoomStart() {
    GameSettings& gs = GameSettings::Get();
    const sf::ValueTable& room = Net()->roomProperties();
    referenceTime = props::FloatOr(room, net::ReferenceTime, 0);
    currentGameStatus = props::IntOr(room, net::GameStatus, 0);
    C4WHO = props::StringOr(room, net::C4Who, "");
    gs.C4Who = C4WHO;
    howPlayer = props::IntOr(room, net::HowPlayer, 0);
}

void RoomController::GetTeamScores() {
    sf::NetworkClient* net = Net();
    if (!net) return;
    const sf::ValueTable& room = net->roomProperties();
    teamAScore = props::IntOr(room, net::TeamAScore, 0);
    teamBScore = props::IntOr(room, net::TeamBScore, 0);
    if (currentGameMode == net::ModeNormal) {
        teamANormalScore = props::IntOr(room, net::TeamANormalScore, 0);
        teamBNormalScore = props::IntOr(room, net::TeamBNormalScore, 0);
    }
}

int RoomController::SortPlayers(const sf::NetPlayer& a, const sf::NetPlayer& b) {
    return props::IntOr(b.properties, net::Kills, 0) - props::IntOr(a.properties, net::Kills, 0);
}

void RoomController::RefreshPlayerList() {
    teamAPlayers.clear();
    teamBPlayers.clear();
    spectatorNames.clear();
    sf::NetworkClient* net = Net();
    if (!net) return;
    for (const sf::NetPlayer* p : net->players()) {
        auto team = props::Int(p->properties, net::Team);
        if (team == TeamA) {
            teamAPlayers.push_back(*p);
        } else if (team == TeamB) {
            teamBPlayers.push_back(*p);
        } else {
            if (!spectatorNames.empty()) spectatorNames += ", ";
            spectatorNames += p->nickname;
        }
    }
    if (currentGameMode != net::ModeNormal) {
        auto byKills = [](const sf::NetPlayer& a, const sf::NetPlayer& b) {
            return SortPlayers(a, b) < 0;
        };
        std::stable_sort(teamAPlayers.begin(), teamAPlayers.end(), byKills);
        std::stable_sort(teamBPlayers.begin(), teamBPlayers.end(), byKills);
    }
    if (auto team = LocalTeamProperty()) {
        ourTeam = *team;
        GameSettings::Get().ourTeam = *team;
    }
}

void RoomController::JoinedTeam(int team) {
    const GameSettings& gs = GameSettings::Get();
    std::string right = team == TeamA ? gs.teamAName : team == TeamB ? gs.teamBName : "Spectators";
    int rightCode = team == TeamA || team == TeamB ? team : 0;
    if (sf::NetworkClient* net = Net())
        net->Rpc(net::RoomControllerViewId, net::PostActivityRemote, sf::RpcTarget::All,
                 {"", LocalNickname() + Text("button73"), right, 0, rightCode});
}

void RoomController::HandOverToFirstPerson() {
    sf::Node* welcome = Live(welcomeCamera);
    auto* overview = welcome ? welcome->GetComponent<sf::Camera>() : nullptr;
    std::vector<sf::Camera*> own =
        ourPlayer->node()->GetComponentsInChildren<sf::Camera>(/*includeInactive=*/true);
    // The first-person cameras clear to the map's sky, which the overview camera carries.
    if (overview)
        for (sf::Camera* camera : own) {
            camera->clearFlags = overview->clearFlags;
            camera->backgroundColor = overview->backgroundColor;
        }
    // The first-person view shows from the player object's set-up on; the overview stays on
    // until then, so that no frame goes without a camera.
    handingOverView = !own.empty();
    if (!handingOverView && welcome) welcome->SetActive(false);
}

void RoomController::FinishViewHandOver() {
    if (!handingOverView) return;
    sf::Node* welcome = Live(welcomeCamera);
    if (!ourPlayer || !welcome || !welcome->activeSelf()) {
        handingOverView = false;
        return;
    }
    for (sf::Camera* camera : ourPlayer->node()->GetComponentsInChildren<sf::Camera>())
        if (camera->isActiveAndEnabled()) {
            welcome->SetActive(false);
            handingOverView = false;
            return;
        }
}

void RoomController::ResetWelcomeCamera() {
    handingOverView = false;
    if (sf::Node* cam = Live(welcomeCamera)) {
        cam->SetPositionAndRotation(defaultCamPos, defaultCamRot);
        cam->SetActive(true);
    }
}

void RoomController::PlayAnnouncer(const std::string& clipName) {
    sf::Node* announcer = Live(VexmoorX);
    auto* source = announcer ? announcer->GetComponent<sf::AudioSource>() : nullptr;
    if (!source) return;
    if (auto clip = MatchClip(context(), clipName)) source->PlayOneShot(clip);
    lastAnnouncement = clipName;
}

void RoomController::AssignLookTarget(sf::Node* target) {
    if (cameraMouseLook) cameraMouseLook->AssignTarget(target);
}

void RoomController::DestroyOurPlayer() {
    if (ourPlayer) {
        if (sf::NetworkClient* net = Net()) net->NetworkDestroy(ourPlayer->node());
    }
    ourPlayer.Reset();
}

void RoomController::PrepareRespawn(int team, bool wasSwitched, bool ResetOn) {
    sf::NetworkClient* net = Net();
    if (wasSwitched) {
        showScoreBoard = showBuyMenu = showOptions = false;
    } else {
        PlayAnnouncer(KillNormalDie);
        if (bm) bm->ResetSelectedWeapons();
    }

    if (team >= 0) {
        meTeam = team;
        DestroyOurPlayer();
        ResetWelcomeCamera();
        if (net && net->localPlayer()) {
            if (currentGameMode == net::ModeNormal && !ResetOn) {
                // Not spawned yet: counts as dead until the spawn sets the hit points.
                net->SetPlayerProperties(net->localNumber(),
                                         {{net::Team, team}, {net::PlayerHP, -1}});
                howPlayer = PlayersInTeams();
                net->SetRoomProperties({{net::HowPlayer, howPlayer}});
            } else {
                net->SetPlayerProperties(net->localNumber(), {{net::Team, team}});
            }
        }
    } else if (currentGameMode != net::ModeNormal) {
        // Death view: the overview camera turns toward the killer's object.
        int killer = -team;
        sf::Node* target = nullptr;
        for (size_t i = otherPlayers.size(); i-- > 0;) {
            PlayerNetwork* other = otherPlayers[i].Get();
            if (!other) {
                otherPlayers.erase(otherPlayers.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (other->playerID == killer) target = other->playerAudio.Get();
        }
        sf::Node* cam = Live(welcomeCamera);
        if (ourPlayer) {
            if (cam) cam->SetPosition(ourPlayer->node()->position());
            if (!target) target = ourPlayer->playerAudio.Get();
        }
        handingOverView = false;
        if (cam) cam->SetActive(true);
        AssignLookTarget(target);
    } else if (sf::Node* cam = Live(welcomeCamera)) {
        handingOverView = false;
        cam->SetActive(true);
    }

    if (currentGameStatus == StatusRunning &&
        (currentGameMode != net::ModeNormal || PlayersInTeams() >= 2 || !HasBots())) {
        StopRoutine("PrepareRespawnCoroutine");
        StartRoutine("PrepareRespawnCoroutine", PrepareRespawnCoroutine());
    }

    if (wasSwitched) JoinedTeam(team);
}

sf::Routine RoomController::PrepareRespawnCoroutine() {
    if (PlayersInTeams() < 2) {
        co_await sf::WaitForSeconds(0.5);
        SpawnPlayer(LocalTeamProperty().value_or(TeamNone));
        co_return;
    }
    currentRespawnTime = waitBeforeRespawn;
    while (true) {
        if (currentRespawnTime <= 1) {
            SpawnPlayer(LocalTeamProperty().value_or(TeamNone));
            co_return;
        }
        --currentRespawnTime;
        co_await sf::WaitForSeconds(1);
    }
}

void RoomController::ResetSpawnFlags() {
    GameSettings& gs = GameSettings::Get();
    DiffuseCreateUI = C4XTag = C4Tag = DiffuseTag = false;
    gs.C4CreateUI = gs.mobileFiring = gs.mobileCrounch = gs.C4idle = gs.AnimOn = false;
    gs.C4PlantedThisRound = false;
    gs.MoveOn = true;
    if (auto* hud = dynamic_cast<RoomHud*>(ru.Get())) hud->ResetBombProgress();
}

void RoomController::NewBombRound() {
    GameSettings& gs = GameSettings::Get();
    // The bomb by its fixed identity; the box by what it is, never by a name a peer can take.
    sf::World& world = context().world;
    if (sf::NetworkClient* net = Net())
        if (sf::NetworkIdentity* bomb = net->FindObject(net::PlantedBombViewId))
            world.Destroy(bomb->node());
    for (sf::Node* box : world.FindAllWithTag("C4Box"))
        if (box->name == "C4Box(Clone)" && !box->GetComponent<PlayerNetwork>()) world.Destroy(box);
    CashOn = false;
    gs.C4on = gs.Diffuse = gs.TimeOff = gs.C4Diffuse = false;
    gs.WinTeam.clear();
    RefillNormalSpawns();
    ResetSpawnFlags();
}

void RoomController::RefillNormalSpawns() {
    spawnA = teamANormalPoints;
    spawnB = teamBNormalPoints;
}

sf::Node* RoomController::TakeNormalPoint(std::vector<sf::Ref<sf::Node>>& unused,
                                          const std::vector<sf::Ref<sf::Node>>& full) {
    std::erase_if(unused, [](const sf::Ref<sf::Node>& p) { return !Live(p); });
    if (!unused.empty()) {
        size_t i = static_cast<size_t>(random().Range(0, static_cast<int>(unused.size())));
        sf::Node* point = unused[i].Get();
        unused.erase(unused.begin() + static_cast<std::ptrdiff_t>(i));
        return point;
    }
    // More spawns this round than points: reuse any point of the full list.
    std::vector<sf::Node*> live;
    for (const auto& p : full)
        if (sf::Node* n = Live(p)) live.push_back(n);
    if (live.empty()) return nullptr;
    return live[static_cast<size_t>(random().Range(0, static_cast<int>(live.size())))];
}

sf::Node* RoomController::ChooseSpawnPoint(int team) {
    if (currentGameMode == net::ModeTdm) {
        const auto& list = team == TeamA ? teamASpawnPoints : teamBSpawnPoints;
        // The body of the last life goes before the next one comes.
        DestroyOurPlayer();
        if (list.empty()) return nullptr;
        int i = random().Range(0, static_cast<int>(list.size()));
        return Live(list[static_cast<size_t>(i)]);
    }
    if (currentGameMode == net::ModeNormal) {
        StopRoutine("SpawnDelay");
        StartRoutine("SpawnDelay", SpawnDelay());
        return team == TeamA ? TakeNormalPoint(spawnA, teamANormalPoints)
                             : TakeNormalPoint(spawnB, teamBNormalPoints);
    }
    // Free-for-all: one uniform index over both lists, team A's first.
    DestroyOurPlayer();
    int a = static_cast<int>(teamASpawnPoints.size());
    int n = a + static_cast<int>(teamBSpawnPoints.size());
    if (n == 0) return nullptr;
    int i = random().Range(0, n);
    return Live(i < a ? teamASpawnPoints[static_cast<size_t>(i)]
                      : teamBSpawnPoints[static_cast<size_t>(i - a)]);
}

void RoomController::SpawnPlayer(int team) {
    sf::NetworkClient* net = Net();
    SoundBas = 0;

    // A spawn resets the local player's own bomb-round state; the round's (the planted bomb,
    // the dropped box, the decided flags) goes only when a new round begins (NewBombRound).
    if (currentGameMode == net::ModeNormal) ResetSpawnFlags();

    if (team != TeamA && team != TeamB) {
        ResetWelcomeCamera();
        AssignLookTarget(nullptr);
        team = TeamNone;
    } else if (sf::Node* point = ChooseSpawnPoint(team)) {
        sf::Node* body =
            net ? net->NetworkCreate(playerPrefab, point->position(), point->rotation()) : nullptr;
        ourPlayer = body ? body->GetComponent<PlayerNetwork>() : nullptr;
        if (ourPlayer) {
            if (bm) bm->lastSelectedWeapon = 1;
            HandOverToFirstPerson();
            StopRoutine("PurchaseTimer");
            StartRoutine("PurchaseTimer", PurchaseTimer());
            StopRoutine("ShieldTimer");
            StartRoutine("ShieldTimer", ShieldTimer());
            GameSettings::Get().MoveOn = false;
        } else {
            log().Error("RoomController: could not create the player object " + playerPrefab);
        }
    } else {
        // A map without points for this team: stay on the overview camera.
        log().Warning("RoomController: no spawn point for team " + std::to_string(team));
        ResetWelcomeCamera();
    }

    if (net && net->localPlayer() && LocalTeamProperty() != team)
        net->SetPlayerProperties(net->localNumber(), {{net::Team, team}});

    FollowCamAll.clear();

    int liveOthers = static_cast<int>(
        std::count_if(otherPlayers.begin(), otherPlayers.end(),
                      [](const sf::Ref<PlayerNetwork>& p) { return static_cast<bool>(p); }));
    if (PlayersInTeams() <= 1 && liveOthers == 0) {
        auto placeBots = [&](std::vector<sf::Ref<BotAi>>& bots,
                             std::vector<sf::Ref<sf::Node>>& unused,
                             const std::vector<sf::Ref<sf::Node>>& full) {
            for (const auto& ref : bots) {
                BotAi* bot = ref.Get();
                if (!bot) continue;
                sf::Node* point = TakeNormalPoint(unused, full);
                bot->RestartBot();
                if (point)
                    bot->node()->SetPositionAndRotation(point->position(), point->rotation());
                FollowCamAll.push_back(bot->node());
            }
        };
        placeBots(teamABots, spawnA, teamANormalPoints);
        placeBots(teamBBots, spawnB, teamBNormalPoints);
    }

    currentRespawnTime = -1;
}

sf::Routine RoomController::SpawnDelay() {
    DestroyOurPlayer();
    co_await sf::WaitForSeconds(random().Range(0.0f, 0.5f));
}

void RoomController::SpawnBot(sf::Node* point, int team) {
    if (team != TeamA && team != TeamB) return;
    sf::NetworkClient* net = Net();
    if (!net || !point) return;
    const std::string& name = team == TeamB ? botAiTr : botAi;
    sf::Node* body = net->NetworkCreate(name, point->position(), point->rotation());
    BotAi* bot = body ? body->GetComponent<BotAi>() : nullptr;
    if (!bot) {
        log().Error("RoomController: could not create the bot " + name);
        return;
    }
    bot->isMine = true;
    bot->team = team;
    (team == TeamB ? teamBBots : teamABots).push_back(bot);
}

sf::Routine RoomController::PurchaseTimer() {
    timeToPurchase = 15;
    while (timeToPurchase > 0) {
        --timeToPurchase;
        co_await sf::WaitForSeconds(1);
    }
}

sf::Routine RoomController::ShieldTimer() {
    timeToShield = 6;
    while (timeToShield > 0) {
        --timeToShield;
        co_await sf::WaitForSeconds(1);
    }
}

void RoomController::RefreshPing() {
    sf::NetworkClient* net = Net();
    if (!net || !net->localPlayer()) return;
    net->SetPlayerProperties(
        net->localNumber(),
        {{net::Ping, static_cast<int32_t>(std::lround(net->roundTripTime() * 1000))}});
}

void RoomController::SpectatorCamera() {
    sf::NetworkClient* net = Net();
    int inTeams = PlayersInTeams();

    // Who may be followed: live players' objects, found by their owners' numbers (nicknames
    // are peer text), or the live bots.
    if (FollowCamAll.empty() || inTeams > 1 || !HasBots()) {
        auto visit = [&](const std::vector<sf::NetPlayer>& team) {
            for (const sf::NetPlayer& p : team) {
                const sf::NetPlayer* now = net ? net->FindPlayer(p.number) : nullptr;
                const sf::ValueTable& table = now ? now->properties : p.properties;
                auto hp = props::Int(table, net::PlayerHP);
                bool alive = hp && *hp > 0;
                bool present = false;
                for (size_t i = FollowCamAll.size(); i-- > 0;) {
                    sf::Node* entry = Live(FollowCamAll[i]);
                    if (!entry) {
                        FollowCamAll.erase(FollowCamAll.begin() + static_cast<std::ptrdiff_t>(i));
                    } else if (OwnerOf(entry) == p.number) {
                        if (alive)
                            present = true;
                        else
                            FollowCamAll.erase(FollowCamAll.begin() +
                                               static_cast<std::ptrdiff_t>(i));
                    }
                }
                if (alive && !present)
                    if (sf::Node* body = PlayerObjectOf(p.number)) FollowCamAll.push_back(body);
            }
        };
        visit(teamAPlayers);
        visit(teamBPlayers);
    } else {
        std::erase_if(FollowCamAll, [](const sf::Ref<sf::Node>& ref) {
            sf::Node* n = Live(ref);
            BotAi* bot = n ? n->GetComponent<BotAi>() : nullptr;
            return !bot || bot->health < 1;
        });
    }

    if (ourPlayer && !ourPlayer->playerKilled) return;
    sf::Node* cam = Live(welcomeCamera);
    if (FollowCamAll.empty()) {
        if (cam) cam->SetPositionAndRotation(defaultCamPos, defaultCamRot);
        return;
    }
    if (WFollowCam < 0 || WFollowCam >= static_cast<int>(FollowCamAll.size())) {
        WFollowCam = 0;
        return;
    }
    sf::Node* followed = Live(FollowCamAll[static_cast<size_t>(WFollowCam)]);
    if (!followed || !cam) return;
    sf::Node* anchor = nullptr;
    if (inTeams <= 1 && HasBots()) {
        if (BotAi* bot = followed->GetComponent<BotAi>()) anchor = bot->CameraFollow.Get();
    } else if (inTeams > 1) {
        if (auto* player = followed->GetComponent<PlayerNetwork>())
            anchor = player->CameraFollow.Get();
    }
    if (anchor) cam->SetPositionAndRotation(anchor->position(), anchor->rotation());
}

int RoomController::OwnerOf(const sf::Node* body) {
    if (!body || !body->GetComponent<PlayerNetwork>()) return 0;
    auto* identity = body->GetComponent<sf::NetworkIdentity>();
    return identity ? identity->ownerNumber() : 0;
}

sf::Node* RoomController::PlayerObjectOf(int number) const {
    if (number <= 0) return nullptr;
    // The newest object of that owner: a body on its way out is not followed.
    sf::Node* found = nullptr;
    for (PlayerNetwork* player : context().world.FindComponents<PlayerNetwork>())
        if (OwnerOf(player->node()) == number) found = player->node();
    return found;
}

void RoomController::NextFollowCam() {
    ++WFollowCam;
    if (WFollowCam >= static_cast<int>(FollowCamAll.size())) WFollowCam = 0;
}

void RoomController::LeaveRoom() {
    leavingRoom = true;
    if (sf::NetworkClient* net = Net()) net->LeaveRoom();
}

void RoomController::AddReport(std::vector<ActionReport>& feed, int limit, std::string leftText,
                               std::string middleText, std::string rightText, int leftColorRef,
                               int rightColorRef) {
    ActionReport report;
    report.leftText = CapText(std::move(leftText));
    report.middleText = CapText(std::move(middleText));
    report.rightText = CapText(std::move(rightText));
    report.leftTextColor = ColorOfCode(leftColorRef);
    report.rightTextColor = ColorOfCode(rightColorRef);
    report.timer = 15;
    feed.push_back(std::move(report));
    while (static_cast<int>(feed.size()) > std::max(limit, 0))
        feed.erase(feed.begin());
}

void RoomController::PostActivityRemote(std::string leftText, std::string middleText,
                                        std::string rightText, int leftColorRef,
                                        int rightColorRef) {
    GameSettings& gs = GameSettings::Get();
    AddReport(actionReports, gs.actionReportsLimit, std::move(leftText), std::move(middleText),
              std::move(rightText), leftColorRef, rightColorRef);
    gs.updateActionReports = true;
}

void RoomController::PostActivityRemoteWeapons(std::string leftText, std::string middleText,
                                               std::string rightText, int leftColorRef,
                                               int rightColorRef) {
    GameSettings& gs = GameSettings::Get();
    AddReport(actionWeaponsReports, gs.actionWeaponReportsLimit, std::move(leftText),
              std::move(middleText), std::move(rightText), leftColorRef, rightColorRef);
    gs.updateWeaponActionReports = true;
}

void RoomController::ReportKill(const std::string& killedName, const std::string& weaponName,
                                int killedTeam) {
    if (sf::NetworkClient* net = Net())
        net->Rpc(net::RoomControllerViewId, net::PostActivityRemoteWeapons, sf::RpcTarget::All,
                 {LocalNickname(), weaponName, killedName, ourTeam, killedTeam});
}

void RoomController::AgeFeed(std::vector<ActionReport>& feed, bool& changedFlag) {
    float dt = time().deltaTime();
    size_t before = feed.size();
    for (ActionReport& r : feed)
        if (r.timer > 0) r.timer -= dt;
    std::erase_if(feed, [](const ActionReport& r) { return r.timer <= 0; });
    if (feed.size() != before) changedFlag = true;
}

void RoomController::Update() {
    if (!doneSetup) return;
    FinishViewHandOver();
    GameSettings& gs = GameSettings::Get();
    if (!ourPlayer) C4Tag = DiffuseTag = C4XTag = false;
    if (os) os->SetEnabled(showOptions);
    if (sb) sb->SetEnabled(showScoreBoard);
    if (bm) bm->SetEnabled(showBuyMenu);
    gs.menuOpened =
        showScoreBoard || showBuyMenu || showOptions || (mc && mc->chatState != ChatState::None);
    if (!ourPlayer) eneteredGrenadeSpot = false;

    // Frame-rate meter.
    float dt = time().deltaTime();
    if (dt > 0) {
        timeleft -= dt;
        accum += time().timeScale() / dt;
        ++frames;
    }
    if (timeleft <= 0 && frames > 0) {
        gs.currentFPS = accum / static_cast<float>(frames);
        timeleft = updateInterval;
        accum = 0;
        frames = 0;
    }
}

void RoomController::FixedUpdate() {
    if (!doneSetup) return;
    GameSettings& gs = GameSettings::Get();
    AgeFeed(actionReports, gs.updateActionReports);
    AgeFeed(actionWeaponsReports, gs.updateWeaponActionReports);
    if (currentGameMode == net::ModeNormal) SpectatorCamera();
}

void RoomController::OnPlayerJoined(const sf::NetPlayer& player) {
    AddReport(actionReports, GameSettings::Get().actionReportsLimit, "",
              player.nickname + Text("button65"), "", 0, 0);
    GameSettings::Get().updateActionReports = true;
}

void RoomController::OnPlayerLeft(const sf::NetPlayer& player) {
    RefreshPlayerList();
    AddReport(actionReports, GameSettings::Get().actionReportsLimit, "",
              player.nickname + Text("button66"), "", 0, 0);
    GameSettings::Get().updateActionReports = true;
}

void RoomController::OnPlayerPropertiesChanged(const sf::NetPlayer& /*player*/,
                                               const sf::ValueTable& /*changes*/) {
    RefreshPlayerList();
    sf::NetworkClient* net = Net();
    if (const sf::NetPlayer* me = net ? net->localPlayer() : nullptr)
        if (auto hp = props::Int(me->properties, net::PlayerHP)) currentHP = *hp;
}

void RoomController::OnRoomPropertiesChanged(const sf::ValueTable& /*changes*/) {
    sf::NetworkClient* net = Net();
    if (!net) return;
    GameSettings& gs = GameSettings::Get();
    const sf::ValueTable& room = net->roomProperties();
    GetTeamScores();
    referenceTime = props::FloatOr(room, net::ReferenceTime, referenceTime);
    currentGameStatus = props::IntOr(room, net::GameStatus, currentGameStatus);
    currentGameMode = props::StringOr(room, net::GameMode, currentGameMode);
    bool normal = currentGameMode == net::ModeNormal;
    if (normal) {
        C4WHO = props::StringOr(room, net::C4Who, C4WHO);
        howPlayer = props::IntOr(room, net::HowPlayer, howPlayer);
        gs.C4Who = C4WHO;
    }
    if (auto limit = props::Int(room, net::KillLimit)) currentKillLimit = *limit;
    winningPlayer = props::Player(room, net::WinningPlayer);

    if (!doneSetup) return;
    bool decided = currentGameStatus == StatusTeamAWon || currentGameStatus == StatusTeamBWon ||
                   (!normal && currentGameStatus == StatusDrawOrFfaOver);
    if (decided) {
        StopRoutine("PrepareRespawnCoroutine");
        currentRespawnTime = -1;
        if (previousGameStatus != currentGameStatus) showScoreBoard = false;
        previousGameStatus = currentGameStatus;
    } else if (currentGameStatus == StatusRunning && previousGameStatus != StatusRunning &&
               (!normal || previousGameStatus >= 1)) {
        // Every client starts the round afresh, spectating or not, so that the round flags,
        // the bomb and the unused spawn points never carry over.
        if (normal) NewBombRound();
        ourTeam = LocalTeamProperty().value_or(TeamNone);
        if (ourTeam == TeamA || ourTeam == TeamB) SpawnPlayer(ourTeam);
        previousGameStatus = StatusRunning;
    }
}

void RoomController::OnLeftRoom() {
    context().scenes.Load(1);
}

void RoomController::OnConnectionInterrupted() {
    // The client has already removed our player object; the overview shows until we are back.
    ourPlayer.Reset();
    StopRoutine("PrepareRespawnCoroutine");
    ResetWelcomeCamera();
}

void RoomController::OnRejoinedRoom() {
    sf::NetworkClient* net = Net();
    if (!net || !net->localPlayer()) return;
    // The relay knows us as a new player: enter as at the start, then spawn in the team we
    // played in (a fresh life; the old number's kills and deaths went with it).
    WriteEntryProperties();
    if (!net->isMasterClient()) ReadRoomStart();
    RefreshPlayerList();
    if (meTeam == TeamA || meTeam == TeamB) PrepareRespawn(meTeam, true);
}
