// The match controller's rule book: the round clock, elimination, bot filling, the master's
// decisions and repairs, the bomb-mode round restart, the pause between matches, the
// free-for-all kill limit, the reaction to every status change, and a new master picking up a
// round its predecessor left half done.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bots/BotAi.h"
#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "match/RoomController.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "player/PlayerNetwork.h"

namespace {

// Seconds between a round's result and the next round.
constexpr float kResultSeconds = 4.75f;
// Round wins that end a bomb match once passed.
constexpr int kRoundsToWin = 11;

bool Dead(const sf::ValueTable& properties) {
    auto hp = props::Int(properties, net::PlayerHP);
    return !hp || *hp < 1;
}

}  // namespace

bool RoomController::IsMaster() const {
    sf::NetworkClient* net = Net();
    return net && net->isMasterClient();
}

float RoomController::ClockTime() const {
    sf::NetworkClient* net = Net();
    return net ? static_cast<float>(net->serverTime()) : 0;
}

int RoomController::DeadPlayers(const std::vector<sf::NetPlayer>& team,
                                const sf::NetworkClient* net) {
    int dead = 0;
    for (const sf::NetPlayer& p : team) {
        // The lists are copies; the room's table is the latest word.
        const sf::NetPlayer* now = net ? net->FindPlayer(p.number) : nullptr;
        if (Dead(now ? now->properties : p.properties)) ++dead;
    }
    return dead;
}

int RoomController::DeadBots(const std::vector<sf::Ref<BotAi>>& bots) {
    return static_cast<int>(std::count_if(
        bots.begin(), bots.end(), [](const sf::Ref<BotAi>& b) { return b && b->health < 1; }));
}

int RoomController::LiveBots(const std::vector<sf::Ref<BotAi>>& bots) {
    return static_cast<int>(
        std::count_if(bots.begin(), bots.end(), [](const sf::Ref<BotAi>& b) { return bool(b); }));
}

bool RoomController::HasOtherPlayers() const {
    return std::any_of(otherPlayers.begin(), otherPlayers.end(),
                       [](const sf::Ref<PlayerNetwork>& p) { return bool(p); });
}

std::string RoomController::RandomCarrier() {
    if (teamBPlayers.empty()) return "";
    int i = random().Range(0, static_cast<int>(teamBPlayers.size()));
    return teamBPlayers[static_cast<size_t>(i)].nickname;
}

bool RoomController::CarrierInTeamB() const {
    return std::any_of(teamBPlayers.begin(), teamBPlayers.end(),
                       [&](const sf::NetPlayer& p) { return p.nickname == C4WHO; });
}

void RoomController::ResetGameStatus(int statusIndex, std::optional<sf::PlayerRef> wp) {
    sf::NetworkClient* net = Net();
    if (!net) return;
    referenceTime = ClockTime();
    howPlayer = PlayersInTeams();
    sf::ValueTable write{{net::ReferenceTime, referenceTime},
                         {net::HowPlayer, howPlayer},
                         {net::GameStatus, statusIndex}};
    if (statusIndex == StatusRunning && currentGameMode != net::ModeNormal) {
        write[net::TeamAScore] = 0;
        write[net::TeamBScore] = 0;
    }
    write[net::WinningPlayer] = wp ? sf::Value(*wp) : sf::Value(nullptr);
    net->SetRoomProperties(write);
}

// --- the physics step ---

void RoomController::RoundStep() {
    if (currentGameStatus == StatusRunning) {
        EliminationWithBots();
        FillBots();
        RunClock();
        if (IsMaster()) MasterDecisions();
    } else if (currentGameMode != net::ModeNormal) {
        MatchPause();
    }
    if (currentGameMode == net::ModeNormal) {
        SpectatorCamera();
        const GameSettings& gs = GameSettings::Get();
        bool ourWin = (gs.WinTeam == "Counter" && meTeam == TeamA) ||
                      (gs.WinTeam == "Terorist" && meTeam == TeamB);
        // A round that brings a team to 12 pays nothing: the match is over.
        if (ourWin && !CashOn && teamANormalScore != kRoundsToWin + 1 &&
            teamBNormalScore != kRoundsToWin + 1)
            PayRoundWinBonus();
    }
}

