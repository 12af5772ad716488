// A thrown flashbang: every client's copy flies, counts its fuse down and goes off by itself,
// blinding every player within 25 units who faces it and whom at least one of four lines of
// sight reaches. Thrower and team-mates are not spared.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace sf {
class Collider;
class MeshRenderer;
class Node;
class Rigidbody;
}  // namespace sf
class PlayerNetwork;

class FlashBang : public sf::Component {
public:
    static constexpr float kRadius = 25;
    // A player turned this far or further from the flash is not blinded.
    static constexpr float kBlindAngle = 110;
    static constexpr float kMarkerSeconds = 2.25f;
    static constexpr float kEffectSeconds = 0.75f, kRemoveAfter = 1.1f;
    static constexpr float kAfterFlash = 2.25f;

    FlashBang();

    std::vector<sf::Ref<sf::Collider>> ArroundNear;
    std::vector<sf::Ref<sf::Collider>> Arround;
    // Fuse in seconds.
    float timeLeft = 0;
    // Template name of the flash effect.
    std::string particleEffect;
    sf::Ref<sf::Rigidbody> rb;
    // Meshes shown for the first seconds of the flight.
    sf::Ref<sf::MeshRenderer> FlashTP;
    sf::Ref<sf::MeshRenderer> FlashDw;

    void Awake() override;
    void Update() override;
    // Hides the flight meshes.
    void FlashFalse();
    // The blind test of one player: sets its screen effect's `isBlinded` when it sees the flash.
    void AreaOfEffectLongDamage(PlayerNetwork& player);

    // Whether a viewer at `eye` looking along `forward` sees a flash at `flash`: it faces it
    // (under 110 degrees) and one of the four lines from the flash and three points beside it
    // reaches the eye. Colliders under `viewer` and `flashNode`, and triggers, never block.
    static bool Sees(sf::Vec3 flash, sf::Vec3 eye, sf::Vec3 forward, const sf::Node* viewer,
                     const sf::Node* flashNode);
    // The four starting points of the lines of sight.
    static void LineStarts(sf::Vec3 flash, sf::Vec3 out[4]);

    bool exploded() const { return exploded_; }

private:
    void GoOff();
    bool exploded_ = false;
};
