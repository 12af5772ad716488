// The menu music and the menu's ambient loops (see assetgen_music.h). Each track is a short
// chord progression played by a soft pad, a plucked bass, an arpeggio and light drums, with a
// small echo; it is rendered a whole number of bars long and its echo tail is folded back
// onto its start, so the playlist loops without a click.
#include "app/assetgen_music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265f;

float Midi(int note) {
    return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

struct Rng {
    uint32_t state;
    float Next() {  // -1..1
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

// Adds a note of `seconds` at `start` whose waveform is a few harmonics of `hz`.
void Note(std::vector<float>& out, float start, float seconds, float hz, float gain, float attack,
          float decay, std::initializer_list<float> harmonics) {
    const size_t begin = static_cast<size_t>(start * kMusicRate);
    const size_t count = static_cast<size_t>(seconds * kMusicRate);
    if (out.size() < begin + count) out.resize(begin + count, 0);
    for (size_t i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / kMusicRate;
        float env = std::min(1.0f, t / attack) * std::exp(-t / decay);
        // A short release so no note ends on a click.
        float left = seconds - t;
        if (left < 0.03f) env *= left / 0.03f;
        float v = 0;
        int h = 1;
        for (float a : harmonics)
            v += a * std::sin(2 * kPi * hz * static_cast<float>(h++) * t);
        out[begin + i] += v * env * gain;
    }
}

void Kick(std::vector<float>& out, float start, float gain) {
    const size_t begin = static_cast<size_t>(start * kMusicRate);
    const size_t count = static_cast<size_t>(0.25f * kMusicRate);
    if (out.size() < begin + count) out.resize(begin + count, 0);
    float phase = 0;
    for (size_t i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / kMusicRate;
        phase += 2 * kPi * (45 + 70 * std::exp(-t / 0.03f)) / kMusicRate;
        out[begin + i] += std::sin(phase) * std::exp(-t / 0.08f) * gain;
    }
}

void Hat(std::vector<float>& out, float start, float gain, Rng& rng) {
    const size_t begin = static_cast<size_t>(start * kMusicRate);
    const size_t count = static_cast<size_t>(0.06f * kMusicRate);
    if (out.size() < begin + count) out.resize(begin + count, 0);
    float last = 0;
    for (size_t i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / kMusicRate;
        float n = rng.Next();
        out[begin + i] += (n - last) * 0.5f * std::exp(-t / 0.015f) * gain;  // a high-pass
        last = n;
    }
}

struct Track {
    const char* name;
    int root;  // MIDI note of the key
    float bpm;
    int barsPerChord;
    std::vector<std::array<int, 3>> chords;  // semitones above the root
    std::array<int, 8> arpeggio;             // chord-tone indexes (3+ = an octave up), -1 rest
    int bars;
};

std::vector<float> Render(const Track& track) {
    const float beat = 60.0f / track.bpm;
    const float bar = beat * 4;
    const float length = bar * static_cast<float>(track.bars);
    std::vector<float> out(static_cast<size_t>(length * kMusicRate), 0);
    Rng rng{static_cast<uint32_t>(track.root * 7919)};
    for (int b = 0; b < track.bars; ++b) {
        const auto& chord = track.chords[(b / track.barsPerChord) % track.chords.size()];
        const float t0 = static_cast<float>(b) * bar;
        // Pad: the chord held over the bar, soft attack, two gentle harmonics.
        for (int tone : chord)
            Note(out, t0, bar, Midi(track.root + tone), 0.07f, 0.35f, 6.0f, {1, 0.25f, 0.08f});
        // Bass: the root on every beat, an octave down, plucked.
        for (int k = 0; k < 4; ++k)
            Note(out, t0 + beat * static_cast<float>(k), beat * 0.9f,
                 Midi(track.root - 12 + chord[0]), 0.16f, 0.01f, 0.35f, {1, 0.4f, 0.1f});
        // Arpeggio in eighths, an octave up.
        for (int k = 0; k < 8; ++k) {
            int step = track.arpeggio[static_cast<size_t>(k)];
            if (step < 0) continue;
            int note = track.root + 12 + chord[static_cast<size_t>(step % 3)] + 12 * (step / 3);
            Note(out, t0 + beat * 0.5f * static_cast<float>(k), beat * 0.5f, Midi(note), 0.07f,
                 0.005f, 0.18f, {1, 0.15f, 0.05f});
        }
        // Drums: kick on one and three, a hat on every off-beat.
        Kick(out, t0, 0.3f);
        Kick(out, t0 + beat * 2, 0.25f);
        for (int k = 0; k < 4; ++k)
            Hat(out, t0 + beat * (static_cast<float>(k) + 0.5f), 0.09f, rng);
    }
    // A dotted-eighth echo, then the tail beyond the last bar folded onto the start.
    const size_t delay = static_cast<size_t>(beat * 0.75f * kMusicRate);
    out.resize(out.size() + delay * 4, 0);
    for (size_t i = delay; i < out.size(); ++i)
        out[i] += out[i - delay] * 0.3f;
    const size_t loop = static_cast<size_t>(length * kMusicRate);
    for (size_t i = loop; i < out.size(); ++i)
        out[i - loop] += out[i];
    out.resize(loop);
    return out;
}

// Makes a noise loop meet itself: its last 50 ms are faded into its start and cut off.
void LoopSeam(std::vector<float>& out) {
    const size_t edge = static_cast<size_t>(0.05f * kMusicRate);
    if (out.size() <= edge * 2) return;
    for (size_t i = 0; i < edge; ++i) {
        float k = static_cast<float>(i) / static_cast<float>(edge);
        out[i] = out[i] * k + out[out.size() - edge + i] * (1 - k);
    }
    out.resize(out.size() - edge);
}

// Wind over the desert map: noise through a slowly swept low-pass, gusting.
std::vector<float> Wind(float seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * kMusicRate));
    Rng rng{17};
    float low = 0, lower = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kMusicRate;
        // Whole cycles over the clip, so it loops.
        float gust = 0.55f + 0.3f * std::sin(2 * kPi * t * 2 / seconds) +
                     0.15f * std::sin(2 * kPi * t * 5 / seconds);
        float a = 0.01f + 0.03f * gust;
        low += a * (rng.Next() - low);
        lower += a * (low - lower);
        out[i] = lower * gust;
    }
    LoopSeam(out);
    return out;
}