void RoomController::EndRound(int winner, float delay) {
    GameSettings::Get().TimeOff = true;
    roundTimeString.clear();
    StopRoutine("Restart");
    StartRoutine("Restart", Restart(winner, delay));
}

void RoomController::EliminationWithBots() {
    const GameSettings& gs = GameSettings::Get();
    if (!IsMaster() || currentGameMode != net::ModeNormal || gs.TimeOff) return;
    if (PlayersInTeams() > 1 || LiveBots(teamABots) + LiveBots(teamBBots) < 5) return;
    sf::NetworkClient* net = Net();
    int sizeA = static_cast<int>(teamAPlayers.size()) + LiveBots(teamABots);
    int sizeB = static_cast<int>(teamBPlayers.size()) + LiveBots(teamBBots);
    bool allA = DeadPlayers(teamAPlayers, net) + DeadBots(teamABots) >= sizeA;
    bool allB = DeadPlayers(teamBPlayers, net) + DeadBots(teamBBots) >= sizeB;
    if (allA && allB) {
        EndRound(0);
    } else if (allA) {
        if (net)
            if (sf::NetworkIdentity* bomb = net->FindObject(net::PlantedBombViewId))
                context().world.Destroy(bomb->node());
        GameSettings::Get().C4on = false;
        EndRound(TeamB);
    } else if (allB && !gs.C4on) {
        EndRound(TeamA);
    }
}

void RoomController::FillBots() {
    std::erase_if(teamABots, [](const sf::Ref<BotAi>& b) { return !b; });
    std::erase_if(teamBBots, [](const sf::Ref<BotAi>& b) { return !b; });
    int bots = static_cast<int>(teamABots.size() + teamBBots.size());
    int inTeams = PlayersInTeams();
    bool botGame = currentGameMode == net::ModeNormal && inTeams <= 1 && !HasOtherPlayers() &&
                   bots < HowPlayerBot;
    if (botGame) {
        // Only the master fills: every client doing so would bring a set of bots each.
        if (!IsMaster() || inTeams + bots >= HowPlayerBot || inTeams < 1) return;
        auto sideA = [&] { return static_cast<int>(teamAPlayers.size() + teamABots.size()); };
        auto sideB = [&] { return static_cast<int>(teamBPlayers.size() + teamBBots.size()); };
        auto randomPoint = [&](const std::vector<sf::Ref<sf::Node>>& points) -> sf::Node* {
            if (points.empty()) return nullptr;
            return points[static_cast<size_t>(random().Range(0, static_cast<int>(points.size())))]
                .Get();
        };
        if (sideA() >= sideB() && sideA() + sideB() < HowPlayerBot)
            SpawnBot(randomPoint(teamBNormalPoints), TeamB);
        if (sideB() >= sideA() && sideA() + sideB() < HowPlayerBot && !HasOtherPlayers())
            SpawnBot(randomPoint(teamANormalPoints), TeamA);
        return;
    }
    if (bots == 0) return;
    sf::NetworkClient* net = Net();
    for (auto* list : {&teamABots, &teamBBots}) {
        for (const sf::Ref<BotAi>& bot : *list)
            if (bot && net) net->NetworkDestroy(bot->node());
        list->clear();
    }
}

void RoomController::RunClock() {
    const GameSettings& gs = GameSettings::Get();
    if (currentGameMode == net::ModeNormal && (gs.C4on || gs.TimeOff)) return;
    // Tenths of a second, halves to the even neighbour.
    float t = std::nearbyint((ClockTime() - referenceTime) * 10);
    currentRoundTime = roundDuration - t / 10;
    int s = std::max(0, static_cast<int>(std::ceil(currentRoundTime)));
    seconds = static_cast<float>(s % 60);
    minutes = static_cast<float>(s / 60 - (s / 3600) * 60);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(minutes),
                  static_cast<int>(seconds));
    roundTimeString = text;
}

