// Buy-menu choices and prices (see BuyMenu.h).
#include "match/BuyMenu.h"

#include <utility>

#include "core/GameSettings.h"

void BuyMenu::ResetSelectedWeapons() {
    selectedPrimary = selectedSecondary = selectedSpecial = selectedGrenade = selectedFlash = 0;
    GameSettings::Get().switchWeaponIndex = 1;
}

int BuyMenu::GetWeaponCost(int type) const {
    // Types 1 to 5 in order: primary, secondary, special, grenade, flashbang.
    const std::pair<const std::vector<WeaponSet>*, int> choices[] = {
        {&primaryWeaponsTmp, selectedPrimary},
        {&secondaryWeaponsTmp, selectedSecondary},
        {&specialWeaponsTmp, selectedSpecial},
        {&grenadeTmp, selectedGrenade},
        {&flashTmp, selectedFlash}};
    if (type < 1 || type > 5) return -1;
    auto [list, chosen] = choices[type - 1];
    if (chosen < 0 || chosen >= static_cast<int>(list->size())) return 0;
    // Prices are held masked like the cash.
    return (*list)[static_cast<size_t>(chosen)].obfuscatedPrice ^ GameSettings::Get().cnst;
}
