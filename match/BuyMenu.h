// The buy menu. For now the slot to take after a purchase and the menu choices the match
// controller resets on a death; sections, prices and drawing come with the menu itself.
#pragma once

#include "platform/engine/Component.h"

class BuyMenu : public sf::Component {
public:
    // Slot number to take in hand after the next apply.
    int lastSelectedWeapon = 1;
    int selectedPrimary = 0, selectedSecondary = 0, selectedSpecial = 0, selectedGrenade = 0,
        selectedFlash = 0;

    // Forgets the menu choices (the local player died).
    void ResetSelectedWeapons();
};
