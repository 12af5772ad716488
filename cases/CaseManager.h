// The case catalogue and the owned counts. After start-up entry i of casesSaveData belongs to
// case i of casesData and its skin element j to skin j of that case: the screens address the
// counts by catalogue index. A loaded list is matched to the catalogue by unique ID, so a file
// of another length or order cannot break that.
#pragma once

#include <vector>

#include "cases/CaseObject.h"
#include "platform/engine/Component.h"
#include "services/SaveSliceOwner.h"

class CaseManager : public sf::Component, public CaseSliceOwner {
public:
    using ClassSaveData = CaseManagerClassSaveData;

    CaseList casesData;
    // Keys set and lists sorted.
    bool dataSet = false;
    ClassSaveData classSaveData;
    std::vector<CaseSaveData> casesSaveData;

    static CaseManager*& instance() { return sf::Context::Current()->InstanceSlot<CaseManager>(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Once per manager: IDs from the names, then the sort.
    void SetData();
    void SetCasesUniqueID();
    // Stable sorts by unique ID (byte order) of the cases, the skins of each case, the saved
    // entries and the skins of each saved entry: matching entries land at the same indexes.
    void SortCases();
    // A new list, every count 0, in catalogue order; it also becomes casesSaveData.
    std::vector<CaseSaveData> GenerateCasesSaveData() override;

    ClassSaveData DefaultSaveData() override;
    ClassSaveData GetSaveData() override;
    void LoadSaveData(const SaveData& saveData) override;
};
