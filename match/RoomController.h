// The match controller: one per client, created when a match scene starts. It keeps the team
// lists, lets the local player join a team, spawns the local player object after the respawn
// countdown, places bots, runs the spectator camera, the round rules (clock, round and match
// ends, scores, bot filling), the notice and kill feeds and the local player's cash, and
// leaves the room. The same node carries the HUD, chat, scoreboard, buy menu, options and
// texts. Its parts live in files of their own: RoundRules, SpawnDirector, SpectatorCamera,
// ActivityFeed, KillCash and HitIndicators.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/MaskedInt.h"
#include "match/ActionReport.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Value.h"
#include "platform/net/NetworkListener.h"
#include "platform/net/RoomTypes.h"
#include "player/PlayerRoster.h"
#include "weapons/GrenadeSpotHost.h"

namespace sf {
class Node;
class NetworkClient;
}  // namespace sf

class PlayerNetwork;
class BotAi;
class FPSMouseLook;
class MultiplayerChat;
class Scoreboard;
class BuyMenu;

class RoomController : public sf::Component,
                       public sf::NetworkListener,
                       public PlayerRoster,
                       public GrenadeSpotHost {
public:
    RoomController();
    ~RoomController() override;

    // --- scene: templates (by registered name), cameras, sounds (by clip name) ---
    std::string playerPrefab = "Player";
    std::string botAi = "BotAi";
    std::string botAiTr = "BotAiTr";
    sf::Ref<sf::Node> welcomeCamera;
    int HowPlayerBot = 6;
    std::string buySound, cashRegisterSound;
    std::string ctWin, tWin;
    std::string headShot, killingSpree, DoubleKill, Hattrick, Unstoppable, MonsterKill, MegaKill,
        UltraKill, GodLike;
    std::string KillNormalDie;
    std::string bombDisarm, Diffuse, DiffuseTake;
    std::vector<sf::Ref<sf::Node>> C4BoxFD;

    // --- spawn points (filled by the lobby's hand-over before Start) ---
    std::vector<sf::Ref<sf::Node>> teamANormalPoints, teamBNormalPoints;
    std::vector<sf::Ref<sf::Node>> teamASpawnPoints, teamBSpawnPoints;

    // --- teams ---
    std::vector<sf::NetPlayer> teamAPlayers, teamBPlayers;
    std::vector<sf::Ref<BotAi>> teamABots, teamBBots;
    // Bomb-mode points not yet used in the running round.
    std::vector<sf::Ref<sf::Node>> spawnA, spawnB;
    // Live players or bots the spectator camera may follow.
    std::vector<sf::Ref<sf::Node>> FollowCamAll;
    std::string spectatorNames;

    // --- windows and bomb flags ---
    bool showScoreBoard = false, showBuyMenu = false, showOptions = false;
    bool eneteredGrenadeSpot = false;
    bool leavingRoom = false;
    bool C4Tag = false, DiffuseTag = false, C4XTag = false;
    bool DiffuseCreateUI = false;
    bool CashOn = false;

    // --- players ---
    sf::Ref<PlayerNetwork> ourPlayer;
    // Copies of other players' objects on this client; each adds itself when set up.
    std::vector<sf::Ref<PlayerNetwork>> otherPlayers;
    sf::Ref<sf::Node> welcomeCameraTransform;
    sf::Vec3 defaultCamPos;
    sf::Quat defaultCamRot;

    // --- hit indicators ---
    float redScreenFade = 0, hitTopFade = 0, hitBottomFade = 0, hitLeftFade = 0, hitRightFade = 0;
    bool doingHitDetector = false;

    // --- frame-rate meter ---
    float updateInterval = 1, accum = 0;
    int frames = 0;
    float timeleft = 0;

    // --- clock and room copies ---
    float roundDuration = 0;
    float referenceTime = 0;
    std::string C4WHO;
    int howPlayer = 0;
    float currentRoundTime = 0, seconds = 0, minutes = 0;
    std::string languagesPrefsName = "SelectedLanguages";
    std::string playerNameJoinPrefsName = "JoinPlayerName";
    std::string roundTimeString;
    int teamAScore = 0, teamANormalScore = 0, teamBNormalScore = 0, teamBScore = 0;
    int ourTeam = 0;
    int meTeam = 0;
    std::string currentGameMode;
    int currentRespawnTime = -1;
    int currentGameStatus = 0, previousGameStatus = 0;
    int currentKillLimit = 0;
    std::optional<sf::PlayerRef> winningPlayer;

    // --- cash and feeds ---
    MaskedInt totalCash;
    int currentHP = 0;
    std::string scoreToAddTmp = "+ 100", KilledAddTmp;
    sf::Color currentAddingCashColor, currentKilledColor, currentKilledOutColor,
        currentTotalCashColor;
    sf::Color addingColor{0, 1, 0, 0.75f};
    sf::Color substractingColor{1, 0.71f, 0.109f, 0.75f};
    sf::Color KillingSpreeColor{72 / 255.0f, 72 / 255.0f, 72 / 255.0f, 1};
    sf::Color HeadShotOut{196 / 255.0f, 0, 0, 1};
    sf::Color addingColorFadeTo = sf::Color::clear();
    sf::Color addingColorKillTo = sf::Color::clear();
    bool doneSetup = false;
    int waitBeforeRespawn = 6;
    bool addingKillCash = false;
    std::vector<ActionReport> actionReports, actionWeaponsReports;

    // --- siblings ---
    sf::Ref<MultiplayerChat> mc, mtp;
    // The options window and the texts belong to a module above the match: reached through
    // their RoomWindow and TextTable interfaces.
    sf::Ref<sf::Component> os;
    sf::Ref<FPSMouseLook> cameraMouseLook;
    sf::Ref<Scoreboard> sb;
    sf::Ref<BuyMenu> bm;
    // The HUD on this node; it belongs to a module above the match and is reached through
    // its RoomHud interface.
    sf::Ref<sf::Component> ru;
    // Sound sources are the nodes that carry them.
    sf::Ref<sf::Node> audioSource;
    sf::Ref<sf::Component> xml;
    sf::Ref<sf::Node> VexmoorX;
    // The clip last sent to the announcer source.
    std::string lastAnnouncement;

    int timeToPurchase = 0, timeToShield = 0;
    int SoundBas = 0;
    std::string startMoneyPrefsName = "StartMoney";
    std::string killsayPrefsName = "KillSayLevel";
    std::string killsayScorePrefsName = "KillSayScore";
    int WFollowCam = 0;

    // --- operations ---
    void RefreshPlayerList();
    // Most kills first: b's "Kills" minus a's.
    static int SortPlayers(const sf::NetPlayer& a, const sf::NetPlayer& b);
    void JoinedTeam(int team);
    // team >= 0: join that team; team < 0: the local player died, -team is the killer.
    void PrepareRespawn(int team, bool wasSwitched, bool ResetOn = false) override;
    sf::Routine PrepareRespawnCoroutine();
    sf::Routine DoHitDetectorCoroutine();
    void SpawnPlayer(int team);
    sf::Routine SpawnDelay();
    void SpawnBot(sf::Node* point, int team);
    sf::Routine PurchaseTimer();
    sf::Routine ShieldTimer();
    void RefreshPing();
    void GetTeamScores();
    // Spectator camera of bomb mode, run by the physics step.
    void SpectatorCamera();
    // The player object owned by a player number on this client, or nullptr.
    sf::Node* PlayerObjectOf(int number) const;
    // The owner's number of a player object; 0 for anything else.
    static int OwnerOf(const sf::Node* body);
    // The overlay's "CAMERA" button: follow the next entry of FollowCamAll.
    void NextFollowCam();
    // The scoreboard's leave button.
    void LeaveRoom();

    // Feed entries (also the handlers of the remote calls of the same names).
    void PostActivityRemote(std::string leftText, std::string middleText, std::string rightText,
                            int leftColorRef, int rightColorRef);
    void PostActivityRemoteWeapons(std::string leftText, std::string middleText,
                                   std::string rightText, int leftColorRef,
                                   int rightColorRef) override;
    void ReportKill(const std::string& killedName, const std::string& weaponName,
                    int killedTeam) override;
    void AddKillCash(int bodyPart) override;
    void DoHitDetector(int direction) override;

    // --- round rules (RoundRules.cpp) ---
    // Master: a new clock reference and head count with this status, in one room write.
    void ResetGameStatus(int statusIndex, std::optional<sf::PlayerRef> wp);
    // The bomb-mode round end on the master: Who 0 draw, 1 team A, 2 team B.
    sf::Routine Restart(int Who, float delay);
    // Master: every player's "Kills" and "Deaths" and every bot's tallies back to 0.
    sf::Routine ResetPlayersKillsDeaths();
    // The buy key and the touch area above the buy prompt: open or close the buy menu.
    void OpenBuyMenu();
    // The overlay's scoreboard button and the Tab key: close the buy menu and options, toggle
    // the scoreboard (its lists refreshed when it opens).
    void ShowScoreboard();

    // --- cash (KillCash.cpp) ---
    // The winner's bonus, 0.35 s after the result.
    sf::Routine AddCashDelayed();
    // Spends cash: type -1 a fixed 100, otherwise the buy menu's price of that type. False
    // when the cash does not cover it: nothing is spent.
    bool SubstractCash(int type);
    int GetCash() const { return totalCash.Get(); }
    // Fades the cash and kill texts back to rest.
    sf::Routine AddKIllCashCoroutine();
    // The round-win bonus of bomb mode, once per round.
    void PayRoundWinBonus();

    // Plays a clip of this controller's on the announcer source.
    void PlayAnnouncer(const std::string& clipName);

    // Grenade pick-up spots: the local player, the "at a spot" flag, the pick-up sound.
    PlayerNetwork* GrenadeSpotPlayer() override;
    void SetAtGrenadeSpot(bool inside) override;
    void GrenadeTakenAtSpot() override;

    // Players in teams as the lists stand.
    int PlayersInTeams() const {
        return static_cast<int>(teamAPlayers.size() + teamBPlayers.size());
    }

    // --- engine hooks ---
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // --- network notifications ---
    void OnPlayerJoined(const sf::NetPlayer& player) override;
    void OnPlayerLeft(const sf::NetPlayer& player) override;
    void OnPlayerPropertiesChanged(const sf::NetPlayer& player,
                                   const sf::ValueTable& changes) override;
    void OnRoomPropertiesChanged(const sf::ValueTable& changes) override;
    void OnLeftRoom() override;
    // A master that leaves must not stall the match: the new one picks up the round.
    void OnMasterSwitched(const sf::NetPlayer& newMaster) override;
    // The link dropped and is being restored: our player object went with it.
    void OnConnectionInterrupted() override;
    // Back in the room under a new number: we enter again and spawn afresh in our team.
    void OnRejoinedRoom() override;

    // A copy of another player's object was set up here.
    void AddOtherPlayer(PlayerNetwork* copy) override;
    // A player object was set up here: the buy menu follows it.
    void PlayerSetUp(PlayerNetwork* player) override;

private:
    sf::Routine StartUp();
    // The local player's entry properties, written in one go.
    void WriteEntryProperties();
    sf::NetworkClient* Net() const;
    std::string LocalNickname() const;
    // The localised text of a key (the key itself until the text table is loaded).
    std::string Text(const std::string& key) const;
    std::optional<int> LocalTeamProperty() const;
    // Bots that still exist: a bot that left on its own leaves an empty handle behind.
    bool HasBots() const;
    // Puts the welcome camera at its starting placement and activates it.
    void ResetWelcomeCamera();
    // A spawn: the player's cameras take the map's sky, and the overview stays on until the
    // first-person view shows (FinishViewHandOver, every frame).
    void HandOverToFirstPerson();
    void FinishViewHandOver();
    bool handingOverView = false;
    void AssignLookTarget(sf::Node* target);
    void DestroyOurPlayer();
    // The local player's bomb-round flags, reset at every bomb-mode spawn.
    void ResetSpawnFlags();
    // A new bomb round: the planted bomb and dropped box go, the round flags and the unused
    // spawn points start afresh.
    void NewBombRound();
    void RefillNormalSpawns();
    // Takes a bomb-mode point for this round; falls back to the full list when used up.
    sf::Node* TakeNormalPoint(std::vector<sf::Ref<sf::Node>>& unused,
                              const std::vector<sf::Ref<sf::Node>>& full);
    sf::Node* ChooseSpawnPoint(int team);
    void AddReport(std::vector<ActionReport>& feed, int limit, std::string leftText,
                   std::string middleText, std::string rightText, int leftColorRef,
                   int rightColorRef);
    void AgeFeed(std::vector<ActionReport>& feed, bool& changedFlag);
    void ReadRoomStart();
    // A feed line sent by a peer names that peer where it names a player at all.
    bool FromNamedSender(const std::string& name, const sf::CallInfo& call) const;
    void PostActivityRemoteRpc(std::string leftText, std::string middleText, std::string rightText,
                               int leftColorRef, int rightColorRef, const sf::CallInfo& call);
    void PostActivityRemoteWeaponsRpc(std::string leftText, std::string middleText,
                                      std::string rightText, int leftColorRef, int rightColorRef,
                                      const sf::CallInfo& call);

    // Round rules of the physics step and of room and player changes (RoundRules.cpp).
    void RoundStep();
    void EliminationWithBots();
    void FillBots();
    void RunClock();
    void MasterDecisions();
    void MatchPause();
    void EliminationBetweenPlayers(float restartDelay = 3);
    void EndRound(int winner, float delay = 3);
    void ReactToStatus();
    void FreeForAllKillLimit();
    void StartNewBombMatch();
    // Master, at a new bomb round: every player in a team counts as alive again.
    void ReviveTeams();
    // The restart's last step: the next carrier and status 0, with `roundScore` written again.
    void FinishRestart(const sf::ValueTable& roundScore);
    sf::Routine FinishRestartAfter(float seconds);
    std::string RandomCarrier();
    bool CarrierInTeamB() const;
    // Server time as the clock reads it: the 32-bit float "ReferenceTime" is stored in.
    float ClockTime() const;
    bool IsMaster() const;
    // Players or bots of a list that count as dead.
    static int DeadPlayers(const std::vector<sf::NetPlayer>& team, const sf::NetworkClient* net);
    static int DeadBots(const std::vector<sf::Ref<BotAi>>& bots);
    // Bots of a list that still exist.
    static int LiveBots(const std::vector<sf::Ref<BotAi>>& bots);
    bool HasOtherPlayers() const;
    // A dropped bomb box that came twice (two clients saw the carrier die): one stays.
    void SweepBombBoxes();
};
