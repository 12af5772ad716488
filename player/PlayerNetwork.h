// The networked player: sets a player object up as the owner's local copy (first-person view,
// movement, loadout, look) or as a remote copy (third-person body, delayed hit boxes, name
// label), writes and reads the state stream, places remote copies between buffered states,
// and plays footsteps on both kinds of copy.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/net/NetStream.h"

namespace sf {
class LogThrottle;
class AudioClip;
class AudioSource;
class Node;
class Camera;
class Collider;
class Text;
class NetworkClient;
class NetworkIdentity;
struct NetPlayer;
}  // namespace sf

class SoldierAnimation;
class PlayerWeapons;
class FPSController;
class FPSMouseLook;

class PlayerNetwork : public sf::Component, public sf::NetworkStreamed {
public:
    // One received position and the server time its message was sent at.
    struct State {
        double timestamp = 0;
        sf::Vec3 pos;
    };
    static constexpr int kBufferedStates = 20;

    PlayerNetwork();
    ~PlayerNetwork() override;

    // --- fields, in the order the player template fills them ---
    sf::Ref<SoldierAnimation> soldierAnimation;
    // Team markers: shown and tagged "CT" / "T" while the player lives, hidden and "Null" when
    // dead; weapon hit effects look for those tags.
    sf::Ref<sf::Node> Counter, Teror;
    sf::Ref<PlayerWeapons> playerWeapons;
    sf::Ref<sf::Node> firstPersonView;
    sf::Ref<sf::Node> CounterBox;
    sf::Ref<sf::Node> C4Box;
    // Template name of the dropped bomb box thrown when the carrier dies.
    std::string C4Box4;
    sf::Ref<sf::Node> ThrowPoint;
    float ForwardThrowForce = 0, UpwardThrowForce = 0;
    sf::Ref<sf::Node> WeaponC, WeaponT;
    sf::Ref<sf::Node> PlayerC, PlayerT;
    sf::Ref<sf::Node> CameraFollow;
    sf::Ref<sf::Node> nameLabelTransform;
    sf::Ref<sf::Text> nameLabel, nameLabelShadow;
    // Nodes of the hit and footstep sound sources (the death view turns toward playerAudio).
    sf::Ref<sf::Node> playerAudio;
    sf::Ref<sf::Node> walkingAudio;
    std::shared_ptr<sf::AudioClip> hitSound;
    std::vector<std::shared_ptr<sf::AudioClip>> walkingSounds, ladderSounds;
    std::vector<sf::Ref<sf::Collider>> headHitBoxes, torsoHitBoxes, limbsHitBoxes;
    sf::Vec3 playerPos;
    sf::Vec3 aimPos;
    sf::Vec3 smoothAimPos;
    float positionSmoother = 17.5f;
    float d = 0;
    sf::Ref<FPSController> fpsController;
    sf::Ref<FPSMouseLook> localMouseLook;
    // Minimap radar and flashbang screen effect; the radar is kept switched off on every copy.
    sf::Ref<sf::Component> rs;
    sf::Ref<sf::Component> fbes;
    sf::Ref<FPSMouseLook> cameraMouseLook;
    sf::Ref<sf::Node> thisT;
    int playerID = 0;
    bool playerKilled = false;
    int KillSay = 1;
    std::string TeamName;
    std::string MeName;
    int currentWeaponIndex = -1, previousWeaponIndex = -1;
    bool isFiringRemote = false;
    int playerTeam = 0;
    sf::Ref<sf::Camera> mainCamera;
    sf::Ref<sf::Node> mainCameraT;
    sf::Vec3 screenPos;
    float offset = 0;
    std::string lastWeaponName;
    int lastBodyPart = -1;
    int allPlayer = 0;
    double interpolationBackTime = 0.37;
    std::array<State, kBufferedStates> m_BufferedState{};
    int m_TimestampCount = 0;
    int movementStateLocal = -1;
    int receivedMovementState = -1;
    float stepLength = 0;
    bool teamWhoSelect = false;

    // --- operations ---
    void Awake() override;
    void Update() override;

    // The one-time set-up, at the first frame in which the team's models are chosen.
    void WeaponsSelect();
    void SetupShield(const std::vector<sf::Ref<sf::Collider>>& boxes);
    void SetupBoxes(const std::vector<sf::Ref<sf::Collider>>& boxes, int bodyPart);
    sf::Routine ShieldOnNow();
    sf::Routine MoveON();
    void InterpolatePosition();
    void PlayWalkingSound();
    void PlayWalkingSoundInvoke();