void RoomController::MasterDecisions() {
    GameSettings& gs = GameSettings::Get();
    sf::NetworkClient* net = Net();
    bool normal = currentGameMode == net::ModeNormal;
    // A bomb that went off or was defused decides the round even when the clock, stopped
    // while it ticked, reads past the end once it runs again.
    if (normal && !gs.TimeOff && (gs.WinTeam == "Counter" || gs.WinTeam == "Terorist")) {
        bool defused = gs.WinTeam == "Counter";
        if (defused && net)
            if (sf::NetworkIdentity* bomb = net->FindObject(net::PlantedBombViewId))
                context().world.Destroy(bomb->node());
        EndRound(defused ? TeamA : TeamB);
        return;
    }
    if (currentRoundTime < 1 && ClockTime() > 0 && referenceTime > 0 && !(normal && gs.TimeOff)) {
        if (currentGameMode == net::ModeTdm) {
            GetTeamScores();
            int status = teamAScore < teamBScore   ? StatusTeamBWon
                         : teamBScore < teamAScore ? StatusTeamAWon
                                                   : StatusDrawOrFfaOver;
            ResetGameStatus(status, std::nullopt);
        } else if (currentGameMode == net::ModeFfa) {
            RefreshPlayerList();
            std::optional<sf::PlayerRef> best;
            if (!teamAPlayers.empty()) best = sf::PlayerRef{teamAPlayers.front().number};
            ResetGameStatus(StatusDrawOrFfaOver, best);
        } else if (normal) {
            // The clock ran out: team A held on.
            gs.TimeOff = true;
            StopRoutine("Restart");
            StartRoutine("Restart", Restart(TeamA, 1));
        }
        return;
    }
    if (!net) return;
    // Below 1 s of server time a reference below 1 is no fault.
    if (referenceTime < 1 && ClockTime() >= 1) {
        referenceTime = ClockTime();
        net->SetRoomProperties({{net::ReferenceTime, referenceTime}});
        log().Info("Reference time missing, setting it again");
    }
    // The carrier is chosen again when there is none, or it names nobody of team B now
    // (left, or changed sides). A planted bomb has no carrier to repair.
    if (normal && !teamBPlayers.empty() && !gs.C4on && (C4WHO.empty() || !CarrierInTeamB())) {
        C4WHO = RandomCarrier();
        gs.C4Who = C4WHO;
        net->SetRoomProperties({{net::C4Who, C4WHO}});
        log().Info("C4 Who missing, setting it again");
    }
}

void RoomController::MatchPause() {
    // Seconds of the pause between two team or free-for-all matches.
    constexpr float kMatchPauseSeconds = 5;
    float t = std::nearbyint((ClockTime() - referenceTime) * 10);
    currentRoundTime = kMatchPauseSeconds - t / 10;
    roundTimeString.clear();
    if (IsMaster() && currentRoundTime < 1) {
        ResetGameStatus(StatusRunning, std::nullopt);
        SoundBas = 0;
    }
}

// --- the bomb-mode round end ---

sf::Routine RoomController::Restart(int Who, float delay) {
    RefillNormalSpawns();
    co_await sf::WaitForSeconds(delay);
    sf::NetworkClient* net = Net();
    if (!net || !net->isMasterClient()) co_return;
    scoreToAddTmp.clear();
    sf::ValueTable roundScore;
    const char* key = Who == TeamA   ? net::TeamANormalScore
                      : Who == TeamB ? net::TeamBNormalScore
                                     : nullptr;
    if (key) {
        roundScore[key] = props::Incremented(net->roomProperties(), key);
        net->SetRoomProperties(roundScore);
        if (ourPlayer) {
            if (Who == TeamA)
                ourPlayer->WonCounter();
            else
                ourPlayer->WonTeror();
        }
    }
    ResetGameStatus(Who, std::nullopt);
    co_await sf::WaitForSeconds(kResultSeconds);
    // Handed over meanwhile: the new master ends the result (OnMasterSwitched).
    if (!IsMaster()) co_return;
    FinishRestart(roundScore);
    if (Who == 0) {
        // A draw writes status 0 over 0, so no client sees a new round: the master starts its
        // own and, in a game against bots, brings itself and the bots back.
        ReviveTeams();
        NewBombRound();
        ourTeam = LocalTeamProperty().value_or(TeamNone);
        if ((ourTeam == TeamA || ourTeam == TeamB) && (!ourPlayer || ourPlayer->playerKilled))
            SpawnPlayer(ourTeam);
    }
}

