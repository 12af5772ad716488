// The match controller's room entry, team lists, frame and physics steps, the network
// notifications it handles and leaving the room (see RoomController.h). Spawning, the spectator
// camera and the feeds live in files of their own.
#include "match/RoomController.h"

#include <algorithm>
#include <cmath>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "core/TextTable.h"
#include "match/AnnouncerSounds.h"
#include "match/BuyMenu.h"
#include "match/DeviceKey.h"
#include "match/LiveNode.h"
#include "match/MultiplayerChat.h"
#include "match/RoomHud.h"
#include "match/RoomWindow.h"
#include "match/Scoreboard.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/input/Input.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "player/PlayerNetwork.h"
#include "weapons/FPSController.h"
#include "weapons/FPSMouseLook.h"

RoomController::RoomController() = default;
RoomController::~RoomController() = default;

// Looked up on every call and null when the service is not there, so callers test the result.
sf::NetworkClient* RoomController::Net() const {
    return context().GetService<sf::NetworkClient>();
}

std::string RoomController::LocalNickname() const {
    sf::NetworkClient* net = Net();
    if (!net) return "";
    // The room's entry for us comes first; the client's own nickname stands in while there is no
    // local player.
    if (const sf::NetPlayer* me = net->localPlayer()) return me->nickname;
    return net->nickname();
}

// Without a text table the key itself comes back, so a label reads "button65" instead of
// vanishing. `xml` is set in StartUp, and calls before that get the key too.
std::string RoomController::Text(const std::string& key) const {
    auto* texts = dynamic_cast<const TextTable*>(xml.Get());
    return texts ? texts->Text(key) : key;
}

// Empty when there is no local player or no team property yet, which callers can tell apart from
// team 0.
std::optional<int> RoomController::LocalTeamProperty() const {
    sf::NetworkClient* net = Net();
    const sf::NetPlayer* me = net ? net->localPlayer() : nullptr;
    if (!me) return std::nullopt;
    return props::Int(me->properties, net::Team);
}

void RoomController::Awake() {
    // Feed lines from peers go through the sender check first.
    Method(net::PostActivityRemote, &RoomController::PostActivityRemoteRpc);
    Method(net::PostActivityRemoteWeapons, &RoomController::PostActivityRemoteWeaponsRpc);
    Method("RefreshPing", &RoomController::RefreshPing);
    // The client and the two registrations below are undone in OnDestroy. Anything added here
    // needs its counterpart there, or a pointer to a destroyed controller stays behind.
    if (sf::NetworkClient* net = Net()) net->AddListener(this);
    RegisterIn(context());
    RegisterSpotHostIn(context());
}

void RoomController::Start() {
    StartRoutine("StartUp", StartUp());
}

void RoomController::OnDestroy() {
    if (sf::NetworkClient* net = Net()) net->RemoveListener(this);
    UnregisterIn(context());
    UnregisterSpotHostIn(context());
}

void RoomController::AddOtherPlayer(PlayerNetwork* copy) {
    // A null is ignored, but a copy passed twice is listed twice.
    if (copy) otherPlayers.push_back(copy);
}

