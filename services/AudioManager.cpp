// Sound and music switches (see AudioManager.h).
#include "services/AudioManager.h"

void AudioManager::Awake() {
    context().ClaimInstance<AudioManager>(this);
    RegisterIn(context());
}

void AudioManager::OnDestroy() {
    context().ReleaseInstance<AudioManager>(this);
    UnregisterIn(context());
}

AudioManager::ClassSaveData AudioManager::DefaultSaveData() {
    return {true, true, 1.0f, musicSourceVolume};
}

AudioManager::ClassSaveData AudioManager::GetSaveData() {
    classSaveData = {soundOn, musicOn, soundVolume, musicVolume};
    return classSaveData;
}

void AudioManager::LoadSaveData(const SaveData& saveData) {
    classSaveData = saveData.audioManagerSaveData;
    soundOn = classSaveData.soundOn;
    musicOn = classSaveData.musicOn;
    soundVolume = classSaveData.soundVolume;
    musicVolume = classSaveData.musicVolume;
}
