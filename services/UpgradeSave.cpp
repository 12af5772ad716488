// Save-record migration (see UpgradeSave.h).
#include "services/UpgradeSave.h"

#include "platform/engine/Context.h"
#include "services/SaveSliceOwner.h"

namespace {

// The entry of `old` that matches position `index` and `id`, as described in the header.
template <typename T>
const T* Match(const std::vector<T>& old, size_t index, const std::string& id) {
    // The same position is tried first, which settles unchanged lists without a search. If old
    // holds A, B and fresh has B at position 0, the test fails and the search below finds it.
    if (index < old.size() && old[index].uniqueID == id) return &old[index];
    const T* found = nullptr;
    // There is no early exit, so the last of several equal ids wins. For old ids A, X, X, an X at
    // position 0 takes the third entry, but at position 1 it matches the second directly.
    for (const T& o : old)
        if (o.uniqueID == id) found = &o;
    return found;
}

}  // namespace

SaveData UpgradeSave::VersionCheck(SaveData saveData) {
    sf::Context::Current()->log.Info("Checking Version.");
    return DefaultVersion(std::move(saveData));
}

SaveData UpgradeSave::DefaultVersion(SaveData saveData) {
    sf::Context::Current()->log.Info("Upgrading default version.");
    return UpgradeSavedCasesData(std::move(saveData));
}

SaveData UpgradeSave::UpgradeSavedCasesData(SaveData saveData) {
    CaseSliceOwner* cases = CaseSliceOwner::Registered();
    // Without a catalogue there is nothing to match against; dropping the counts would lose them.
    if (!cases) return saveData;
    std::vector<CaseSaveData> fresh = cases->GenerateCasesSaveData();
    auto& list = saveData.caseManagerSaveData.casesSaveData;
    // `list` is only read during the call and is assigned after it returns.
    list = CarryCounts(std::move(fresh), list);
    return saveData;
}

// `fresh` decides which cases and skins exist and their order. Old entries with no match in it are
// dropped, and new ones keep their generated amounts. Negative old counts become 0.
std::vector<CaseSaveData> UpgradeSave::CarryCounts(std::vector<CaseSaveData> fresh,
                                                   const std::vector<CaseSaveData>& old) {
    for (size_t i = 0; i < fresh.size(); ++i) {
        const CaseSaveData* oldCase = Match(old, i, fresh[i].uniqueID);
        if (!oldCase) continue;
        for (size_t j = 0; j < fresh[i].skins.size(); ++j) {
            SkinSaveData& skin = fresh[i].skins[j];
            if (const SkinSaveData* oldSkin = Match(oldCase->skins, j, skin.uniqueID))
                skin.amountOwned = oldSkin->amountOwned < 0 ? 0 : oldSkin->amountOwned;
        }
    }
    return fresh;
}