void RoomController::ReviveTeams() {
    if (!IsMaster()) return;
    // Everybody in a team spawns with the new round. Their new objects tell the master so a
    // moment later; until then the last round's dead would decide the new round at once.
    std::vector<int> numbers;
    for (const auto* team : {&teamAPlayers, &teamBPlayers})
        for (const sf::NetPlayer& p : *team)
            numbers.push_back(p.number);
    for (int number : numbers)
        Net()->SetPlayerProperties(number, {{net::PlayerHP, 100}});
}

void RoomController::FinishRestart(const sf::ValueTable& roundScore) {
    sf::NetworkClient* net = Net();
    if (!net) return;
    GameSettings& gs = GameSettings::Get();
    gs.C4Who = C4WHO = RandomCarrier();
    sf::ValueTable write = roundScore;
    write[net::C4Who] = C4WHO;
    write[net::GameStatus] = StatusRunning;
    net->SetRoomProperties(write);
}

sf::Routine RoomController::FinishRestartAfter(float secondsLeft) {
    co_await sf::WaitForSeconds(secondsLeft);
    if (IsMaster() && currentGameStatus != StatusRunning) FinishRestart({});
}

sf::Routine RoomController::ResetPlayersKillsDeaths() {
    sf::NetworkClient* net = Net();
    while (net && net->players().empty())
        co_await sf::NextFrame();
    if (!net) co_return;
    for (const sf::NetPlayer* p : net->players())
        net->SetPlayerProperties(p->number, {{net::Kills, 0}, {net::Deaths, 0}});
    for (auto* list : {&teamABots, &teamBBots})
        for (const sf::Ref<BotAi>& bot : *list)
            if (bot) bot->KillAll = bot->DieAll = 0;
}

// --- room and player changes ---

void RoomController::EliminationBetweenPlayers(float restartDelay) {
    const GameSettings& gs = GameSettings::Get();
    if (!IsMaster() || currentGameMode != net::ModeNormal || gs.TimeOff) return;
    if (currentGameStatus != StatusRunning) return;
    if (teamAPlayers.empty() || teamBPlayers.empty()) return;
    if (gs.WinTeam == "Terorist" || gs.WinTeam == "Counter") return;
    // The first seconds of a match's first round are spared.
    constexpr float kFirstRoundGrace = 233;
    float remaining = roundDuration - (ClockTime() - referenceTime);
    if (teamANormalScore == 0 && teamBNormalScore == 0 && remaining > kFirstRoundGrace) return;
    sf::NetworkClient* net = Net();
    bool allA = DeadPlayers(teamAPlayers, net) == static_cast<int>(teamAPlayers.size());
    bool allB = DeadPlayers(teamBPlayers, net) == static_cast<int>(teamBPlayers.size());
    if (allA && allB) {
        EndRound(0, restartDelay);
    } else if (allA) {
        if (sf::NetworkIdentity* bomb = net->FindObject(net::PlantedBombViewId))
            context().world.Destroy(bomb->node());
        GameSettings::Get().C4on = false;
        EndRound(TeamB, restartDelay);
    } else if (allB && !gs.C4on) {
        EndRound(TeamA, restartDelay);
    }
}

void RoomController::FreeForAllKillLimit() {
    if (!IsMaster() || currentGameMode != net::ModeFfa || currentGameStatus != StatusRunning)
        return;
    // No limit at all when the room has none.
    if (currentKillLimit <= 0 || teamAPlayers.empty()) return;
    // No kill limit in the first seconds of a match.
    constexpr float kKillLimitGrace = 15;
    if (ClockTime() - referenceTime <= kKillLimitGrace) return;
    const sf::NetPlayer* best = Net()->FindPlayer(teamAPlayers.front().number);
    if (!best) return;
    if (props::IntOr(best->properties, net::Kills, 0) >= currentKillLimit)
        ResetGameStatus(StatusDrawOrFfaOver, sf::PlayerRef{best->number});
}

