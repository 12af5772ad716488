// Buy-menu choices (see BuyMenu.h).
#include "match/BuyMenu.h"

#include "core/GameSettings.h"

void BuyMenu::ResetSelectedWeapons() {
    selectedPrimary = selectedSecondary = selectedSpecial = selectedGrenade = selectedFlash = 0;
    GameSettings::Get().switchWeaponIndex = 1;
}
