// A sound source component: a clip with volume, pitch, loop and mute; play, play one shot,
// stop; is playing and time. A spatial source is attenuated by its distance to the listener:
// full volume up to minDistance, then minDistance / distance, no further fall past maxDistance.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"

namespace sf {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    // 0: plain (interface sounds), 1: fully attenuated by distance.
    float spatialBlend = 0;
    float minDistance = 1;
    float maxDistance = 500;

    void Play();
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
    void Stop();
    bool isPlaying() const;
    // Seconds into the clip of the main voice.
    float time() const;

    // The gain the source has now (volume, mute, distance).
    float EffectiveGain(float scale = 1) const;
    // Called by the audio service each frame.
    void RefreshGains();

    void Awake() override;
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

private:
    uint32_t voice_ = 0;
    struct Shot {
        uint32_t voice;
        float scale;
    };
    std::vector<Shot> shots_;
};

}  // namespace sf
