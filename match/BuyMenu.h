// The buy menu. For now the slot to take after a purchase, the menu's copies of the loadout
// lists with their choices, and the prices the cash rules charge; sections and drawing come
// with the menu itself.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "weapons/WeaponSet.h"

class BuyMenu : public sf::Component {
public:
    // Slot number to take in hand after the next apply.
    int lastSelectedWeapon = 1;
    // The menu's copies of the loadout lists (the owned entry first, priced 0).
    std::vector<WeaponSet> primaryWeaponsTmp, secondaryWeaponsTmp, specialWeaponsTmp, grenadeTmp,
        flashTmp;
    int selectedPrimary = 0, selectedSecondary = 0, selectedSpecial = 0, selectedGrenade = 0,
        selectedFlash = 0;

    // Forgets the menu choices (the local player died).
    void ResetSelectedWeapons();
    // The price of the chosen entry: type 1 primary, 2 secondary, 3 special, 4 grenade,
    // 5 flashbang; -1 for any other type. A choice outside its list costs nothing.
    int GetWeaponCost(int type) const;
};
