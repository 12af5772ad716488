// The catalogue data file: rarity tiers, cases with their skins, and the inventory limit.
// The file is authored content but still checked: a bad entry is reported with its place
// ("cases[2].skins[0].rarity") and nothing is taken from the file.
#pragma once

#include <string>
#include <string_view>

#include "cases/CaseObject.h"
#include "cases/Rarity.h"

struct Catalogue {
    RarityList raritys;
    CaseList cases;
    int inventoryMaxSize = 0;
};

bool ParseCatalogue(std::string_view json, Catalogue& out, std::string& error);
