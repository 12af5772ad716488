// The loadout's entry points used by the player object and the movement controller.
#include "weapons/PlayerWeapons.h"

std::optional<FireType> PlayerWeapons::CurrentFireType() const {
    if (globalWeaponIndex < 0 || globalWeaponIndex >= static_cast<int>(totalWeapons.size()))
        return std::nullopt;
    return totalWeapons[static_cast<size_t>(globalWeaponIndex)].fireType;
}

void PlayerWeapons::QuickSetup(bool isLocal) {
    ++quickSetups;
    builtAsLocal = isLocal;
}

void PlayerWeapons::FireRemote() {
    ++remoteShots;
}

void PlayerWeapons::SwitchWeaponRemote() {
    ++remoteSwitches;
}
