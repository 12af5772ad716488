// The root record of the save file.
#pragma once

#include "services/SaveSlices.h"

struct SaveData {
    float savedVersion = 0.0f;
    ADManagerClassSaveData adManagerSaveData;
    AudioManagerClassSaveData audioManagerSaveData;
    CaseManagerClassSaveData caseManagerSaveData;
    CurrencyManagerClassSaveData currencyManagerSaveData;
    bool operator==(const SaveData&) const = default;
};