// Runs in steps with a wait for the end of the frame between them, each step using what the one
// before left. `doneSetup` is set last: until then FixedUpdate does nothing, Update only sweeps
// bomb boxes, and property changes do not decide a round.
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
    // JoinedTeam sends its remote call to this id, so the node must carry it for the call to
    // arrive.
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
    // The language is chosen before this routine first asks for a text, the join line in step 3.
    if (texts) texts->SelectLanguage(prefs.GetInt(languagesPrefsName, 0));
    if (!welcomeCamera) welcomeCamera = context().world.Find("WelcomeCamera");
    cameraMouseLook = welcomeCamera ? welcomeCamera->GetComponent<FPSMouseLook>() : nullptr;
    // The maps' overview camera carries no look: the death view needs its orbit to turn
    // toward the killer.
    if (welcomeCamera && !cameraMouseLook) {
        cameraMouseLook = welcomeCamera->AddComponent<FPSMouseLook>();
        cameraMouseLook->axes = RotationAxes::MouseOrbit;
    }
    AssignLookTarget(nullptr);
    co_await sf::WaitForEndOfFrame();

    // Step 1: the local player's entry properties, in one write.
    WriteEntryProperties();
    // Fills `teamBPlayers`, from which the master draws the bomb carrier in step 2.
    RefreshPlayerList();
    welcomeCameraTransform = welcomeCamera;
    if (sf::Node* cam = LiveNode(welcomeCamera)) {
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
        // Stays empty when nobody is in team B, and is then published as an empty name.
        std::string carrier;
        if (!teamBPlayers.empty())
            carrier = teamBPlayers[static_cast<size_t>(
                                       random().Range(0, static_cast<int>(teamBPlayers.size())))]
                          .nickname;
        gs.C4Who = C4WHO = carrier;
        howPlayer = PlayersInTeams();
        // The master has set its own clock, status and carrier above and does not read them back.
        // The others take theirs from these properties in ReadRoomStart, so a value added there
        // must be written here too.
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
        // Must come before GetTeamScores, which reads the normal-mode scores only when the mode is
        // already known.
        currentGameMode = props::StringOr(room, net::GameMode, "");
        roundDuration = props::FloatOr(room, net::RoundDuration, 0);
        GetTeamScores();
        // The two start equal, so the status found on entry is not seen as a change.
        previousGameStatus = currentGameStatus;
        // -1 when the room sets no kill limit.
        currentKillLimit = props::IntOr(room, net::KillLimit, -1);
        auto wp = props::Player(room, net::WinningPlayer);
        winningPlayer = wp;
    }
    // Added to the own feed only; the other clients write their line in OnPlayerJoined.
    AddReport(actionReports, gs.actionReportsLimit, "", LocalNickname() + Text("button65"), "", 0,
              0);
    gs.updateActionReports = true;
    // The name must match the one registered in Awake.
    InvokeRepeating("RefreshPing", 3.5f, 3.5f);
    gs.currentGameMode = currentGameMode;
    co_await sf::WaitForEndOfFrame();

    // Step 4.
    doneSetup = true;
}

// Used on entry and again after a rejoin, so both start from zero kills and deaths. Team 0 lists
// the player among the spectators until a team is chosen. The round trip is in seconds and the
// ping in milliseconds: 0.048 becomes 48.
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
    // Uses the client without a test, so callers must have checked it, as StartUp and
    // OnRejoinedRoom do. A missing property falls back to 0 or an empty name.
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
    // In other modes the two normal-mode scores keep the values they had.
    if (currentGameMode == net::ModeNormal) {
        teamANormalScore = props::IntOr(room, net::TeamANormalScore, 0);
        teamBNormalScore = props::IntOr(room, net::TeamBNormalScore, 0);
    }
}

// Negative when `a` goes first: 5 kills against 3 gives 3 - 5 = -2. A player without the property
// counts as having 0 kills.
int RoomController::SortPlayers(const sf::NetPlayer& a, const sf::NetPlayer& b) {
    return props::IntOr(b.properties, net::Kills, 0) - props::IntOr(a.properties, net::Kills, 0);
}

// Rebuilds the lists from nothing. The team lists hold copies of the players as they are now, so
// later kills show only after the next call; property changes and opening the scoreboard trigger
// one.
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
            // Takes in everyone who is in neither team, including players whose team property has
            // not arrived yet.
            if (!spectatorNames.empty()) spectatorNames += ", ";
            spectatorNames += p->nickname;
        }
    }
    // Normal mode keeps the client's own order. Elsewhere the sort is stable, so players with
    // equal kills do not swap places from one refresh to the next.
    if (currentGameMode != net::ModeNormal) {
        auto byKills = [](const sf::NetPlayer& a, const sf::NetPlayer& b) {
            return SortPlayers(a, b) < 0;
        };
        std::stable_sort(teamAPlayers.begin(), teamAPlayers.end(), byKills);
        std::stable_sort(teamBPlayers.begin(), teamBPlayers.end(), byKills);
    }
    // Without a team property the last known team is kept.
    if (auto team = LocalTeamProperty()) {
        ourTeam = *team;
        GameSettings::Get().ourTeam = *team;
    }
}

// Any value other than the two teams is announced as "Spectators" with code 0. The call targets
// All, so our own feed gets the line the same way and no local report is added.
void RoomController::JoinedTeam(int team) {
    const GameSettings& gs = GameSettings::Get();
    std::string right = team == TeamA ? gs.teamAName : team == TeamB ? gs.teamBName : "Spectators";
    int rightCode = team == TeamA || team == TeamB ? team : 0;
    if (sf::NetworkClient* net = Net())
        net->Rpc(net::RoomControllerViewId, net::PostActivityRemote, sf::RpcTarget::All,
                 {"", LocalNickname() + Text("button73"), right, 0, rightCode});
}

