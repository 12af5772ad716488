// The tuning numbers of the object templates (content/templates/tuning.json): sizes, forces,
// masses, fuses and sound distances the builders give the player, the bots, the bomb, the
// dropped bomb box, the thrown grenades and the grenade spots. The defaults below are the
// game's own numbers; the file is read once per process and, when it is missing or bad, the
// builders keep these defaults so the game still runs.
#pragma once

#include <string>

#include "platform/engine/Math.h"

namespace sf {
class DataFolder;
class Log;
}  // namespace sf

namespace sf::content {

// The player object ("Player"). The capsule's feet are at the node.
struct PlayerTuning {
    float capsuleHeight = 2.0f;
    float capsuleRadius = 0.4f;
    float slopeLimit = 45;  // degrees
    float stepOffset = 0.35f;
    float skinWidth = 0.05f;
    // The first-person view, next to the head hit box; standing up returns the view to it.
    float eyeHeight = 1.6f;
    float cameraNearClip = 0.05f;
    // Where thrown grenades and the dropped bomb leave the body, and how hard.
    Vec3 throwPoint{0, 1.2f, 0.6f};
    float forwardThrowForce = 4;
    float upwardThrowForce = 2;
    // The spectator camera's anchor: above the head and behind it.
    Vec3 cameraFollow{0, 2.2f, -3};
    float soundMinDistance = 3;
    float soundMaxDistance = 60;
    // Hit boxes, placed from the feet.
    Vec3 headPosition{0, 1.63f, 0};
    float headRadius = 0.16f;
    Vec3 torsoPosition{0, 1.15f, 0};
    Vec3 torsoSize{0.55f, 0.7f, 0.3f};
    Vec3 legsPosition{0, 0.45f, 0};
    Vec3 legsSize{0.45f, 0.85f, 0.3f};
    Vec3 leftArmPosition{-0.38f, 1.2f, 0};
    Vec3 leftArmSize{0.18f, 0.65f, 0.18f};
    Vec3 rightArmPosition{0.38f, 1.2f, 0};
    Vec3 rightArmSize{0.18f, 0.65f, 0.18f};
    bool operator==(const PlayerTuning&) const = default;
};

// Both bot templates ("BotAi", "BotAiTr").
struct BotTuning {
    float capsuleHeight = 2.0f;
    float capsuleRadius = 0.4f;
    // A little slower than a running player (6.75), so a player can break away.
    float walkSpeed = 5.5f;
    float angularSpeed = 360;  // degrees per second
    float shootSoundMinDistance = 5;
    float stepSoundMinDistance = 2;
    Vec3 cameraFollow{0, 2.2f, -3};
    bool operator==(const BotTuning&) const = default;
};

// The planted bomb ("C4n").
struct PlantedBombTuning {
    // A defuser must stand this close; the bots' own defuse distance (2.5) lies inside it.
    float defuseZoneRadius = 3;
    float soundMinDistance = 3;
    bool operator==(const PlantedBombTuning&) const = default;
};

// The dropped bomb box ("C4Box"). Its brick is also the planted bomb's.
struct DroppedBombTuning {
    Vec3 size{0.34f, 0.12f, 0.22f};  // about a shoe box lying flat
    float mass = 2;
    float drag = 0.3f;
    float angularDrag = 0.5f;
    // The zone a team-B soldier walks into to take the bomb; it stands on the floor.
    Vec3 pickUpZoneSize{1.2f, 1.2f, 1.2f};
    bool operator==(const DroppedBombTuning&) const = default;
};

// A thrown grenade ("Grenade", "Grenade1", "Grenade2") or flashbang ("FlashBang").
struct ThrownTuning {
    float fuse = 2.7f;  // seconds; the markers are shown for exactly this long
    float radius = 0.07f;
    float mass = 0.4f;
    float drag = 0.1f;
    float angularDrag = 0.4f;
    float soundMinDistance = 4;
    bool operator==(const ThrownTuning&) const = default;
};

// A grenade pick-up spot ("GrenadeSpot").
struct GrenadeSpotTuning {
    // The local player is at the spot when nearer than this; the drawn ring matches it.
    float distanceToBuyLimit = 2;
    // Seconds until a taken grenade comes back.
    float timeLeftShow = 120;
    bool operator==(const GrenadeSpotTuning&) const = default;
};

struct TemplateTuning {
    PlayerTuning player;
    BotTuning bot;
    PlantedBombTuning plantedBomb;
    DroppedBombTuning droppedBomb;
    ThrownTuning grenade;
    ThrownTuning flashBang{.fuse = 2.25f};
    GrenadeSpotTuning grenadeSpot;
    bool operator==(const TemplateTuning&) const = default;
};

inline constexpr const char* kTemplateTuningFile = "templates/tuning.json";

struct TemplateTuningResult {
    bool ok = false;
    std::string error;  // names the key: "player.capsuleHeight: must be between ..."
};

// Checks the whole file (every key present, numbers finite and in range, no unknown keys);
// on failure `out` is left as it was.
TemplateTuningResult ReadTemplateTuning(const std::string& text, TemplateTuning& out);
// Reads templates/tuning.json from `folder`; on a missing or bad file logs one error and
// returns the defaults.
TemplateTuning LoadTemplateTuning(const DataFolder& folder, Log& log);
// The process's tuning, read from the content folder on first use (the first caller's log
// gets the error, if any).
const TemplateTuning& GameTemplateTuning(Log& log);

}  // namespace sf::content
