// One weapon skin of a case. Pictures, materials and textures are named assets; the unique ID
// is derived from the name at run time.
#pragma once

#include <string>
#include <vector>

struct Skin {
    std::string skinName;
    float normalCurrencyWorth = 0.0f;
    int rarityIndex = 0;
    std::string iconSprite;
    // The two shared weapon materials that wearing the skin retextures.
    std::string weaponSabit;
    std::string weaponSabitTR;
    // The skin's texture, put on both materials when it is worn.
    std::string weaponDeisen;
    // The default textures of weaponSabitTR and weaponSabit, restored when it is taken off.
    std::string weaponDeisenTR;
    std::string weaponOrjin;
    std::string uniqueID;
};

using SkinList = std::vector<Skin>;