// A car engine idling: a low firing pulse with its harmonics and some rumble, wavering a bit.
std::vector<float> CarIdle(float seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * kMusicRate));
    Rng rng{29};
    float phase = 0, low = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kMusicRate;
        float hz = 38 + 1.5f * std::sin(2 * kPi * t * 3 / seconds);
        phase += 2 * kPi * hz / kMusicRate;
        float pulse = std::sin(phase) + 0.5f * std::sin(2 * phase) + 0.3f * std::sin(3 * phase) +
                      0.15f * std::sin(4 * phase);
        low += 0.05f * (rng.Next() - low);
        out[i] = pulse * 0.6f + low * 0.8f;
    }
    LoopSeam(out);
    return out;
}

}  // namespace

std::vector<NamedSamples> MakeMusic() {
    const std::vector<Track> tracks = {
        // C major, I V vi IV.
        {"music_menu1",
         60,
         96,
         1,
         {{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}},
         {0, 1, 2, 3, 2, 1, 0, 1},
         8},
        // A minor, i VI III VII, slower and darker.
        {"music_menu2",
         57,
         84,
         1,
         {{0, 3, 7}, {8, 12, 15}, {3, 7, 10}, {10, 14, 17}},
         {0, -1, 2, 1, 3, -1, 2, 1},
         8},
        // D major, I vi IV V, two bars a chord, livelier.
        {"music_menu3",
         62,
         112,
         2,
         {{0, 4, 7}, {9, 12, 16}, {5, 9, 12}, {7, 11, 14}},
         {0, 2, 1, 2, 3, 2, 4, 2},
         16},
    };
    std::vector<NamedSamples> out;
    for (const Track& t : tracks) {
        out.push_back({t.name, Render(t)});
    }
    out.push_back({"ambient_wind", Wind(8)});
    out.push_back({"ambient_car", CarIdle(4)});
    return out;
}

}  // namespace assetgen
