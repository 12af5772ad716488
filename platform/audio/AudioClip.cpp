// Sound decoding (see AudioClip.h): our own bounded WAV reader, stb_vorbis for OGG.
#include "platform/audio/AudioClip.h"

#include <stb_vorbis.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace sf {

namespace {
// Turns WAV or OGG Vorbis bytes into 16-bit samples, interleaved by channel, and writes such
// samples back out as WAV. Decode picks the reader from the leading signature bytes; bad input
// gives nullptr and, if asked for, a reason. Both readers accept one or two channels and at most
// this many seconds, which at 48000 Hz is 28,800,000 frames.
constexpr int kMaxSeconds = 600;

// Reads little-endian; the caller must make sure four bytes exist at the offset. Going through
// uint8_t stops bytes above 127 from sign-extending: 44 AC 00 00 in hex gives 44100.
uint32_t U32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1])
                                                                   << 8);
}
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

std::shared_ptr<AudioClip> DecodeWav(const std::string& name, const std::string& b,
                                     std::string* error) {
    auto fail = [&](const char* why) -> std::shared_ptr<AudioClip> {
        if (error) *error = why;
        return nullptr;
    };
    int rate = 0, channels = 0, bits = 0;
    bool haveFormat = false;
    // Chunks start after the 12 header bytes that Decode has already checked.
    size_t at = 12;
    while (at + 8 <= b.size()) {
        std::string id = b.substr(at, 4);
        uint32_t size = U32(b, at + 4);
        size_t body = at + 8;
        // The loop condition guarantees body is within the data, so this subtraction can't wrap,
        // whereas adding an untested size might.
        if (size > b.size() - body) return fail("WAV chunk runs past the end");
        if (id == "fmt ") {
            if (size < 16) return fail("short WAV format chunk");
            if (U16(b, body) != 1) return fail("WAV is not plain PCM");
            channels = U16(b, body + 2);
            rate = static_cast<int>(U32(b, body + 4));
            bits = U16(b, body + 14);
            if (channels < 1 || channels > 2 || rate < 1000 || rate > 192000 ||
                (bits != 8 && bits != 16))
                return fail("unsupported WAV format");
            haveFormat = true;
        } else if (id == "data") {
            // Besides enforcing order, this keeps the division below from using zero channels and
            // bits.
            if (!haveFormat) return fail("WAV data before its format");
            // Division drops an incomplete last frame: 10 bytes of 16-bit stereo, at 4 bytes a
            // frame, give 2 frames.
            size_t frames = size / static_cast<size_t>(channels * bits / 8);
            if (frames > static_cast<size_t>(rate) * kMaxSeconds) return fail("sound too long");
            std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
            // 8-bit WAV is unsigned around 128, so 128 becomes 0, 0 becomes -32768 and 255 becomes
            // 32512.
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] =
                    bits == 16
                        ? static_cast<int16_t>(U16(b, body + i * 2))
                        : static_cast<int16_t>((static_cast<uint8_t>(b[body + i]) - 128) << 8);
            return std::make_shared<AudioClip>(name, rate, channels, std::move(samples));
        }
        // Chunks are padded to an even length: one of 5 bytes takes 6, and the pad is not counted
        // in its size.
        at = body + size + (size & 1);
    }
    return fail("WAV without data");
}
}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(std::clamp(sampleRate, 1000, 192000)),
      channels_(std::clamp(channels, 1, 2)),
      samples_(std::move(samples)) {
    // Cuts a trailing partial frame, so 5 stereo samples become 4. It relies on channels_ being
    // clamped to at least 1, and set before this runs.
    samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& name, const std::string& bytes,
                                             std::string* error) {
    if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0)
        return DecodeWav(name, bytes, error);
    // The size limit keeps the cast to int below in range.
    if (bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0 && bytes.size() < (1u << 30)) {
        int channels = 0, rate = 0;
        short* out = nullptr;
        // The result counts frames per channel, not single samples, and is negative on failure.
        int frames =
            stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<int>(bytes.size()), &channels, &rate, &out);
        if (frames <= 0 || !out || channels < 1 || channels > 2 || rate < 1000 ||
            frames > rate * kMaxSeconds) {
            // The decoder allocates the buffer with malloc, so it is freed here on both paths;
            // free accepts null.
            std::free(out);
            if (error) *error = "unusable OGG Vorbis data";
            return nullptr;
        }
        std::vector<int16_t> samples(out, out + static_cast<size_t>(frames) * channels);
        std::free(out);
        return std::make_shared<AudioClip>(name, rate, channels, std::move(samples));
    }
    if (error) *error = "neither WAV nor OGG";
    return nullptr;
}

std::string AudioClip::ToWav() const {
    std::string s = "RIFF";
    uint32_t dataBytes = static_cast<uint32_t>(samples_.size() * 2);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    Put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);
    Put16(s, static_cast<uint16_t>(channels_));
    Put32(s, static_cast<uint32_t>(sampleRate_));
    // Bytes per second: 44100 Hz stereo gives 176400.
    Put32(s, static_cast<uint32_t>(sampleRate_ * channels_ * 2));
    Put16(s, static_cast<uint16_t>(channels_ * 2));
    Put16(s, 16);
    s += "data";
    Put32(s, dataBytes);
    // Two bytes per sample keep the data length even, so no pad byte is needed.
    for (int16_t v : samples_)
        Put16(s, static_cast<uint16_t>(v));
    return s;
}

}  // namespace sf
