// Advert scheduling (see ADManager.h).
#include "services/ADManager.h"

void ADManager::Awake() {
    context().ClaimInstance<ADManager>(this);
    RegisterIn(context());
}

void ADManager::OnDestroy() {
    context().ReleaseInstance<ADManager>(this);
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
