// Loaded values brought into range (see SaveDataSanity.h).
#include "services/SaveDataSanity.h"

#include <algorithm>
#include <cmath>

namespace {

// One instance serves one MakeSane call, so the count covers the whole record.
struct Mender {
    int changed = 0;

    void Set(float& value, float sane) {
        // A NaN equals nothing, so replacing one is counted as a change.
        if (!(value == sane)) ++changed;
        value = sane;
    }
    void Volume(float& value, float fallback) {
        // The finite test must come first, because clamp would let a NaN through. So 1.7 becomes 1
        // and -0.2 becomes 0, but infinity takes the fallback.
        Set(value, std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : fallback);
    }
    void Count(int32_t& value, int32_t max) {
        // With a cap of 10000, 10001 becomes 10000 and -3 becomes 0.
        int32_t sane = std::clamp(value, 0, max);
        if (sane != value) ++changed;
        value = sane;
    }
};

}  // namespace

int MakeSane(SaveData& record, const SaveData& defaults) {
    Mender m;
    float& coins = record.currencyManagerSaveData.normalCurrency;
    // A finite balance has no upper bound here.
    if (!std::isfinite(coins) || coins < 0)
        m.Set(coins, defaults.currencyManagerSaveData.normalCurrency);
    AudioManagerClassSaveData& audio = record.audioManagerSaveData;
    m.Volume(audio.soundVolume, defaults.audioManagerSaveData.soundVolume);
    m.Volume(audio.musicVolume, defaults.audioManagerSaveData.musicVolume);
    m.Count(record.adManagerSaveData.playedGames, kMaxPlayedGames);
    for (CaseSaveData& entry : record.caseManagerSaveData.casesSaveData)
        for (SkinSaveData& skin : entry.skins)
            m.Count(skin.amountOwned, kMaxOwnedCopies);
    return m.changed;
}