void RoomController::PlayAnnouncer(const std::string& clipName) {
    sf::Node* announcer = LiveNode(VexmoorX);
    auto* source = announcer ? announcer->GetComponent<sf::AudioSource>() : nullptr;
    if (!source) return;
    if (auto clip = MatchClip(context(), clipName)) source->PlayOneShot(clip);
    // Reached even when the clip was not found, but not when there is no announcer to play it.
    lastAnnouncement = clipName;
}

void RoomController::LeaveRoom() {
    // Keeps the scoreboard enabled in Update until OnLeftRoom loads the next scene.
    leavingRoom = true;
    if (sf::NetworkClient* net = Net()) net->LeaveRoom();
}

// Called every frame, so the search through the world runs only when the list has a live second
// entry. The list is then rebuilt from the world, leaving out boxes that belong to a player. If
// three are found, the second and third are destroyed.
void RoomController::SweepBombBoxes() {
    if (C4BoxFD.size() < 2 || !LiveNode(C4BoxFD[1])) return;
    C4BoxFD.clear();
    for (sf::Node* box : context().world.FindAllWithTag("C4Box"))
        if (box->name == "C4Box(Clone)" && !box->GetComponent<PlayerNetwork>())
            C4BoxFD.push_back(box);
    // The first stays: the bomb must not leave the round.
    for (size_t i = 1; i < C4BoxFD.size(); ++i)
        context().world.Destroy(C4BoxFD[i].Get());
    // The search may find none; a plain resize to 1 would then add an empty entry.
    C4BoxFD.resize(std::min<size_t>(C4BoxFD.size(), 1));
}

void RoomController::OpenBuyMenu() {
    // A second press closes the menu, and this comes before the time check so that it still works
    // when the buy time is over.
    if (showBuyMenu) {
        showBuyMenu = false;
        return;
    }
    // Only in the buy time, or while there is no player object to buy for yet.
    if (ourPlayer && timeToPurchase <= 0) return;
    showBuyMenu = true;
    // The three windows exclude each other: opening one clears the flags of the others, here and
    // in ShowScoreboard.
    showScoreBoard = showOptions = false;
    if (bm) bm->buySection = BuySection::Secondary;
}

void RoomController::ShowScoreboard() {
    showBuyMenu = showOptions = false;
    showScoreBoard = !showScoreBoard;
    // The lists are refreshed on opening only; closing needs no new data.
    if (showScoreBoard) RefreshPlayerList();
}

void RoomController::PlayerSetUp(PlayerNetwork* player) {
    if (bm) bm->ReStart(player);
}

