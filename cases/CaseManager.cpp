// Case catalogue and owned counts (see CaseManager.h).
#include "cases/CaseManager.h"

#include <algorithm>

#include "cases/UniqueId.h"
#include "services/UpgradeSave.h"

namespace {
// Keeps the case catalogue and the owned counts lined up by index. Names give the IDs, and one
// stable sort by ID orders both lists, so equal IDs keep their earlier order. Start does this
// once; loading builds a zeroed list from the catalogue and carries the saved counts into it, and
// saving copies the live counts out.
template <typename T>
void SortById(std::vector<T>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const T& a, const T& b) { return a.uniqueID < b.uniqueID; });
}
}  // namespace

void CaseManager::Awake() {
    context().ClaimInstance<CaseManager>(this);
    RegisterIn(context());
}

void CaseManager::Start() {
    SetData();
}

void CaseManager::OnDestroy() {
    context().ReleaseInstance<CaseManager>(this);
    UnregisterIn(context());
}

void CaseManager::SetData() {
    if (dataSet) return;
    // The IDs must be set before the sort, which compares nothing else.
    SetCasesUniqueID();
    SortCases();
    dataSet = true;
}

void CaseManager::SetCasesUniqueID() {
    for (CaseObject& box : casesData) {
        box.uniqueID = UniqueIdOf(box.caseName);
        for (Skin& skin : box.skins)
            skin.uniqueID = UniqueIdOf(skin.skinName);
    }
}

void CaseManager::SortCases() {
    SortById(casesData);
    for (CaseObject& box : casesData)
        SortById(box.skins);
    // A list generated before Start follows the unsorted catalogue, so it has to be sorted along
    // with it.
    SortById(casesSaveData);
    for (CaseSaveData& entry : casesSaveData)
        SortById(entry.skins);
}

std::vector<CaseSaveData> CaseManager::GenerateCasesSaveData() {
    SetCasesUniqueID();
    std::vector<CaseSaveData> list;
    list.reserve(casesData.size());
    for (const CaseObject& box : casesData) {
        CaseSaveData& entry = list.emplace_back();
        entry.uniqueID = box.uniqueID;
        for (const Skin& skin : box.skins)
            entry.skins.push_back({skin.uniqueID, 0});
    }
    casesSaveData = list;
    return list;
}

// Also zeroes the live counts, since the generated list replaces casesSaveData.
CaseManager::ClassSaveData CaseManager::DefaultSaveData() {
    SetCasesUniqueID();
    return {GenerateCasesSaveData()};
}

CaseManager::ClassSaveData CaseManager::GetSaveData() {
    classSaveData.casesSaveData = casesSaveData;
    return classSaveData;
}

void CaseManager::LoadSaveData(const SaveData& saveData) {
    const auto& loaded = saveData.caseManagerSaveData.casesSaveData;
    // The fresh list sets length and order; the loaded one only supplies counts.
    casesSaveData = UpgradeSave::CarryCounts(GenerateCasesSaveData(), loaded);
    classSaveData.casesSaveData = casesSaveData;
}
