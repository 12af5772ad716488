// How the audio service makes sound: voices started, changed and stopped by id. The mixer
// backend plays them; the null backend only remembers them.
#pragma once

#include <cstdint>

namespace sf {

class AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // False when the voice could not start (no free channel).
    virtual bool Start(uint32_t voice, AudioClip& clip, float gain, bool loop) = 0;
    virtual void SetGain(uint32_t voice, float gain) = 0;
    virtual void Stop(uint32_t voice) = 0;
    // Whether the backend can tell (the mixer can); the null backend leaves it to the clock.
    virtual bool KnowsPlaying() const { return false; }
    virtual bool IsPlaying(uint32_t /*voice*/) const { return false; }
};

class NullAudioBackend : public AudioBackend {
public:
    bool Start(uint32_t, AudioClip&, float, bool) override {
        ++started;
        return true;
    }
    void SetGain(uint32_t, float) override {}
    void Stop(uint32_t) override {}
    int started = 0;
};

}  // namespace sf
