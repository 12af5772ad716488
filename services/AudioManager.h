// Interface sounds by name and the menu music over a playlist, with the switches and volumes
// of sound effects and music that the save file keeps. Match sounds (weapons, steps, the
// announcer) play through their own components, not through here.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "services/SaveSliceOwner.h"

namespace sf {
class AudioClip;
class AudioSource;
}  // namespace sf

class AudioManager : public sf::Component, public AudioSliceOwner {
public:
    using ClassSaveData = AudioManagerClassSaveData;

    // One named interface sound; its source is made at start.
    struct Sound {
        std::string soundName;
        std::shared_ptr<sf::AudioClip> audioClip;
        float volume = 1;
        float pitch = 1;
        sf::Ref<sf::AudioSource> audioSource;
    };

    std::vector<Sound> sounds;
    // The music source; made on the manager's node at start when the scene gives none.
    sf::Ref<sf::AudioSource> musicSource;
    std::vector<std::shared_ptr<sf::AudioClip>> soundTracks;

    ClassSaveData classSaveData;
    bool soundOn = true;
    bool musicOn = true;
    float soundVolume = 1.0f;
    float musicVolume = 1.0f;
    int selectedSoundTrack = 0;
    // The music source's configured volume: the default of a new save file.
    float musicSourceVolume = 0.5f;

    static AudioManager*& instance() {
        return sf::Context::Current()->InstanceSlot<AudioManager>();
    }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Plays the first sound of that exact name once; nothing while sound is off.
    void PlaySound(const std::string& soundName);
    void ToggleSound();
    void ToggleMusic();
    // Sets a volume and saves the game. Each sound keeps its own balance: its source plays
    // at its own volume times the sound volume.
    void UpdateSoundVolume(float value);
    void UpdateMusicVolume(float value);
    // The same without saving, for a slider that is still being dragged; the release calls
    // UpdateSoundVolume / UpdateMusicVolume once.
    void PreviewSoundVolume(float value);
    void PreviewMusicVolume(float value);

    // The playlist runs only where the menus are; a match stops it and a menu starts it again.
    void StartMusic();
    void StopMusic();
    bool musicRunning() const;

    ClassSaveData DefaultSaveData() override;
    ClassSaveData GetSaveData() override;
    void LoadSaveData(const SaveData& saveData) override;

private:
    sf::Routine MusicRoutine();
    void ApplyVolumes();
    void SaveGame();
    bool started_ = false;
};

// The game's own interface sounds and menu music from the content folder: "UIClick", "UIBuy",
// "Reward", "GameScroll", the rarity sounds under the names the catalogue gives them
// ("sounds/rarity_common", ...), and the menu tracks music_menu1.wav, music_menu2.wav, ... in
// order. A file that cannot be read is logged and left out.
void LoadShippedAudio(AudioManager& manager, sf::Log& log);
