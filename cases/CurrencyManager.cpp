// Soft currency (see CurrencyManager.h).
#include "cases/CurrencyManager.h"

void CurrencyManager::Awake() {
    auto*& slot = context().InstanceSlot<CurrencyManager>();
    if (!slot) slot = this;
    RegisterIn(context());
}

void CurrencyManager::OnDestroy() {
    auto*& slot = context().InstanceSlot<CurrencyManager>();
    if (slot == this) slot = nullptr;
    UnregisterIn(context());
}

CurrencyManager::ClassSaveData CurrencyManager::GetSaveData() {
    classSaveData.normalCurrency = normalCurrency;
    return classSaveData;
}

void CurrencyManager::LoadSaveData(const SaveData& saveData) {
    classSaveData = saveData.currencyManagerSaveData;
    normalCurrency = classSaveData.normalCurrency;
}
