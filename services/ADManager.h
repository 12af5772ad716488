// Advert scheduling. For now only the counter the save file keeps; the schedule and the
// rewards arrive with the advertising work.
#pragma once

#include "platform/engine/Component.h"
#include "services/SaveSliceOwner.h"

class ADManager : public sf::Component, public ADSliceOwner {
public:
    using ClassSaveData = ADManagerClassSaveData;

    // Case openings since the last full-screen advert.
    int32_t playedGames = 0;
    ClassSaveData classSaveData;

    static ADManager*& instance() { return sf::Context::Current()->InstanceSlot<ADManager>(); }

    void Awake() override;
    void OnDestroy() override;

    ClassSaveData DefaultSaveData() override { return {}; }
    ClassSaveData GetSaveData() override;
    void LoadSaveData(const SaveData& saveData) override;
};
