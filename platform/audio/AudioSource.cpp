// Sound sources (see AudioSource.h).
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"

namespace sf {

namespace {
// Turns a source's settings into voices of the context's Audio service: one main voice that Play
// restarts, and a list of one-shots that overlap it, each with its own scale. Gains come from
// EffectiveGain both when a voice starts and in RefreshGains, so changes of volume, mute or
// distance reach sounds already playing. Without the service, calls do nothing or answer false or
// zero.
Audio* ServiceOf(const Component& c) {
    return c.context().GetService<Audio>();
}
}  // namespace

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

// At spatialBlend 0.5, minDistance 1 and distance 4, fall is 0.25 and the gain is multiplied by
// 0.5 + 0.5 * 0.25 = 0.625. With no listener the blend is ignored.
float AudioSource::EffectiveGain(float scale) const {
    if (mute) return 0;
    float gain = Mathf::Clamp01(volume) * scale;
    float blend = Mathf::Clamp01(spatialBlend);
    if (blend > 0) {
        const auto& listeners = context().world.Components<AudioListener>();
        AudioListener* listener = listeners.empty() ? nullptr : listeners.front();
        if (listener) {
            float d = Vec3::Distance(node()->position(), listener->node()->position());
            float minD = std::max(0.01f, minDistance);
            float maxD = std::max(minD, maxDistance);
            float fall = d <= minD ? 1.0f : minD / std::min(d, maxD);
            gain *= 1.0f - blend + blend * fall;
        }
    }
    return gain;
}

void AudioSource::Play() {
    Audio* audio = ServiceOf(*this);
    if (!audio || !clip) return;
    // Play restarts the main voice; one-shots carry on.
    if (voice_) audio->Stop(voice_);
    // Pitch and loop are handed over only at the start; RefreshGains updates nothing but the gain.
    voice_ = audio->Start(clip, EffectiveGain(), pitch, loop);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    Audio* audio = ServiceOf(*this);
    if (!audio || !oneShot) return;
    // Finished shots are dropped here, so the list does not grow with each shot fired.
    std::erase_if(shots_, [&](const Shot& s) { return !audio->IsPlaying(s.voice); });
    uint32_t v = audio->Start(std::move(oneShot), EffectiveGain(volumeScale), pitch, false);
    // Voice 0 stands for no voice, so a shot that did not start is not kept.
    if (v) shots_.push_back({v, volumeScale});
}

void AudioSource::Stop() {
    Audio* audio = ServiceOf(*this);
    if (!audio) return;
    if (voice_) audio->Stop(voice_);
    voice_ = 0;
    for (const Shot& s : shots_)
        audio->Stop(s.voice);
    shots_.clear();
}

bool AudioSource::isPlaying() const {
    Audio* audio = ServiceOf(*this);
    if (!audio) return false;
    if (voice_ && audio->IsPlaying(voice_)) return true;
    return std::any_of(shots_.begin(), shots_.end(),
                       [&](const Shot& s) { return audio->IsPlaying(s.voice); });
}

float AudioSource::time() const {
    Audio* audio = ServiceOf(*this);
    return audio && voice_ ? audio->Time(voice_) : 0.0f;
}

void AudioSource::RefreshGains() {
    Audio* audio = ServiceOf(*this);
    if (!audio) return;
    if (voice_) audio->SetGain(voice_, EffectiveGain());
    for (const Shot& s : shots_)
        audio->SetGain(s.voice, EffectiveGain(s.scale));
}

}  // namespace sf
