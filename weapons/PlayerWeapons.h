// The weapon loadout of one player object. This is the part the player object and the
// movement controller talk to; building the catalogue, switching, firing and aiming come with
// the loadout itself.
#pragma once

#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "weapons/WeaponSet.h"

namespace sf {
class Node;
}
class SoldierAnimation;
class PlayerNetwork;
class FPSController;

class PlayerWeapons : public sf::Component {
public:
    // The first-person camera: origin and direction of the aim point in the state stream.
    sf::Ref<sf::Node> playerCamera;
    // Primary, secondary, special, grenade, flashbang and bomb lists, concatenated.
    std::vector<WeaponSet> totalWeapons;
    // Index of the weapon in hand in totalWeapons; -1 before one is taken.
    int globalWeaponIndex = -1;
    // A continuous-fire weapon is firing.
    bool isFiring = false;
    sf::Ref<SoldierAnimation> soldierAnimation;
    sf::Ref<PlayerNetwork> playerNetwork;
    sf::Ref<FPSController> fpsController;

    // Fire type of the weapon in hand; nullopt without one.
    std::optional<FireType> CurrentFireType() const;

    // Builds the loadout for the local copy or a remote one.
    void QuickSetup(bool isLocal);
    // Remote copies: replay a shot, or take the weapon at globalWeaponIndex in hand.
    void FireRemote();
    void SwitchWeaponRemote();

    // What the calls above were last asked, for the player object's tests until the loadout
    // does the work itself.
    int quickSetups = 0;
    bool builtAsLocal = false;
    int remoteShots = 0;
    int remoteSwitches = 0;
};
