// A grenade pick-up spot of a match map: the local player who steps within two units of it
// gets a free grenade, unless he already has one; the spot's refill timer brings a new one.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class Node;
}
class GrenadeOpen;
class PlayerNetwork;
class RoomController;

class GrenadeSpot : public sf::Component {
public:
    sf::Ref<GrenadeOpen> go;
    // The visible grenade.
    sf::Ref<sf::Node> sgr;
    sf::Ref<RoomController> rc;
    // The spot's own placement.
    sf::Ref<sf::Node> thisT;
    // The local player is at the spot when nearer than this.
    float distanceToBuyLimit = 2;
    // Last measured distance to the local player; -1 without one.
    float distance = -1;
    bool isInside = false;

    void Start() override;
    void FixedUpdate() override;

private:
    void SetInside(bool inside);
    void GiveGrenade(PlayerNetwork& player);
};