    // The owner's weapon calls to the other copies, and their receiving side (owner only).
    void FireSingleRemote();
    void FireSingleRemoteC4Fire();
    void FireSingleRemoteC4Idle();
    void FireRemoteRPC(const sf::CallInfo& call);
    void FireRemoteRPCC4Fire(const sf::CallInfo& call);
    void FireRemoteRPCC4Idle(const sf::CallInfo& call);
    void DoReload();
    void DoReloadRemote(const sf::CallInfo& call);

    // The master's round restart names the round's winner on every client.
    void WonCounter();
    void WonTeror();
    void WonCT(const sf::CallInfo& call);
    void WonT(const sf::CallInfo& call);

    // --- damage and death (PlayerDamage.cpp, PlayerDeath.cpp); this is the victim's copy ---
    // Damage record: [weapon index or a raw amount, body part or a negative code, direction].
    using DamageRecord = std::array<int, 3>;
    // On the client that caused the damage: the friendly-fire filter, then DamageRemote.
    void ApplyDamage(DamageRecord record);
    void DamageRemote(std::vector<int32_t> record, int attackerNumber, const sf::CallInfo& call);
    // A bot's hit, called directly on the master's client (bots are the master's objects).
    void DamageRemoteBot(DamageRecord record, const std::string& botName, int botTeam,
                         const std::string& botWeaponName);
    // The damage of a hit; the weapon is read from the attacker's loadout (this one's when
    // the attacker has no object).
    int GetDMG(int weaponIndex, int bodyPart, int attackerNumber = 0) const;
    // A grenade's inner and outer zone (killer: the thrower), the bomb's inner and outer zone.
    void BombDmg(int killerNumber);
    void BombDmgLong(int killerNumber);
    void C4Dmg();
    void C4DmgLong();
    void PlayHitSound();
    void KillPlayer(int killerNumber, const sf::CallInfo& call);
    // The owner's "Kills" + 1 (a player killed a bot).
    void AddKill();
    void BoxC4Fire(const sf::CallInfo& call);
    // The HUD's defuse bar completed on the local player; the handler raises C4Diffuse.
    void DiffuseC4();
    void DiffuseC4Now(const sf::CallInfo& call);

    // A dropped bomb box has been thrown from this copy since it was set up.
    bool bombBoxDropped = false;

    void OnStreamWrite(sf::NetStream& stream) override;
    void OnStreamRead(sf::NetStream& stream, const sf::StreamInfo& info) override;

    // Whether this copy belongs to this client (false before networked creation has set it).
    bool isLocal() const;
    // The object of player `number` on this client, a living one first; nullptr when none.
    static PlayerNetwork* OwnedBy(sf::Context& context, int number);
    // Seconds between footsteps; 0 when the state has none.
    float FootstepInterval(int movementState) const;
    // The sound source on walkingAudio.
    sf::AudioSource* FootstepSource() const;

private:
    sf::NetworkIdentity* Identity() const;
    sf::NetworkClient* Client() const;
    const sf::NetPlayer* Owner() const;
    void ChooseTeamModels(int team);
    void SendOwnerCall(const char* method, bool toAll);
    // A weapon call counts only from the object's owner.
    bool FromOwner(const sf::CallInfo& call, const char* method);
    // Logs a refused call with its sender, once per sender and call per second.
    void Reject(const char* method, int sender, const std::string& why);
    bool FromMaster(const sf::CallInfo& call, const char* method);
    // Why a DamageRemote must be refused; empty when it may count.
    std::string DamageRefusal(const std::vector<int32_t>& record, int attackerNumber,
                              int sender) const;
    // Every client's hit feedback on this copy: indicator, slow-down and sound on the
    // victim's own client, the body's hit shake elsewhere.
    void HitFeedback(int direction);
    // Master only: "PlayerHP" - dmg (absent: `absentHp`), and the death at 0 or below.
    void LowerHitPoints(int dmg, int absentHp, int killerNumber);
    // The four explosions: feedback from behind, the killer's record, the master's damage.
    void ExplosionDamage(int killerNumber, int dmg, int absentHp, const char* weapon,
                         bool everyClientRecords);
    const PlayerWeapons* LoadoutFor(int attackerNumber) const;
    void DropBombBox();
    void PlayDeathFall();
    std::unique_ptr<sf::LogThrottle> rejectLog_;
    void UpdateRemoteCopy();
    void PlaceNameLabel();
    void UpdateFootsteps(int movementState);
    std::shared_ptr<sf::AudioClip> RandomClip(
        const std::vector<std::shared_ptr<sf::AudioClip>>& clips);
};
