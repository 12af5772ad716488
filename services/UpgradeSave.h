// Migration of a save record written by an older data version: the owned counts move onto the
// case list of the current catalogue by unique ID; the other slices and the stored version
// pass through unchanged.
#pragma once

#include <vector>

#include "services/SaveData.h"

class UpgradeSave {
public:
    static SaveData VersionCheck(SaveData saveData);
    static SaveData DefaultVersion(SaveData saveData);
    static SaveData UpgradeSavedCasesData(SaveData saveData);

    // `fresh` (a list generated from the catalogue) with the counts of `old` carried over by
    // unique ID: an entry at the same position with the same ID is taken first, otherwise the
    // last entry with that ID; cases and skins missing from `old` keep their counts. Negative
    // counts, which only a damaged file holds, become 0.
    static std::vector<CaseSaveData> CarryCounts(std::vector<CaseSaveData> fresh,
                                                 const std::vector<CaseSaveData>& old);
};