void RoomController::StartNewBombMatch() {
    GameSettings& gs = GameSettings::Get();
    teamAScore = teamBScore = teamANormalScore = teamBNormalScore = 0;
    if (IsMaster()) {
        // Only the master draws the carrier: two clients drawing would race.
        gs.C4Who = C4WHO = RandomCarrier();
        Net()->SetRoomProperties({{net::TeamANormalScore, 0},
                                  {net::TeamBNormalScore, 0},
                                  {net::TeamAScore, 0},
                                  {net::TeamBScore, 0},
                                  {net::C4Who, C4WHO}});
        StopRoutine("ResetPlayersKillsDeaths");
        StartRoutine("ResetPlayersKillsDeaths", ResetPlayersKillsDeaths());
    } else {
        // The master's write follows; until then nobody carries a bomb of the old match.
        gs.C4Who = C4WHO = "";
    }
}

void RoomController::ReactToStatus() {
    GameSettings& gs = GameSettings::Get();
    bool normal = currentGameMode == net::ModeNormal;
    bool decided = currentGameStatus == StatusTeamAWon || currentGameStatus == StatusTeamBWon ||
                   (!normal && currentGameStatus == StatusDrawOrFfaOver);
    if (decided) {
        StopRoutine("PrepareRespawnCoroutine");
        currentRespawnTime = -1;
        if (previousGameStatus != currentGameStatus) {
            showScoreBoard = false;
            sf::NetworkClient* net = Net();
            if (winningPlayer && net && winningPlayer->number == net->localNumber()) {
                StopRoutine("AddCashDelayed");
                StartRoutine("AddCashDelayed", AddCashDelayed());
            }
            // Every client knows the winner of a bomb round from the status itself, also when
            // the master has no player object to send it through.
            if (normal) gs.WinTeam = currentGameStatus == StatusTeamAWon ? "Counter" : "Terorist";
        }
        previousGameStatus = currentGameStatus;
        return;
    }
    if (currentGameStatus != StatusRunning || previousGameStatus == StatusRunning) return;
    if (normal && previousGameStatus < 1) return;
    // Taken at once: the new match's own room write below comes back through this handler.
    previousGameStatus = StatusRunning;
    if (normal) {
        if (teamANormalScore > kRoundsToWin || teamBNormalScore > kRoundsToWin) StartNewBombMatch();
        ReviveTeams();
        // Every client starts the round afresh, spectating or not, so that the round flags,
        // the bomb and the unused spawn points never carry over.
        NewBombRound();
    } else if (IsMaster()) {
        StopRoutine("ResetPlayersKillsDeaths");
        StartRoutine("ResetPlayersKillsDeaths", ResetPlayersKillsDeaths());
    }
    ourTeam = LocalTeamProperty().value_or(TeamNone);
    if (ourTeam == TeamA || ourTeam == TeamB) SpawnPlayer(ourTeam);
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
    if (currentGameMode == net::ModeNormal) {
        C4WHO = props::StringOr(room, net::C4Who, C4WHO);
        howPlayer = props::IntOr(room, net::HowPlayer, howPlayer);
        gs.C4Who = C4WHO;
    }
    if (doneSetup) EliminationBetweenPlayers();
    if (auto limit = props::Int(room, net::KillLimit)) currentKillLimit = *limit;
    winningPlayer = props::Player(room, net::WinningPlayer);
    if (doneSetup) ReactToStatus();
}

void RoomController::OnMasterSwitched(const sf::NetPlayer& /*newMaster*/) {
    if (!doneSetup || !IsMaster()) return;
    RefreshPlayerList();
    if (currentGameMode != net::ModeNormal) return;  // the match pause runs on every step
    if (currentGameStatus != StatusRunning) {
        // The result is on show and nobody will end it: finish it when its time is up.
        if (IsRoutineRunning("Restart") || IsRoutineRunning("FinishRestartAfter")) return;
        float shown = ClockTime() - referenceTime;
        float left = std::clamp(kResultSeconds - shown, 0.0f, kResultSeconds);
        StartRoutine("FinishRestartAfter", FinishRestartAfter(left));
        return;
    }
    // A round the old master had decided but not yet ended is decided again here; part of
    // its delay has passed already.
    constexpr float kTakeOverDelay = 1;
    EliminationBetweenPlayers(kTakeOverDelay);
}
