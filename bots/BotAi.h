// A computer-controlled soldier owned by the client that created it (the master). The creator
// decides: it patrols the map's waypoints on the navigation mesh, takes the first living enemy
// within the map's radius as its target, chases it, turns toward it and shoots when a short ray
// toward it meets an enemy. Every copy follows the creator's destination calls and takes the
// damage calls, so health, deaths and the death clip agree on every client.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "player/BotKiller.h"

namespace sf {
struct CallInfo;
struct RaycastHit;
class Node;
class ClipPlayer;
class NavAgent;
class AudioSource;
class MeshRenderer;
class NetworkClient;
class Random;
}  // namespace sf
class RoomController;

class BotAi : public sf::Component, public BotKiller {
public:
    // --- body animation: the player and its clip names ---
    sf::Ref<sf::ClipPlayer> animationController;
    std::string idle, Walk, crounc;
    std::vector<std::string> die;

    // This client created the bot and runs its decisions.
    bool isMine = false;
    sf::Ref<sf::NavAgent> nma;
    // The current target first.
    std::vector<sf::Ref<sf::Node>> targets;
    // The planted bomb, when there is one.
    sf::Ref<sf::Node> targetC4;
    int health = 100;
    sf::Ref<RoomController> rc;
    // 1 or 2, set by the creator.
    int team = 0;
    // Seconds spent defusing.
    float diffuse = 0;
    // Last measured distance (target, waypoint or bomb).
    float distance = 0;

    // --- sounds: sources and clips (content paths) ---
    sf::Ref<sf::AudioSource> walkingAudio;
    std::string walkingSounds;
    sf::Ref<sf::AudioSource> ShootAudio;
    std::string ShootSounds;
    // Anchor the spectator camera takes.
    sf::Ref<sf::Node> CameraFollow;
    std::string DieAi;

    // Seconds since the bot (re)started, and seconds dead.
    float timeVayne = 0;
    float timeVayneTeam = 0;
    float stepLength = 0;
    // Kills and deaths for the scoreboard.
    int KillAll = 0, DieAll = 0;
    bool walkOn = false;
    bool walkOnThis = false;
    float rotationSpeed = 10;
    sf::Ref<sf::MeshRenderer> muzzleFlash;
    sf::Ref<sf::Node> muzzleFlashTransform;
    bool shootOn = true;
    // Kill-feed weapon tag.
    std::string WeaponName;
    std::string MapName;
    // The last player who hit this bot, and that player's team.
    std::string killedPlayerName;
    int killedPlayerTeam = 0;
    // Index of the current waypoint.
    int howWay = 0;
    float acceleration = 2;
    float deceleration = 60;
    // Enemy detection radius.
    float playerDistance = 20;
    bool ShotSuccessful = false;
    // The waypoint root ("AiBotWaY") and its children in order.
    sf::Ref<sf::Node> BotWayGameObject;
    std::vector<sf::Ref<sf::Node>> WayObjects;

    // The damage record of a shot at a human player: [-a, -b, -1], a and b from 20 to 59.
    using ShotRecord = std::array<int, 3>;
    // What the last finished shot did (read by tests and the bench).
    struct LastShot {
        int shots = 0;
        sf::Ref<sf::Node> target;
        ShotRecord record{};
        int botDamage = 0;
    } lastShot;

    // How far the shooting ray reaches.
    static constexpr float kShotRange = 20.0f;
    // Longest weapon name a damage call may carry.
    static constexpr size_t kMaxWeaponName = 32;

    BotAi();

    // Revives the bot in place (a new round, or a respawn in team play).
    void RestartBot();

    const std::string& BotName() const override;
    void KilledPlayer() override;
    // Turns toward the target and casts the shooting ray toward it.
    void RotateTowards(sf::Node* target);
    // One shot at the first target (a routine: flash, hit, pause).
    sf::Routine DoMuzzleFlash();
    sf::Routine PlayWalkingSound();
    // Turns on the player who last hit this bot, or on the bot of that name.
    void PlayerAITargetRadar();
    void PlayerAITargetRadarAI(std::string name);

    // --- remote calls (from the bot's owner; damage from any enemy player) ---
    void setTarget(int32_t waypoint, const sf::CallInfo& call);
    void setTargetPlayers(const sf::CallInfo& call);
    void setTargetC4(const sf::CallInfo& call);
    void AiDamage(int32_t damage, std::string weapon, const sf::CallInfo& call);
    void AiBotDamage(int32_t damage, std::string killer, std::string weapon, int32_t killerTeam,
                     const sf::CallInfo& call);
    // The creator's choice of the bot's name, shared with every copy.
    void SetBotName(std::string name, const sf::CallInfo& call);

    // A shot record drawn from the context's random source.
    static ShotRecord MakeShotRecord(sf::Random& random);
    // Whether the ray's hit is a body of the bot's enemies.
    bool HitIsEnemy(const sf::RaycastHit& hit) const;
    bool alive() const { return health > 0; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    enum class Goal { None, Waypoint, Target, Bomb };
    void SetUp();
    void Decide(float dt);
    void SearchTarget(int enemyTeam);
    void DropDeadTarget();
    void ChaseOrPatrol();
    // A counter-terrorist with nobody to fight walks to the planted bomb and defuses it.
    void DefuseStep(float dt);
    // The planted bomb still counting, or nullptr.
    sf::Node* LiveBomb() const;
    // Sends a destination call when it differs from the last one sent.
    void SendDestination(Goal goal, int waypoint);
    void Die(const std::string& killer, const std::string& weaponText, int killerTeam);
    void RemoveWhenOthersPlay();
    void PostKillLine(const std::string& left, const std::string& middle, int leftTeam);
    void PlayBody(const std::string& clip);
    void SetWalking(bool on);
    bool FromOwner(const sf::CallInfo& call, const char* method);
    // The first target's node while it is still a live object, else nullptr.
    sf::Node* Target() const;
    // Humans: the live player object of an owner number.
    sf::Node* PlayerObject(int number) const;
    bool IsHumanTarget(const sf::Node* target) const;
    bool TargetAlive(sf::Node* target) const;
    sf::Vec3 Chest(const sf::Node* n) const;
    void PickWaypoint();
    sf::NetworkClient* Net() const;

    Goal sentGoal_ = Goal::None;
    int sentWaypoint_ = -1;
    sf::Ref<sf::Node> sentTarget_;
    sf::Vec3 sentTargetAt_;
    int killerNumber_ = 0;
    bool named_ = false;
    bool removed_ = false;
};
