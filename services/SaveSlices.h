// The records of the save file: owned skins per case and the four slices the data-owning
// managers hand over and adopt. Each manager names its slice `ClassSaveData`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SkinSaveData {
    std::string uniqueID;
    int32_t amountOwned = 0;
    bool operator==(const SkinSaveData&) const = default;
};

struct CaseSaveData {
    std::string uniqueID;
    std::vector<SkinSaveData> skins;
    bool operator==(const CaseSaveData&) const = default;
};

// ADManager::ClassSaveData: case openings since the last full-screen advert.
struct ADManagerClassSaveData {
    int32_t playedGames = 0;
    bool operator==(const ADManagerClassSaveData&) const = default;
};

// AudioManager::ClassSaveData.
struct AudioManagerClassSaveData {
    bool soundOn = true;
    bool musicOn = true;
    float soundVolume = 1.0f;
    float musicVolume = 1.0f;
    bool operator==(const AudioManagerClassSaveData&) const = default;
};

// CaseManager::ClassSaveData: one entry per catalogue case, one element per skin.
struct CaseManagerClassSaveData {
    std::vector<CaseSaveData> casesSaveData;
    bool operator==(const CaseManagerClassSaveData&) const = default;
};

// CurrencyManager::ClassSaveData: the soft-currency balance.
struct CurrencyManagerClassSaveData {
    float normalCurrency = 0.0f;
    bool operator==(const CurrencyManagerClassSaveData&) const = default;
};
