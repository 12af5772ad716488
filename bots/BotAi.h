// A computer-controlled soldier owned by the master client. The fields are those its template
// fills and the match reads; patrols, targets and shooting come with the bot AI itself.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "player/BotKiller.h"

namespace sf {
class Node;
class ClipPlayer;
class NavAgent;
class AudioSource;
class MeshRenderer;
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

    // Revives the bot in place (a new round, or a respawn in team play).
    void RestartBot();

    const std::string& BotName() const override;
    void KilledPlayer() override;
};
