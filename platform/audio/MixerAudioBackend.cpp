// SDL2_mixer playback (see MixerAudioBackend.h). Pitch is not applied by this backend: the
// mixer has no resampling per channel; the clock of a voice still follows it.
#include "platform/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio/AudioClip.h"

namespace sf {

namespace {
// Plays clips on SDL2_mixer channels under the caller's voice ids. Start turns a clip into a mixer
// chunk the first time and keeps it on the clip, so later starts reuse it, and channels_ records
// the channel and chunk each voice got. SetGain and Stop ask IsPlaying first, because the mixer
// gives a finished channel to a later sound.
constexpr int kChannels = 32;
}

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend());
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudioBackend::Start(uint32_t voice, AudioClip& clip, float gain, bool loop) {
    if (!clip.backendOwner) {
        std::string wav = clip.ToWav();
        // The mixer decodes into a buffer of its own, so wav may go out of scope; the final 1
        // makes it close the stream too.
        Mix_Chunk* chunk =
            Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!chunk) return false;
        clip.backendOwner = std::shared_ptr<void>(
            chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
        clip.backendData = chunk;
    }
    auto* chunk = static_cast<Mix_Chunk*>(clip.backendData);
    // The first -1 takes any free channel and fails when all are busy; as a loop count, -1 repeats
    // without end and 0 plays once.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return false;
    // The mixer's scale ends at 128, so a gain of 0.5 becomes 64.
    Mix_Volume(channel, static_cast<int>(gain * MIX_MAX_VOLUME));
    channels_[voice] = {channel, chunk};
    return true;
}

void MixerAudioBackend::SetGain(uint32_t voice, float gain) {
    auto it = channels_.find(voice);
    if (it != channels_.end() && IsPlaying(voice))
        Mix_Volume(it->second.channel, static_cast<int>(gain * MIX_MAX_VOLUME));
}

void MixerAudioBackend::Stop(uint32_t voice) {
    auto it = channels_.find(voice);
    if (it == channels_.end()) return;
    if (IsPlaying(voice)) Mix_HaltChannel(it->second.channel);
    channels_.erase(it);
}

bool MixerAudioBackend::IsPlaying(uint32_t voice) const {
    auto it = channels_.find(voice);
    if (it == channels_.end()) return false;
    // The channel may have been taken by a later voice once this one finished.
    return Mix_Playing(it->second.channel) && Mix_GetChunk(it->second.channel) == it->second.chunk;
}

}  // namespace sf
