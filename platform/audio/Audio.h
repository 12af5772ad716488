// The audio service of one context: voices of the sources in the world, their gain (volume,
// mute, distance to the listener, master volume) updated each frame, and their clock. Reach it
// with context.GetService<Audio>(). Without the mixer, a voice plays for its clip's length
// (divided by its pitch) on the context's clock, so tests can time sounds.
#pragma once

#include <memory>
#include <unordered_map>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Math.h"
#include "platform/engine/Subsystem.h"

namespace sf {

class Context;

class Audio : public Subsystem {
public:
    Audio(Context& context, std::unique_ptr<AudioBackend> backend);
    ~Audio() override;

    // Returns a voice id (0 when it could not start).
    uint32_t Start(std::shared_ptr<AudioClip> clip, float gain, float pitch, bool loop);
    void SetGain(uint32_t voice, float gain);
    void Stop(uint32_t voice);
    bool IsPlaying(uint32_t voice) const;
    // Seconds into the clip (wrapped when looping); 0 for a finished voice.
    float Time(uint32_t voice) const;
    int voiceCount() const { return static_cast<int>(voices_.size()); }

    // Scales every voice (the listener's volume); 0..1.
    float masterVolume = 1;
    bool paused = false;

    // Refreshes the sources' gains and forgets finished voices (after the frame's hooks).
    void Render() override;
    AudioBackend& backend() { return *backend_; }

private:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double startTime;
        float pitch;
        bool loop;
    };
    double Now() const;
    bool Finished(const Voice& v) const;

    Context& context_;
    std::unique_ptr<AudioBackend> backend_;
    std::unordered_map<uint32_t, Voice> voices_;
    uint32_t nextVoice_ = 1;
};

}  // namespace sf
