// Inventory limit and skin count (see InventoryManager.h).
#include "cases/InventoryManager.h"

#include "cases/CaseManager.h"

void InventoryManager::Awake() {
    context().ClaimInstance<InventoryManager>(this);
}

void InventoryManager::OnDestroy() {
    context().ReleaseInstance<InventoryManager>(this);
}

int InventoryManager::CountSkins() {
    const CaseManager* cases = CaseManager::instance();
    if (!cases) return 0;
    int total = 0;
    // Indexes come from the catalogue; the saved list is parallel to it after start-up, but a
    // short list must not be read past its end.
    for (size_t i = 0; i < cases->casesData.size() && i < cases->casesSaveData.size(); ++i) {
        const auto& saved = cases->casesSaveData[i].skins;
        for (size_t j = 0; j < cases->casesData[i].skins.size() && j < saved.size(); ++j)
            total += saved[j].amountOwned;
    }
    return total;
}
