// A thrown grenade: every client's copy flies under physics, counts its fuse down and explodes
// by itself, hurting the players (and bots) in two zones; the thrower's team is spared in the
// team modes. The damage goes through the player object, which the master applies once.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class Collider;
class Image;
class MeshRenderer;
class Node;
class Rigidbody;
}  // namespace sf
class PlayerNetwork;

class Grenade : public sf::Component {
public:
    static constexpr float kNearRadius = 6, kFarRadius = 12;
    static constexpr float kMarkerSeconds = 2.7f;
    static constexpr float kEffectSeconds = 1.65f, kRemoveAfter = 1.68f;
    // Set after the explosion: longer than the removal delay, so it never goes off twice.
    static constexpr float kAfterExplosion = 1.85f;
    // A bot's loss in the inner and outer zone, as a player's.
    static constexpr int kBotNearDamage = 101, kBotFarDamage = 33;

    Grenade();

    // Colliders within 6 and within 12 units at the explosion.
    std::vector<sf::Ref<sf::Collider>> ArroundNear;
    std::vector<sf::Ref<sf::Collider>> Arround;
    // Fuse in seconds.
    float timeLeft = 0;
    // Template name of the explosion effect.
    std::string particleEffect;
    sf::Ref<sf::Rigidbody> rb;
    // Player number of the thrower, written by the throw.
    int kilrID = 0;
    // Markers shown for the first seconds of the flight.
    sf::Ref<sf::MeshRenderer> GrenadeTp;
    sf::Ref<sf::Image> GrenadeUI;

    void Awake() override;
    void Update() override;
    // Hides the flight markers.
    void BombFalse();
    // The inner and outer zone's damage to a player, when the team rule allows it.
    void AreaOfEffectDamage(PlayerNetwork& player);
    void AreaOfEffectLongDamage(PlayerNetwork& player);

    // Whether a grenade copy named `grenadeName` hurts a member of `team` in `mode`: in "TDM"
    // and "NORMAL" "Grenade1(Clone)" spares team 1 and "Grenade2(Clone)" team 2; elsewhere
    // everyone is hurt, the thrower included.
    static bool Hurts(const std::string& grenadeName, const std::string& mode, int team);

    bool exploded() const { return exploded_; }

private:
    void Explode();
    void DamageBot(sf::Node& bot, int team, int amount);
    bool HurtsTeam(int team) const;
    bool exploded_ = false;
};
