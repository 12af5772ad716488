// The audio service (see Audio.h).
#include "platform/audio/Audio.h"

#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"

namespace sf {

namespace {
// A bad pitch from a template must neither stop time nor run it backwards.
float SafePitch(float p) {
    // Examples: -2 becomes 2, 0 becomes 0.01, and NaN or infinity becomes 1.
    return std::isfinite(p) ? Mathf::Clamp(std::abs(p), 0.01f, 3.0f) : 1.0f;
}
}  // namespace

Audio::Audio(Context& context, std::unique_ptr<AudioBackend> backend)
    : context_(context),
      backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {}

Audio::~Audio() {
    // The voices are stopped here while the backend still exists.
    for (auto& [id, v] : voices_)
        backend_->Stop(id);
}

double Audio::Now() const {
    return context_.time.unscaledTimeAsDouble();
}

uint32_t Audio::Start(std::shared_ptr<AudioClip> clip, float gain, float pitch, bool loop) {
    if (!clip || clip->frameCount() == 0) return 0;
    uint32_t id = nextVoice_++;
    // Id 0 means failure to callers, so the counter skips it when it wraps.
    if (nextVoice_ == 0) nextVoice_ = 1;
    // A voice is recorded only after the backend accepts it, so a refused start leaves nothing to
    // clean up.
    if (!backend_->Start(id, *clip, Mathf::Clamp01(gain * masterVolume), loop)) return 0;
    voices_[id] = {std::move(clip), Now(), SafePitch(pitch), loop};
    return id;
}

void Audio::SetGain(uint32_t voice, float gain) {
    if (voices_.count(voice)) backend_->SetGain(voice, Mathf::Clamp01(gain * masterVolume));
}

void Audio::Stop(uint32_t voice) {
    if (voices_.erase(voice)) backend_->Stop(voice);
}

bool Audio::Finished(const Voice& v) const {
    if (v.loop) return false;
    // A 3 s clip at pitch 2 is finished after 1.5 s of unscaled time.
    return (Now() - v.startTime) * v.pitch >= v.clip->length();
}

bool Audio::IsPlaying(uint32_t voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    // A backend that can tell is believed over the clock, which is only the fallback.
    if (backend_->KnowsPlaying()) return backend_->IsPlaying(voice);
    return !Finished(it->second);
}

float Audio::Time(uint32_t voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !IsPlaying(voice)) return 0;
    const Voice& v = it->second;
    float t = static_cast<float>((Now() - v.startTime) * v.pitch);
    return v.loop ? Mathf::Repeat(t, v.clip->length()) : t;
}

void Audio::Render() {
    const auto& listeners = context_.world.Components<AudioListener>();
    // The master volume is set before the sources refresh their gains, so they work with this
    // frame's value. Only the first listener counts; without one the previous volume stays.
    if (!listeners.empty()) masterVolume = Mathf::Clamp01(listeners.front()->volume);
    for (AudioSource* s : context_.world.Components<AudioSource>())
        s->RefreshGains();
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (!IsPlaying(it->first)) {
            backend_->Stop(it->first);
            // Erasing returns the next iterator; advancing the erased one would be invalid.
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sf
