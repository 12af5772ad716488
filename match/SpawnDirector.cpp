// The match controller's spawn director: joining a team, the respawn countdown, the local
// player's spawn and its point, bot placement, the bomb round's reset, the purchase and
// protection timers and the hand-over between the overview and first-person views.
#include <algorithm>

#include "bots/BotAi.h"
#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "match/BuyMenu.h"
#include "match/LiveNode.h"
#include "match/RoomController.h"
#include "match/RoomHud.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/render/Camera.h"
#include "player/PlayerNetwork.h"
#include "weapons/FPSMouseLook.h"

// Takes the local player from a team choice or a death to a new body. PrepareRespawn records the
// team or sets up the death view and starts the countdown routine, which ends in SpawnPlayer; that
// picks a point, creates the networked object, starts the purchase and shield timers and restarts
// the bots when no other player is there. The cameras are swapped in two steps that share
// handingOverView: the spawn sets it, and FinishViewHandOver has to be called afterwards until a
// first-person camera is live. spawnA and spawnB hold the round's unused points.
void RoomController::HandOverToFirstPerson() {
    sf::Node* welcome = LiveNode(welcomeCamera);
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

// Second half of the hand-over, meant to be called repeatedly: while no camera of the player
// object is active and enabled, it changes nothing and the flag stays set for the next call.
void RoomController::FinishViewHandOver() {
    if (!handingOverView) return;
    sf::Node* welcome = LiveNode(welcomeCamera);
    // With the player gone, or the overview missing or already off, there is nothing left to swap,
    // so the hand-over is dropped.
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

// The flag is cleared first because a pending hand-over would otherwise switch the overview off
// again as soon as it found a live first-person camera.
void RoomController::ResetWelcomeCamera() {
    handingOverView = false;
    if (sf::Node* cam = LiveNode(welcomeCamera)) {
        cam->SetPositionAndRotation(defaultCamPos, defaultCamRot);
        cam->SetActive(true);
    }
}

void RoomController::AssignLookTarget(sf::Node* target) {
    if (cameraMouseLook) cameraMouseLook->AssignTarget(target);
}

// Drops the reference even when there is no network client to destroy the object, so callers find
// ourPlayer empty afterwards. Calling it without a player is harmless.
void RoomController::DestroyOurPlayer() {
    if (ourPlayer) {
        if (sf::NetworkClient* net = Net()) net->NetworkDestroy(ourPlayer->node());
    }
    ourPlayer.Reset();
}

// The sign of team selects the case. Zero or more is a team to take; a negative value is a death,
// with the killer's player ID negated, so -7 means killed by player 7.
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
        // The old body goes before the overview returns, so no first-person camera of it is left
        // to compete with the overview.
        DestroyOurPlayer();
        ResetWelcomeCamera();
        if (net && net->localPlayer()) {
            if (currentGameMode == net::ModeNormal && !ResetOn) {
                // Not spawned yet: counts as dead until the spawn sets the hit points.
                net->SetPlayerProperties(net->localNumber(),
                                         {{net::Team, team}, {net::PlayerHP, -1}});
                // Counted after the team property is written, so that the number published to the
                // room can include this player.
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
        // Runs from the back so that erasing a dead reference does not shift entries still to be
        // visited. The search doubles as the clean-up of otherPlayers.
        for (size_t i = otherPlayers.size(); i-- > 0;) {
            PlayerNetwork* other = otherPlayers[i].Get();
            if (!other) {
                otherPlayers.erase(otherPlayers.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (other->playerID == killer) target = other->playerAudio.Get();
        }
        sf::Node* cam = LiveNode(welcomeCamera);
        if (ourPlayer) {
            if (cam) cam->SetPosition(ourPlayer->node()->position());
            // Without a killer found among the other players, as when the player caused the death,
            // the camera looks at the player's own object.
            if (!target) target = ourPlayer->playerAudio.Get();
        }
        handingOverView = false;
        if (cam) cam->SetActive(true);
        AssignLookTarget(target);
    } else if (sf::Node* cam = LiveNode(welcomeCamera)) {
        // In the bomb mode the killer is ignored: the overview comes on where it stands, with no
        // new look target.
        handingOverView = false;
        cam->SetActive(true);
    }

    // In the bomb mode, a lone player in a room with bots gets no countdown from here; two players
    // in teams, or no bots, are needed. The other modes only need a running match.
    if (currentGameStatus == StatusRunning &&
        (currentGameMode != net::ModeNormal || PlayersInTeams() >= 2 || !HasBots())) {
        // A countdown still running is stopped first, since two of them would spawn the player
        // twice.
        StopRoutine("PrepareRespawnCoroutine");
        StartRoutine("PrepareRespawnCoroutine", PrepareRespawnCoroutine());
    }

    if (wasSwitched) JoinedTeam(team);
}

// With fewer than two players in teams the spawn follows after half a second. Otherwise the value
// counts down to 1 and the spawn comes without a further wait: a waitBeforeRespawn of 5 gives four
// one-second waits. The team is read at the end, so a switch during the countdown still takes
// effect.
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

// Touches flags and the bomb progress display only and destroys no objects, which is why a spawn
// in the middle of a round may call it too.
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
    // Points handed out in the last round become available again; without this the new round would
    // start on the leftovers.
    RefillNormalSpawns();
    ResetSpawnFlags();
}

void RoomController::RefillNormalSpawns() {
    spawnA = teamANormalPoints;
    spawnB = teamBNormalPoints;
}

// Draws a random point and removes it from unused, so two spawns do not share a point until the
// list runs out. The full list is never changed, and null comes back only when it holds no live
// point either.
sf::Node* RoomController::TakeNormalPoint(std::vector<sf::Ref<sf::Node>>& unused,
                                          const std::vector<sf::Ref<sf::Node>>& full) {
    std::erase_if(unused, [](const sf::Ref<sf::Node>& p) { return !LiveNode(p); });
    if (!unused.empty()) {
        size_t i = static_cast<size_t>(random().Range(0, static_cast<int>(unused.size())));
        sf::Node* point = unused[i].Get();
        unused.erase(unused.begin() + static_cast<std::ptrdiff_t>(i));
        return point;
    }
    // More spawns this round than points: reuse any point of the full list.
    std::vector<sf::Node*> live;
    for (const auto& p : full)
        if (sf::Node* n = LiveNode(p)) live.push_back(n);
    if (live.empty()) return nullptr;
    return live[static_cast<size_t>(random().Range(0, static_cast<int>(live.size())))];
}

// Except in the bomb mode, the old body is destroyed here even if no point is found afterwards.
// The caller must therefore choose the point before it creates the new object, or the new one
// would be the one destroyed.
sf::Node* RoomController::ChooseSpawnPoint(int team) {
    if (currentGameMode == net::ModeTdm) {
        const auto& list = team == TeamA ? teamASpawnPoints : teamBSpawnPoints;
        // The body of the last life goes before the next one comes.
        DestroyOurPlayer();
        if (list.empty()) return nullptr;
        int i = random().Range(0, static_cast<int>(list.size()));
        return LiveNode(list[static_cast<size_t>(i)]);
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
    // With three points for team A and two for team B, index 4 falls past the first list and gives
    // team B's point 1.
    int i = random().Range(0, n);
    return LiveNode(i < a ? teamASpawnPoints[static_cast<size_t>(i)]
                          : teamBSpawnPoints[static_cast<size_t>(i - a)]);
}

void RoomController::SpawnPlayer(int team) {
    sf::NetworkClient* net = Net();
    SoundBas = 0;

    // A spawn resets the local player's own bomb-round state; the round's (the planted bomb,
    // the dropped box, the decided flags) goes only when a new round begins (NewBombRound).
    if (currentGameMode == net::ModeNormal) ResetSpawnFlags();

    // Any value other than the two teams becomes TeamNone: no body is made, and the look target is
    // cleared.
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
            // Has to follow ResetSpawnFlags above, which sets MoveOn to true in the bomb mode.
            GameSettings::Get().MoveOn = false;
        } else {
            log().Error("RoomController: could not create the player object " + playerPrefab);
        }
    } else {
        // A map without points for this team: stay on the overview camera.
        log().Warning("RoomController: no spawn point for team " + std::to_string(team));
        ResetWelcomeCamera();
    }

    // A property that is not set yet also differs from team and is written; an equal one is not
    // sent again.
    if (net && net->localPlayer() && LocalTeamProperty() != team)
        net->SetPlayerProperties(net->localNumber(), {{net::Team, team}});

    FollowCamAll.clear();

    int liveOthers = static_cast<int>(
        std::count_if(otherPlayers.begin(), otherPlayers.end(),
                      [](const sf::Ref<PlayerNetwork>& p) { return static_cast<bool>(p); }));
    // Bots are placed only while the local player is alone. They draw after the player from the
    // same unused lists, so they get other points as long as some are left.
    if (PlayersInTeams() <= 1 && liveOthers == 0) {
        auto placeBots = [&](std::vector<sf::Ref<BotAi>>& bots,
                             std::vector<sf::Ref<sf::Node>>& unused,
                             const std::vector<sf::Ref<sf::Node>>& full) {
            for (const auto& ref : bots) {
                BotAi* bot = ref.Get();
                if (!bot) continue;
                sf::Node* point = TakeNormalPoint(unused, full);
                // Runs before the move and also when no point was found; such a bot restarts where
                // it stands.
                bot->RestartBot();
                if (point)
                    bot->node()->SetPositionAndRotation(point->position(), point->rotation());
                FollowCamAll.push_back(bot->node());
            }
        };
        placeBots(teamABots, spawnA, teamANormalPoints);
        placeBots(teamBBots, spawnB, teamBNormalPoints);
    }

    // The countdown stops at 1 or below without clearing the value. This marks it as over, also
    // when no body could be made.
    currentRespawnTime = -1;
}

sf::Routine RoomController::SpawnDelay() {
    DestroyOurPlayer();
    co_await sf::WaitForSeconds(random().Range(0.0f, 0.5f));
}

// Unlike the player's spawn, the caller supplies the point. Adding the bot to its team's list is
// what lets HasBots count it and SpawnPlayer restart it later.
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

// Counts down before each wait, so the value is 14 during the first second and reaches 0 after
// fourteen waits, not fifteen.
sf::Routine RoomController::PurchaseTimer() {
    timeToPurchase = 15;
    while (timeToPurchase > 0) {
        --timeToPurchase;
        co_await sf::WaitForSeconds(1);
    }
}

// Same pattern as PurchaseTimer: 5 during the first second, 0 after five waits.
sf::Routine RoomController::ShieldTimer() {
    timeToShield = 6;
    while (timeToShield > 0) {
        --timeToShield;
        co_await sf::WaitForSeconds(1);
    }
}

// An entry whose reference has gone empty does not count, so lists holding only such entries mean
// no bots.
bool RoomController::HasBots() const {
    for (const auto* list : {&teamABots, &teamBBots})
        for (const auto& bot : *list)
            if (bot) return true;
    return false;
}
