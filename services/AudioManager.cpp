// Sound and music switches (see AudioManager.h).
#include "services/AudioManager.h"

void AudioManager::Awake() {
    auto*& slot = context().InstanceSlot<AudioManager>();
    if (!slot) slot = this;
    RegisterIn(context());
}

void AudioManager::OnDestroy() {
    auto*& slot = context().InstanceSlot<AudioManager>();
    if (slot == this) slot = nullptr;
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
