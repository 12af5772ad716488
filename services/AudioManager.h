// Sound and music switches and volumes. For now only what the save file keeps; the sources,
// the named sounds and the playlist arrive with the audio work.
#pragma once

#include "platform/engine/Component.h"
#include "services/SaveSliceOwner.h"

class AudioManager : public sf::Component, public AudioSliceOwner {
public:
    using ClassSaveData = AudioManagerClassSaveData;

    ClassSaveData classSaveData;
    bool soundOn = true;
    bool musicOn = true;
    float soundVolume = 1.0f;
    float musicVolume = 1.0f;
    // The music source's configured volume: the default of a new save file. Stands in for
    // the source itself until it exists.
    float musicSourceVolume = 0.5f;

    static AudioManager*& instance() {
        return sf::Context::Current()->InstanceSlot<AudioManager>();
    }

    void Awake() override;
    void OnDestroy() override;

    ClassSaveData DefaultSaveData() override;
    ClassSaveData GetSaveData() override;
    void LoadSaveData(const SaveData& saveData) override;
};
