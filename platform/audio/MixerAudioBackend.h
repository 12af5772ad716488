// Plays voices through SDL2_mixer. Open() fails (and the game falls back to the null backend)
// when no audio device is available.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioBackend.h"

namespace sf {

class MixerAudioBackend : public AudioBackend {
public:
    ~MixerAudioBackend() override;
    // nullptr and `error` when the device cannot be opened.
    static std::unique_ptr<MixerAudioBackend> Open(std::string* error = nullptr);

    bool Start(uint32_t voice, AudioClip& clip, float gain, bool loop) override;
    void SetGain(uint32_t voice, float gain) override;
    void Stop(uint32_t voice) override;
    bool KnowsPlaying() const override { return true; }
    bool IsPlaying(uint32_t voice) const override;

private:
    MixerAudioBackend() = default;
    struct Channel {
        int channel;
        const void* chunk;
    };
    std::unordered_map<uint32_t, Channel> channels_;
};

}  // namespace sf
