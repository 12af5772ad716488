// Soft currency (see CurrencyManager.h).
#include "cases/CurrencyManager.h"

// Claims a slot under each of the two types, so a lookup by either one reaches the same balance.
void CurrencyManager::Awake() {
    context().ClaimInstance<CurrencyManager>(this);
    context().ClaimInstance<CurrencyAccount>(this);
    RegisterIn(context());
}

void CurrencyManager::OnDestroy() {
    context().ReleaseInstance<CurrencyManager>(this);
    context().ReleaseInstance<CurrencyAccount>(this);
    UnregisterIn(context());
}

// Copies the live balance into the slice first, because AddToBalance changes only normalCurrency.
CurrencyManager::ClassSaveData CurrencyManager::GetSaveData() {
    classSaveData.normalCurrency = normalCurrency;
    return classSaveData;
}

void CurrencyManager::LoadSaveData(const SaveData& saveData) {
    classSaveData = saveData.currencyManagerSaveData;
    normalCurrency = classSaveData.normalCurrency;
}
