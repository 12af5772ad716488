// Named sounds, the music playlist and the saved switches (see AudioManager.h).
#include "services/AudioManager.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Node.h"
#include "services/SaveLoadManager.h"

namespace {
// Plays named interface sounds, loops a music playlist, and keeps two switches and two volumes in
// step with the save slice. Start gives each entry of sounds its own child source, and until it
// has run StartMusic refuses. Volume changes pass through ApplyVolumes, while the switches act
// elsewhere: soundOn is tested in PlaySound, and musicOn reaches the music source as mute in
// Update.
constexpr const char* kMusicRoutine = "Music";
float Clamp01(float v) {
    // Only NaN differs from itself, and std::clamp would pass it through, so it becomes 0; 1.4
    // becomes 1 and -0.2 becomes 0.
    return v != v ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

void AudioManager::Awake() {
    if (!instance()) instance() = this;
    RegisterIn(context());
}

void AudioManager::OnDestroy() {
    context().ReleaseInstance<AudioManager>(this);
    UnregisterIn(context());
}

void AudioManager::Start() {
    sf::World& world = context().world;
    sf::Node* holder = world.CreateNode("Sounds", node());
    for (Sound& sound : sounds) {
        sf::Node* child = world.CreateNode(sound.soundName, holder);
        auto* source = child->AddComponent<sf::AudioSource>();
        source->clip = sound.audioClip;
        source->volume = sound.volume;
        source->pitch = sound.pitch;
        source->playOnAwake = false;
        sound.audioSource = source;
    }
    if (!musicSource) {
        auto* source = node()->AddComponent<sf::AudioSource>();
        source->volume = musicSourceVolume;
        musicSource = source;
    }
    started_ = true;
    // Saved volumes count from the start, not only once a slider moves.
    ApplyVolumes();
}

void AudioManager::Update() {
    if (sf::AudioSource* music = musicSource.Get()) music->mute = !musicOn;
}

void AudioManager::StartMusic() {
    // A running routine is left alone, so repeated calls neither restart the track nor start a
    // second playlist.
    if (!started_ || IsRoutineRunning(kMusicRoutine) || soundTracks.empty()) return;
    StartRoutine(kMusicRoutine, MusicRoutine());
}

void AudioManager::StopMusic() {
    StopRoutine(kMusicRoutine);
    if (sf::AudioSource* music = musicSource.Get()) music->Stop();
}

bool AudioManager::musicRunning() const {
    return IsRoutineRunning(kMusicRoutine);
}

sf::Routine AudioManager::MusicRoutine() {
    while (!soundTracks.empty()) {
        // The index outlives the routine, so music stopped and started again goes on with the next
        // track. With two tracks it runs 0, 1, then 2, which is out of range and wraps to 0.
        if (selectedSoundTrack < 0 || selectedSoundTrack >= static_cast<int>(soundTracks.size()))
            selectedSoundTrack = 0;
        sf::AudioSource* music = musicSource.Get();
        if (!music) co_return;
        music->clip = soundTracks[static_cast<size_t>(selectedSoundTrack)];
        music->Play();
        ++selectedSoundTrack;
        // Muting leaves the source playing, so the playlist goes on while music is off.
        co_await sf::WaitUntil([this] {
            sf::AudioSource* m = musicSource.Get();
            // A source that has gone also ends the wait; the loop then finds it null and finishes
            // the routine.
            return !m || !m->isPlaying();
        });
    }
}

void AudioManager::PlaySound(const std::string& soundName) {
    if (!soundOn) return;
    for (Sound& sound : sounds) {
        if (sound.soundName != soundName) continue;
        if (sf::AudioSource* source = sound.audioSource.Get()) {
            source->Stop();
            source->Play();
        }
        return;
    }
}

void AudioManager::ToggleSound() {
    if (soundOn) {
        // PlaySound is silent while soundOn is false, so the click comes before switching off here
        // and after switching on below.
        PlaySound("UIClick");
        soundOn = false;
    } else {
        soundOn = true;
        PlaySound("UIClick");
    }
    SaveGame();
}

void AudioManager::ToggleMusic() {
    PlaySound("UIClick");
    musicOn = !musicOn;
    SaveGame();
}

void AudioManager::PreviewSoundVolume(float value) {
    soundVolume = Clamp01(value);
    ApplyVolumes();
}

void AudioManager::PreviewMusicVolume(float value) {
    musicVolume = Clamp01(value);
    ApplyVolumes();
}

void AudioManager::UpdateSoundVolume(float value) {
    PreviewSoundVolume(value);
    SaveGame();
}

void AudioManager::UpdateMusicVolume(float value) {
    PreviewMusicVolume(value);
    SaveGame();
}

void AudioManager::ApplyVolumes() {
    // Works from the entry's own volume, not the source's current one, so repeated calls do not
    // compound: 0.8 at a sound volume of 0.5 gives 0.4 every time.
    for (Sound& sound : sounds)
        if (sf::AudioSource* source = sound.audioSource.Get())
            source->volume = sound.volume * soundVolume;
    if (sf::AudioSource* music = musicSource.Get()) music->volume = musicVolume;
}

void AudioManager::SaveGame() {
    if (SaveLoadManager* save = SaveLoadManager::instance()) save->Save();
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
    // A save loaded before Start finds no sources made yet, so the volumes are only stored; Start
    // applies them.
    ApplyVolumes();
}
