// One hit-box collider of a player's body: which body part it is and whose body it belongs
// to. Shots that strike it turn into damage records for that player.
#pragma once

#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

class PlayerNetwork;

enum class BodyPart : int { Head = 0, Torso = 1, Limbs = 2 };

class HitBox : public sf::Component {
public:
    BodyPart bodyPart = BodyPart::Torso;
    sf::Ref<PlayerNetwork> playerNetwork;
    // The last hit point in the player's own axes.
    sf::Vec3 cameraRelative;

    // The record of the last shot that struck this box: [weapon index, body part, direction].
    std::array<int, 3> lastRecord{};
    int shotsTaken = 0;

    void AssignVariables(PlayerNetwork* player, BodyPart part);
    // A shot struck this box at `point` (world): fills in the direction the hit came from
    // and hands the record to the player's damage rules.
    void Damage(std::array<int, 3> record, sf::Vec3 point);

    // Half the width of the band in which a hit counts as front or back, in the player's axes.
    static constexpr float kSideBand = 0.14f;
    // Direction of a hit at `relative` (player's axes): 1 front, 2 back, 3 left, 4 right;
    // `fallback` exactly on the band's edge.
    static int Direction(sf::Vec3 relative, int fallback);
};
