// A sound: 16-bit PCM samples (interleaved channels) decoded from WAV or OGG bytes, or made at
// run time. Both backends read the same samples, so the null backend knows every length.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sf {

class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);

    // nullptr and `error` when the bytes are not a WAV (PCM 8/16 bit) or OGG Vorbis sound, or
    // longer than ten minutes.
    static std::shared_ptr<AudioClip> Decode(const std::string& name, const std::string& bytes,
                                             std::string* error = nullptr);

    const std::string& name() const { return name_; }
    int frequency() const { return sampleRate_; }
    int channels() const { return channels_; }
    const std::vector<int16_t>& samples() const { return samples_; }
    int frameCount() const { return static_cast<int>(samples_.size() / channels_); }
    float length() const { return static_cast<float>(frameCount()) / sampleRate_; }
    // The clip as a WAV file, for backends that load files.
    std::string ToWav() const;

    // Owned by the playing backend.
    void* backendData = nullptr;
    std::shared_ptr<void> backendOwner;

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<int16_t> samples_;
};

}  // namespace sf