// The window flags are the source of truth: each frame the components are enabled from them, so
// other code should change the flag and not the component.
void RoomController::Update() {
    SweepBombBoxes();
    if (!doneSetup) return;
    FinishViewHandOver();
    GameSettings& gs = GameSettings::Get();
    // There are three cases: without a player the tags are cleared, a living player's tags are
    // copied from the controller, and a killed player's tags keep their last values.
    auto* controller = ourPlayer ? ourPlayer->fpsController.Get() : nullptr;
    if (!ourPlayer) {
        C4Tag = DiffuseTag = C4XTag = false;
    } else if (controller && !ourPlayer->playerKilled) {
        C4Tag = controller->C4tg;
        DiffuseTag = controller->Diffusetg;
        C4XTag = controller->C4XTG;
    }
    // Keys typed into the chat entry are its letters, not the menu keys.
    if (const sf::Input* input = context().GetService<sf::Input>();
        input && !input->textInputActive()) {
        if (input->GetKeyDown(sf::Key::Tab)) ShowScoreboard();
        // A setting that maps to no device key is skipped, and the menu then has no shortcut.
        if (auto buy = DeviceKey(gs.playerKeys[13]); buy && input->GetKeyDown(*buy)) OpenBuyMenu();
    }
    if (os) os->SetEnabled(showOptions);
    // The leaving screen stays up until the menu scene replaces the match.
    if (sb) sb->SetEnabled(showScoreBoard || leavingRoom);
    if (bm) bm->SetEnabled(showBuyMenu);
    // Computed anew each frame, so a value set elsewhere lasts only until the next frame. An open
    // chat entry counts as a menu.
    gs.menuOpened =
        showScoreBoard || showBuyMenu || showOptions || (mc && mc->chatState != ChatState::None);
    if (!ourPlayer) eneteredGrenadeSpot = false;

    // Frame-rate meter.
    float dt = time().deltaTime();
    // A frame of zero length would divide by zero, so it is not counted. The result is the mean of
    // the rates per frame: at normal speed, frames of 0.02 s and 0.01 s give 50 and 100, shown as
    // 75.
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

// Feeds and the round advance in the fixed step, so their pace does not depend on the frame rate.
// The flags passed here are the ones the overlay checks before drawing each feed.
void RoomController::FixedUpdate() {
    if (!doneSetup) return;
    GameSettings& gs = GameSettings::Get();
    AgeFeed(actionReports, gs.updateActionReports);
    AgeFeed(actionWeaponsReports, gs.updateWeaponActionReports);
    RoundStep();
}

// The team lists are not rebuilt here; the newcomer appears in them with the next refresh, such as
// the one its first property change brings.
void RoomController::OnPlayerJoined(const sf::NetPlayer& player) {
    AddReport(actionReports, GameSettings::Get().actionReportsLimit, "",
              player.nickname + Text("button65"), "", 0, 0);
    GameSettings::Get().updateActionReports = true;
}

void RoomController::OnPlayerLeft(const sf::NetPlayer& player) {
    // Done at once, so the lists drop the player who left.
    RefreshPlayerList();
    AddReport(actionReports, GameSettings::Get().actionReportsLimit, "",
              player.nickname + Text("button66"), "", 0, 0);
    GameSettings::Get().updateActionReports = true;
}

// Which player changed does not matter: the lists are rebuilt and our own hit points read again
// each time. A missing value leaves `currentHP` as it was.
void RoomController::OnPlayerPropertiesChanged(const sf::NetPlayer& /*player*/,
                                               const sf::ValueTable& /*changes*/) {
    RefreshPlayerList();
    sf::NetworkClient* net = Net();
    if (const sf::NetPlayer* me = net ? net->localPlayer() : nullptr)
        if (auto hp = props::Int(me->properties, net::PlayerHP)) currentHP = *hp;
    // Until StartUp has finished, the mode, scores and kill limit may not have been read, so no
    // round may be decided. The lists above are kept current even then.
    if (!doneSetup) return;
    // Hit points are player properties: a death decides a round without any room change.
    EliminationBetweenPlayers();
    FreeForAllKillLimit();
}

void RoomController::OnLeftRoom() {
    // Loaded however the room was left, not only after LeaveRoom.
    context().scenes.Load(1);
}

void RoomController::OnConnectionInterrupted() {
    // The client has already removed our player object; the overview shows until we are back.
    ourPlayer.Reset();
    // A respawn still waiting is dropped. `meTeam` is deliberately left alone, because
    // OnRejoinedRoom needs it to ask for a new one.
    StopRoutine("PrepareRespawnCoroutine");
    ResetWelcomeCamera();
}

void RoomController::OnRejoinedRoom() {
    sf::NetworkClient* net = Net();
    if (!net || !net->localPlayer()) return;
    // The relay knows us as a new player: enter as at the start, then spawn in the team we
    // played in (a fresh life; the old number's kills and deaths went with it).
    WriteEntryProperties();
    // The master keeps its own clock, status and carrier; only the others read them from the room.
    if (!net->isMasterClient()) ReadRoomStart();
    RefreshPlayerList();
    // `meTeam` is used because the entry properties have just put our team back to 0, which the
    // refresh can copy into `ourTeam`. Someone who was in neither team gets no spawn.
    if (meTeam == TeamA || meTeam == TeamB) PrepareRespawn(meTeam, true);
}

// --- grenade pick-up spots ---

PlayerNetwork* RoomController::GrenadeSpotPlayer() {
    return ourPlayer.Get();
}

void RoomController::SetAtGrenadeSpot(bool inside) {
    // Never true without a player object; Update clears it as well once the player is gone.
    eneteredGrenadeSpot = inside && ourPlayer;
}

void RoomController::GrenadeTakenAtSpot() {
    if (sf::Node* n = LiveNode(audioSource))
        if (auto* source = n->GetComponent<sf::AudioSource>()) {
            // The source's clip is replaced even when none is found; then nothing plays.
            source->clip = MatchClip(context(), bombDisarm);
            if (source->clip) source->Play();
        }
    // The menu follows the loadout's grenade at once, not only at its next pass.
    if (bm) bm->KeepThrowablesInStep();
}
