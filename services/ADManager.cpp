// Advert scheduling (see ADManager.h).
#include "services/ADManager.h"

void ADManager::Awake() {
    auto*& slot = context().InstanceSlot<ADManager>();
    if (!slot) slot = this;
    RegisterIn(context());
}

void ADManager::OnDestroy() {
    auto*& slot = context().InstanceSlot<ADManager>();
    if (slot == this) slot = nullptr;
    UnregisterIn(context());
}

ADManager::ClassSaveData ADManager::GetSaveData() {
    classSaveData.playedGames = playedGames;
    return classSaveData;
}

void ADManager::LoadSaveData(const SaveData& saveData) {
    classSaveData = saveData.adManagerSaveData;
    playedGames = classSaveData.playedGames;
}
