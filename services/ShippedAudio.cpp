// The game's interface sounds and menu tracks from the content folder (see AudioManager.h).
#include "content/src/ClipFiles.h"
#include "content/src/ContentFiles.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Log.h"
#include "services/AudioManager.h"

namespace {

// A menu track is a few megabytes of PCM at most.
constexpr size_t kMaxSoundFileBytes = 8u << 20;

// Returns null if either reading or decoding fails; decoding is tried only when there are bytes,
// so `error` comes from the step that failed.
std::shared_ptr<sf::AudioClip> ReadClip(const std::string& file, sf::Log& log) {
    std::string error;
    auto bytes = sf::content::ReadBoundedContentFile(file, kMaxSoundFileBytes, &error);
    auto clip = bytes ? sf::AudioClip::Decode(file, *bytes, &error) : nullptr;
    if (!clip) log.Error("AudioManager: " + file + " not loaded: " + error);
    return clip;
}

// `name` becomes the sound's `soundName`, while `file` is the path in the content folder.
struct NamedFile {
    const char* name;
    const char* file;
    float volume;
};

// "UIClick" is the name UIManager passes to PlaySound, so the two must change together.
constexpr NamedFile kSounds[] = {
    {"UIClick", "sounds/ui_click.wav", 0.8f},
    {"UIBuy", "sounds/ui_buy.wav", 0.9f},
    {"Reward", "sounds/reward.wav", 1.0f},
    {"GameScroll", "sounds/game_scroll.wav", 0.7f},
    {"sounds/rarity_common", "sounds/rarity_common.wav", 1.0f},
    {"sounds/rarity_uncommon", "sounds/rarity_uncommon.wav", 1.0f},
    {"sounds/rarity_rare", "sounds/rarity_rare.wav", 1.0f},
    {"sounds/rarity_epic", "sounds/rarity_epic.wav", 1.0f},
    {"sounds/rarity_legendary", "sounds/rarity_legendary.wav", 1.0f},
    {"sounds/rarity_mythic", "sounds/rarity_mythic.wav", 1.0f},
};

}  // namespace

// Appends to the manager's lists without clearing them, so a second call would add each clip
// again. A sound that fails to load is logged and skipped, and the rest still load.
void LoadShippedAudio(AudioManager& manager, sf::Log& log) {
    for (const NamedFile& entry : kSounds) {
        auto clip = ReadClip(entry.file, log);
        if (!clip) continue;
        AudioManager::Sound sound;
        sound.soundName = entry.name;
        sound.audioClip = std::move(clip);
        sound.volume = entry.volume;
        manager.sounds.push_back(std::move(sound));
    }
    // music_menu1.wav, music_menu2.wav, ... for as long as they exist.
    for (int n = 1; n <= 16; ++n) {
        std::string file = "sounds/music_menu" + std::to_string(n) + ".wav";
        // The first missing number ends the search: with tracks 1, 2 and 4 present, only 1 and 2
        // load. A track that exists but does not decode is skipped, and the next number is still
        // tried.
        if (!sf::content::ContentFolder().Exists(file)) break;
        if (auto clip = ReadClip(file, log)) manager.soundTracks.push_back(std::move(clip));
    }
}
