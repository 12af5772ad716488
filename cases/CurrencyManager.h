// The soft currency: the live balance, saved in the currency slice of the save file.
#pragma once

#include "platform/engine/Component.h"
#include "services/CurrencyAccount.h"
#include "services/SaveSliceOwner.h"

class CurrencyManager : public sf::Component, public CurrencySliceOwner, public CurrencyAccount {
public:
    using ClassSaveData = CurrencyManagerClassSaveData;

    // The balance of a new save file.
    float defaultNormalCurrency = 100.0f;
    ClassSaveData classSaveData;
    float normalCurrency = 0.0f;

    static CurrencyManager*& instance() {
        return sf::Context::Current()->InstanceSlot<CurrencyManager>();
    }

    void Awake() override;
    void OnDestroy() override;

    float Balance() const override { return normalCurrency; }
    void AddToBalance(float amount) override { normalCurrency += amount; }

    ClassSaveData DefaultSaveData() override { return {defaultNormalCurrency}; }
    ClassSaveData GetSaveData() override;
    void LoadSaveData(const SaveData& saveData) override;
};
