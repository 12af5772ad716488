// The asset generator: every sound and picture of the game is made here from code, so the
// project ships no third-party assets. Sounds are synthesised (noise bursts, tones, formant
// "voices") into 22 kHz mono WAV files; pictures are drawn with a few shapes, supersampled,
// into PNG files. Output is deterministic, so regenerating leaves unchanged files unchanged.
#include <stb/stb_image_write.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/AssetgenGuiSkin.h"
#include "app/assetgen_hud.h"
#include "app/assetgen_music.h"
#include "app/assetgen_words.h"

namespace {

// Samples per second for all the synthesis here and for the WAV header. Seconds become sample
// counts by multiplying with it, so 0.12 s is 2646 samples.
constexpr int kRate = 22050;
constexpr float kPi = 3.14159265f;

// ---------------------------------------------------------------- sound synthesis

struct Noise {
    // A linear congruential generator that relies on 32-bit unsigned wrap-around. The same seed
    // gives the same noise, which keeps the written files identical from run to run.
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1) {}
    float Next() {  // -1..1
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones in such a generator. The remaining 24 bits
        // fit a float exactly: 0 maps to -1, 8388608 to 0, and the largest value to just under 1.
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

using Clip = std::vector<float>;

Clip Silence(float seconds) {
    return Clip(static_cast<size_t>(seconds * kRate), 0.0f);
}

// Adds `add` into `into` from `at` seconds on, lengthening `into` with silence when the sum would
// run past its end. An empty clip is therefore a valid start. Nothing is clamped here, so sums may
// exceed 1; WriteWav scales them down at the end.
void Mix(Clip& into, const Clip& add, float at = 0, float gain = 1) {
    size_t start = static_cast<size_t>(at * kRate);
    if (into.size() < start + add.size()) into.resize(start + add.size(), 0.0f);
    for (size_t i = 0; i < add.size(); ++i)
        into[start + i] += add[i] * gain;
}

// Filtered noise with an exponential decay: shots, clicks, thuds, swooshes.
Clip Burst(float seconds, float decay, float cutoffHz, uint32_t seed, float attack = 0.001f) {
    Clip c = Silence(seconds);
    Noise n(seed);
    // The coefficient of a one-pole low-pass filter. For a cutoff of 2600 Hz it is 1 -
    // exp(-0.741), about 0.52, so each sample moves `low` about half way towards the new noise
    // value; a lower cutoff moves it less and sounds duller.
    float a = 1 - std::exp(-2 * kPi * cutoffHz / kRate), low = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        low += a * (n.Next() - low);
        // A linear rise over `attack` seconds times a decay that falls to about 37% after `decay`
        // seconds. The first sample is 0, which avoids a click at the start. `attack` must be
        // above zero, because t / attack is evaluated at t = 0.
        float env = std::min(1.0f, t / attack) * std::exp(-t / decay);
        c[i] = low * env;
    }
    return c;
}

// A sine whose pitch glides from f0 to f1, with an exponential decay.
Clip Tone(float seconds, float f0, float f1, float decay, float attack = 0.002f) {
    Clip c = Silence(seconds);
    float phase = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float f = f0 + (f1 - f0) * t / seconds;
        // The phase is summed sample by sample instead of computed as frequency times time, so the
        // wave stays continuous while the pitch glides.
        phase += 2 * kPi * f / kRate;
        c[i] = std::sin(phase) * std::min(1.0f, t / attack) * std::exp(-t / decay);
    }
    return c;
}

// A voiced vowel: a buzzing source through two resonant filters at the vowel's formants.
Clip Vowel(float seconds, float pitch, float f1, float f2) {
    Clip c = Silence(seconds);
    // A two-pole filter that rings at `f` Hz with a bandwidth of `bw` Hz. y1 and y2 hold its last
    // two outputs, so every formant needs its own instance and the samples must go through in
    // order.
    struct Resonator {
        float b0, a1, a2, y1 = 0, y2 = 0;
        Resonator(float f, float bw) {
            // The pole radius. A bandwidth of 90 Hz gives about 0.987; staying below 1 is what
            // makes the ringing die away, and a narrower band rings longer.
            float r = std::exp(-kPi * bw / kRate);
            a1 = 2 * r * std::cos(2 * kPi * f / kRate);
            a2 = -r * r;
            b0 = 1 - r;
        }
        float Step(float x) {
            float y = b0 * x + a1 * y1 + a2 * y2;
            y2 = y1;
            y1 = y;
            return y;
        }
    } r1(f1, 90), r2(f2, 120);
    float phase = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // Phase counts whole cycles here, not radians. The pitch sinks by 15% over the vowel, from
        // 105 Hz to about 89 Hz with Word's default, which sounds more like speech than a fixed
        // tone.
        phase += pitch * (1 - 0.15f * t / seconds) / kRate;
        // A sawtooth from -1 to 1. It is rich in harmonics, which gives the two filters something
        // to pick the formants out of.
        float src = 2 * (phase - std::floor(phase)) - 1;
        // Fades in over 20 ms and out over 40 ms, so neighbouring vowels can overlap in Word
        // without clicks.
        float env = std::min(1.0f, t / 0.02f) * std::min(1.0f, (seconds - t) / 0.04f);
        // Both filters get the same source side by side, the second formant at 60%. The factor 3
        // only lifts the level, since WriteWav rescales the finished clip.
        c[i] = (r1.Step(src) + 0.6f * r2.Step(src)) * env * 3;
    }
    return c;
}

// Scales the clip so that its loudest sample has the size `peak`, quiet clips up and loud ones
// down. A silent or empty clip is left alone, which avoids a division by zero. Relative levels
// inside a clip survive, but levels between clips do not.
void Normalise(Clip& c, float peak = 0.89f) {
    float m = 0;
    for (float s : c)
        m = std::max(m, std::abs(s));
    if (m > 0)
        for (float& s : c)
            s *= peak / m;
}

// Writes a 44-byte header followed by 16-bit samples. The clip is taken by value because it is
// normalised here, and the caller's copy must keep its level.
bool WriteWav(const std::filesystem::path& path, Clip c) {
    Normalise(c);
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = static_cast<uint32_t>(c.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file, so it is the remaining 36 header
    // bytes plus the data.
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    // Bytes per second, then bytes per sample frame, then bits per sample. The three must agree
    // with each other and with the mono 16-bit layout, so a change of format touches all of them.
    u32(kRate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    // After Normalise the peak is 0.89, or about 29163 of 32767, so the conversion to 16 bits
    // cannot overflow. The cast to unsigned only keeps the bit pattern for u16.
    for (float s : c)
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767))));
    // A stream that failed to open or to write stays in its failed state, so one test at the end
    // covers the steps before it.
    return static_cast<bool>(f);
}

// The 32-bit FNV-1a hash. Shots, words, skin finishes and case icons take their variation from it,
// so changing it would alter the look or sound of nearly all of those outputs. The cast to uint8_t
// makes the result the same whether char is signed or not.
uint32_t Hash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (char ch : s)
        h = (h ^ static_cast<uint8_t>(ch)) * 16777619u;
    return h;
}

// Length and decay are in seconds, cutoff and thump in Hz. The tables fill it by position, so the
// order of the fields matters.
struct ShotStyle {
    float length, decay, cutoff, thump;
};

// Layers three sounds that start together: filtered noise for the body, a falling low tone for the
// thump and a very short bright burst. The name's hash seeds the noise and shifts the style, so
// guns that share a style still differ.
Clip Shot(const std::string& name, ShotStyle s) {
    uint32_t h = Hash(name);
    // Between 0.9 and just under 1.1. A hash ending in 50 gives exactly 1.0 and leaves the style
    // as written; one ending in 0 makes the shot 10% shorter in decay and duller.
    float vary = 0.9f + 0.2f * static_cast<float>(h % 100) / 100.0f;
    Clip c = Burst(s.length, s.decay * vary, s.cutoff * vary, h);
    // For a rifle at vary 1.0 the thump falls from 110 to 44 Hz within 0.12 s. The end pitch does
    // not vary with the name.
    Mix(c, Tone(0.12f, s.thump * vary, s.thump * 0.4f, 0.04f), 0, 0.8f);
    Mix(c, Burst(0.015f, 0.004f, 6000, h + 1), 0, 0.5f);  // the crack
    return c;
}

// Announcer words as vowel sequences (formants of a, e, i, o, u).
Clip Word(const std::string& vowels, float pitch = 105) {
    struct F {
        char v;
        float f1, f2;
    };
    // The first and second formant of each vowel, in Hz, as passed to Vowel. A letter that is not
    // in this table adds no vowel, just the tick and its time slot.
    static const F kFormants[] = {
        {'a', 730, 1090}, {'e', 530, 1840}, {'i', 300, 2200}, {'o', 570, 840}, {'u', 300, 870}};
    Clip c;
    float at = 0;
    for (char v : vowels) {
        for (const F& f : kFormants)
            if (f.v == v) Mix(c, Vowel(0.16f, pitch, f.f1, f.f2), at);
        // A consonant-like tick between syllables.
        Mix(c, Burst(0.03f, 0.01f, 4000, Hash(vowels) + static_cast<uint32_t>(at * 100)), at, 0.3f);
        // Less than the vowel's 0.16 s, so syllables overlap by 20 ms and run together. "eo"
        // starts its vowels at 0 and 0.14 s and ends at 0.30 s.
        at += 0.14f;
    }
    return c;
}

// Builds every effect and announcer word in memory as pairs of file name (without ".wav") and
// samples. Levels are left as they come out of the mixing, since WriteWav normalises each clip.
std::vector<std::pair<std::string, Clip>> MakeSounds() {
    std::vector<std::pair<std::string, Clip>> out;
    // Takes the clip by value, so a named local passed in is copied and a temporary is moved.
    auto add = [&](const std::string& name, Clip c) { out.emplace_back(name, std::move(c)); };
    // Styles are shared by class of gun. Values run length, decay, cutoff, thump: the heavy style
    // is long, dull and low, the pistol style short and bright.
    const ShotStyle rifle{0.45f, 0.09f, 2600, 110}, smg{0.3f, 0.06f, 3200, 140},
        pistol{0.3f, 0.05f, 3600, 170}, heavy{0.7f, 0.16f, 1800, 80},
        shotgun{0.6f, 0.14f, 1500, 70}, lmg{0.4f, 0.08f, 2300, 100};
    // The name does double duty: it forms the file name "shot_<name>" and it seeds the variation
    // in Shot, so renaming a gun also changes its sound.
    const std::pair<const char*, ShotStyle> guns[] = {
        {"ak47", rifle},   {"m4a1", rifle},  {"m4a4", rifle},  {"famas", rifle},
        {"aug", rifle},    {"sg552", rifle}, {"mac10", smg},   {"mp5", smg},
        {"p90", smg},      {"usp", pistol},  {"p228", pistol}, {"fiveseven", pistol},
        {"deagle", heavy}, {"tec9", pistol}, {"m3", shotgun},  {"xm1014", shotgun},
        {"m249", lmg},     {"sg550", heavy}, {"awp", heavy}};
    for (const auto& [name, style] : guns)
        add(std::string("shot_") + name, Shot(name, style));

    // The fourth argument of these Burst calls is the noise seed. The fixed numbers differ from
    // effect to effect, so two effects do not share the same noise, and they make every run
    // produce the same samples.
    Clip clipOut = Burst(0.2f, 0.01f, 5000, 11);
    Mix(clipOut, Tone(0.2f, 2100, 2000, 0.05f), 0.01f, 0.3f);
    add("clip_out", clipOut);
    Clip clipIn = Burst(0.25f, 0.015f, 3500, 12);
    Mix(clipIn, Burst(0.1f, 0.02f, 900, 13), 0.05f, 0.8f);
    add("clip_in", clipIn);
    Clip pull = Burst(0.12f, 0.05f, 2500, 14, 0.05f);
    // Starts at 0.14 s although the first burst ends at 0.12 s. Mix fills the 20 ms between with
    // silence, so the two parts are heard separately.
    Mix(pull, Burst(0.05f, 0.008f, 6000, 15), 0.14f);
    add("clip_pull", pull);
    Clip deploy = Burst(0.3f, 0.1f, 1200, 16, 0.08f);
    Mix(deploy, Burst(0.04f, 0.006f, 6000, 17), 0.25f);
    add("deploy", deploy);
    add("knife_slash", Burst(0.3f, 0.08f, 7000, 18, 0.1f));
    add("throw", Burst(0.35f, 0.1f, 2000, 19, 0.12f));
    // Starts empty and grows with each Mix: beeps of 0.08 s at 0, 0.12 and 0.24 s, then a click at
    // 0.4 s. The decay of 1 s is long against a beep, so the beeps stay almost level.
    Clip plant;
    for (int i = 0; i < 3; ++i)
        Mix(plant, Tone(0.08f, 1500, 1500, 1), 0.12f * static_cast<float>(i), 0.5f);
    Mix(plant, Burst(0.05f, 0.01f, 5000, 20), 0.4f);
    add("bomb_plant", plant);
    add("bomb_beep", Tone(0.12f, 1400, 1400, 1));
    // Three falling beeps of 1400, 1100 and 800 Hz. They start 0.13 s apart and last 0.1 s, which
    // leaves a short gap between them.
    Clip defused;
    for (int i = 0; i < 3; ++i)
        Mix(defused,
            Tone(0.1f, 1400 - 300 * static_cast<float>(i), 1400 - 300 * static_cast<float>(i), 1),
            0.13f * static_cast<float>(i), 0.6f);
    add("bomb_defuse", defused);
    Clip boom = Burst(1.8f, 0.45f, 600, 21, 0.005f);
    // A gain above 1 makes the low rumble dominate the noise. It cannot clip, because the whole
    // clip is scaled down when written.
    Mix(boom, Tone(1.2f, 60, 30, 0.4f), 0, 1.2f);
    add("explosion", boom);
    Clip bang = Burst(0.4f, 0.08f, 5000, 22);
    Mix(bang, Tone(1.5f, 3000, 2950, 0.6f), 0.02f, 0.25f);
    add("flashbang", bang);
    // Four footsteps that differ in seed and in cutoff, 290, 330, 370 and 410 Hz, so that playing
    // them in turn does not sound like one repeated sample.
    for (int i = 1; i <= 4; ++i)
        add("step" + std::to_string(i),
            Burst(0.12f, 0.025f, 250 + 40 * static_cast<float>(i), 30 + static_cast<uint32_t>(i)));
    for (int i = 1; i <= 2; ++i) {
        // A second, higher tone at about twice the pitch gives the metallic ring. The two rungs
        // start at 680 and 740 Hz and both settle at 600.
        Clip rung = Tone(0.25f, 620 + 60 * static_cast<float>(i), 600, 0.06f);
        Mix(rung, Tone(0.25f, 1270, 1250, 0.04f), 0, 0.5f);
        add("ladder" + std::to_string(i), rung);
    }
    Clip hit = Burst(0.15f, 0.03f, 700, 40);
    Mix(hit, Tone(0.05f, 2500, 2000, 0.01f), 0, 0.4f);
    add("hit", hit);
    add("death", Tone(0.6f, 300, 90, 0.25f));

    Clip click = Burst(0.01f, 0.002f, 8000, 50);
    Mix(click, Tone(0.04f, 2000, 2000, 0.01f), 0, 0.6f);
    add("ui_click", click);
    Clip coin = Tone(0.1f, 1300, 1300, 0.05f);
    Mix(coin, Tone(0.3f, 2000, 2000, 0.1f), 0.08f);
    add("ui_buy", coin);
    Clip reward;
    // The notes C, E, G and C an octave up, in Hz. Each starts 0.1 s after the one before but
    // lasts 0.35 s, so they pile up into a chord.
    const float notes[] = {523, 659, 784, 1047};
    for (int i = 0; i < 4; ++i)
        Mix(reward, Tone(0.35f, notes[i], notes[i], 0.15f), 0.1f * static_cast<float>(i));
    add("reward", reward);
    add("game_scroll", Tone(0.03f, 3000, 2500, 0.008f));
    // The lambda is called on the spot, so add receives the finished clip, not a function.
    add("cash_register", [] {
        Clip c = Tone(0.4f, 1800, 1800, 0.12f);
        Mix(c, Tone(0.4f, 2700, 2700, 0.1f), 0.05f, 0.7f);
        Mix(c, Burst(0.08f, 0.02f, 3000, 51), 0);
        return c;
    }());
    const char* tiers[] = {"common", "uncommon", "rare", "epic", "legendary", "mythic"};
    for (int t = 0; t < 6; ++t) {
        // Each tier adds a brighter note to the chord and lasts longer.
        Clip chord;
        // "common" plays the first note alone for 0.5 s. "mythic" plays all six, each 1.25 s long
        // and entering 0.05 s after the last, for 1.5 s in total. A further tier needs a name, a
        // note and a higher loop limit.
        const float base[] = {392, 494, 587, 784, 988, 1175};
        for (int k = 0; k <= t; ++k)
            Mix(chord,
                Tone(0.5f + 0.15f * static_cast<float>(t), base[k], base[k],
                     0.3f + 0.1f * static_cast<float>(t)),
                0.05f * static_cast<float>(k), 0.5f);
        add(std::string("rarity_") + tiers[t], chord);
    }

    // The second string is what Word speaks, one syllable for each letter. "iiie" starts its last
    // vowel at 0.42 s and so lasts 0.58 s.
    const std::pair<const char*, const char*> words[] = {
        {"headshot", "eo"},        {"killing_spree", "iiie"}, {"double_kill", "aeii"},
        {"hattrick", "ai"},        {"unstoppable", "aoae"},   {"monster_kill", "oei"},
        {"mega_kill", "eai"},      {"ultra_kill", "uai"},     {"godlike", "oai"},
        {"counter_win", "aueoii"}, {"terorist_win", "eoii"},  {"bomb_planted", "oaia"},
        {"bomb_defused", "oiu"},   {"round_draw", "auo"}};
    for (const auto& [name, vowels] : words)
        add(std::string("say_") + name, Word(vowels));
    return out;
}

// ---------------------------------------------------------------- drawing

struct Rgba {
    // Components run from 0 to 1 and the colour is not multiplied by alpha. Blend and WritePng
    // both count on that.
    float r, g, b, a;
};

// Drawn at kSuper times the size, then box-filtered down, for smooth edges.
class Canvas {
public:
    // Gives 16 samples per finished pixel. Memory grows with its square: the 512 x 512 scope holds
    // 2048 x 2048 samples of 16 bytes, or 64 MiB. Coverage for Stamp must be rasterised at this
    // same factor.
    static constexpr int kSuper = 4;
    Canvas(int w, int h)
        : w_(w), h_(h), px_(static_cast<size_t>(w * kSuper * h * kSuper), {0, 0, 0, 0}) {}

    // Shapes take picture coordinates (0..w, 0..h, y down).
    void Fill(const std::function<bool(float, float)>& inside, Rgba c) {
        // Tests every sample of the canvas whatever the size of the shape, so parts of a shape
        // beyond the edge are simply not drawn.
        for (int y = 0; y < h_ * kSuper; ++y)
            for (int x = 0; x < w_ * kSuper; ++x) {
                // The centre of the sample in picture coordinates: sample 0 lies at 0.125, sample
                // 1 at 0.375.
                float fx = (static_cast<float>(x) + 0.5f) / kSuper,
                      fy = (static_cast<float>(y) + 0.5f) / kSuper;
                // The test is all or nothing for a sample. Soft edges appear only when WritePng
                // averages the 16 samples of a pixel.
                if (inside(fx, fy)) Blend(px_[static_cast<size_t>(y * w_ * kSuper + x)], c);
            }
    }
    void Rect(float x, float y, float w, float h, Rgba c, float round = 0) {
        Fill(
            [=](float px, float py) {
                // The distance by which the point lies beyond the inner core, the rectangle shrunk
                // by `round` on each side. It is zero except near an edge, and both parts are
                // above zero only in a corner.
                float dx = std::max({x + round - px, 0.0f, px - (x + w - round)});
                float dy = std::max({y + round - py, 0.0f, py - (y + h - round)});
                // The bounds test does the straight edges and the distance test cuts the corners.
                // With round 12, a point 2 in from both edges has dx = dy = 10, and 200 is more
                // than 144, so it stays empty. With round 0 this is a plain rectangle.
                return px >= x && px <= x + w && py >= y && py <= y + h &&
                       dx * dx + dy * dy <= round * round;
            },
            c);
    }
    void Circle(float cx, float cy, float r, Rgba c, float inner = 0) {
        Fill(
            [=](float px, float py) {
                float d = (px - cx) * (px - cx) + (py - cy) * (py - cy);
                // Compares squares, which saves a square root. An `inner` above zero leaves a hole
                // and turns the disc into a ring, as Circle(64, 64, 60, c, 56) does with a rim 4
                // wide.
                return d <= r * r && d >= inner * inner;
            },
            c);
    }
    void Line(float x0, float y0, float x1, float y1, float width, Rgba c) {
        Fill(
            [=](float px, float py) {
                float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
                // The position along the line of the point nearest to the sample. Clamping it to
                // 0..1 gives the line round ends, and a line of zero length becomes a dot instead
                // of a division by zero.
                float t =
                    len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0f, 1.0f) : 0;
                float qx = x0 + t * dx - px, qy = y0 + t * dy - py;
                // The distance is compared with half the width, squared, hence the division by 4.
                return qx * qx + qy * qy <= width * width / 4;
            },
            c);
    }
    void Polygon(const std::vector<std::pair<float, float>>& pts, Rgba c) {
        Fill(
            [&](float px, float py) {
                // The even-odd rule: a ray from the point to the right flips `in` at each edge it
                // crosses, so an odd count means inside. This works for concave outlines such as
                // the star and for either winding direction.
                bool in = false;
                // j trails i by one and starts at the last point, which closes the outline without
                // repeating the first point.
                for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    auto [xi, yi] = pts[i];
                    auto [xj, yj] = pts[j];
                    // The first half lets through only edges that cross the point's height. It
                    // also keeps horizontal edges out of the division, where yj - yi would be
                    // zero.
                    if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
                        in = !in;
                }
                return in;
            },
            c);
    }

    // Repaints what is already drawn (alpha kept): `paint` gets the point and the old colour.
    void Paint(const std::function<Rgba(float, float, Rgba)>& paint) {
        for (int y = 0; y < h_ * kSuper; ++y)
            for (int x = 0; x < w_ * kSuper; ++x) {
                Rgba& p = px_[static_cast<size_t>(y * w_ * kSuper + x)];
                // Untouched samples stay transparent, so the silhouette keeps its shape. Something
                // must have been drawn before Paint has an effect.
                if (p.a <= 0) continue;
                Rgba n = paint((static_cast<float>(x) + 0.5f) / kSuper,
                               (static_cast<float>(y) + 0.5f) / kSuper, p);
                p = {n.r, n.g, n.b, p.a};
            }
    }
    // Lays coverage drawn at kSuper times the picture's scale in colour `c`, its top-left
    // corner at (x, y) in picture coordinates.
    void Stamp(const assetgen::Coverage& cover, float x, float y, Rgba c) {
        // The position is rounded to the sample grid, a quarter of a picture pixel, because one
        // coverage value covers exactly one sample.
        const int ox = static_cast<int>(std::lround(x * kSuper));
        const int oy = static_cast<int>(std::lround(y * kSuper));
        for (int cy = 0; cy < cover.height; ++cy)
            for (int cx = 0; cx < cover.width; ++cx) {
                int px = ox + cx, py = oy + cy;
                float a = cover.alpha[static_cast<size_t>(cy * cover.width + cx)] / 255.0f * c.a;
                // Skips empty coverage and clips at all four edges, so text that is wider than the
                // picture is cut off instead of wrapping into the next row.
                if (a <= 0 || px < 0 || py < 0 || px >= w_ * kSuper || py >= h_ * kSuper) continue;
                Blend(px_[static_cast<size_t>(py * w_ * kSuper + px)], {c.r, c.g, c.b, a});
            }
    }
    // Lays another canvas of the same size over this one.
    void Over(const Canvas& top) {
        // The samples are matched by index, which only lines up for equal sizes. Otherwise the
        // call does nothing.
        if (top.w_ != w_ || top.h_ != h_) return;
        for (size_t i = 0; i < px_.size(); ++i)
            Blend(px_[i], top.px_[i]);
    }

    bool WritePng(const std::filesystem::path& path) const {
        std::vector<uint8_t> out(static_cast<size_t>(w_ * h_ * 4));
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                // Colours are summed weighted by alpha and divided by the summed alpha afterwards,
                // so transparent samples, which are stored as black, do not darken the edges. A
                // pixel with 4 of its 16 samples opaque white comes out as white with alpha 64,
                // not as grey.
                float acc[4] = {0, 0, 0, 0};
                for (int sy = 0; sy < kSuper; ++sy)
                    for (int sx = 0; sx < kSuper; ++sx) {
                        const Rgba& p = px_[static_cast<size_t>((y * kSuper + sy) * w_ * kSuper +
                                                                x * kSuper + sx)];
                        acc[0] += p.r * p.a;
                        acc[1] += p.g * p.a;
                        acc[2] += p.b * p.a;
                        acc[3] += p.a;
                    }
                float a = acc[3] / (kSuper * kSuper);
                for (int k = 0; k < 3; ++k) {
                    // A pixel without any coverage has no colour to recover and is written as
                    // transparent black.
                    float v = acc[3] > 0 ? acc[k] / acc[3] : 0;
                    out[static_cast<size_t>((y * w_ + x) * 4 + k)] =
                        static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
                }
                out[static_cast<size_t>((y * w_ + x) * 4 + 3)] =
                    static_cast<uint8_t>(std::lround(a * 255));
            }
        // The last argument is the length of a row in bytes. stb returns 0 on failure, which
        // becomes false here.
        return stbi_write_png(path.string().c_str(), w_, h_, 4, out.data(), w_ * 4) != 0;
    }

private:
    // Lays `s` over `d` with colours that are not premultiplied, so the weighted sum has to be
    // divided by the new alpha. White at 0.8 over a disc of alpha 0.55 gives alpha 0.8 + 0.55 *
    // 0.2 = 0.91.
    static void Blend(Rgba& d, Rgba s) {
        float a = s.a + d.a * (1 - s.a);
        // Both sides are fully transparent. Returning here avoids dividing by zero.
        if (a <= 0) return;
        d = {(s.r * s.a + d.r * d.a * (1 - s.a)) / a, (s.g * s.a + d.g * d.a * (1 - s.a)) / a,
             (s.b * s.a + d.b * d.a * (1 - s.a)) / a, a};
    }
    int w_, h_;
    std::vector<Rgba> px_;
};

const Rgba kMetal{0.78f, 0.8f, 0.82f, 1}, kDark{0.18f, 0.19f, 0.21f, 1},
    kWood{0.6f, 0.4f, 0.22f, 1}, kWhite{1, 1, 1, 1}, kRed{0.86f, 0.2f, 0.16f, 1},
    kBlue{0.2f, 0.42f, 0.85f, 1}, kOrange{0.95f, 0.55f, 0.12f, 1}, kGreen{0.3f, 0.7f, 0.3f, 1},
    kGold{0.96f, 0.78f, 0.2f, 1};

// The proportions that tell one gun from another; DrawGun supplies everything else. Barrel and
// stock are shares of the picture's width. The tables fill the fields by position, so the three
// lengths and flags that look alike must stay in this order.
struct GunShape {
    float barrel;  // barrel length, share of the width
    float stock;   // 0 none
    bool scope;
    bool curvedMag;
    bool pump;
    bool wood;
};

// A side view of a gun, facing right, on a 150 x 75 picture.
void DrawGun(Canvas& c, const GunShape& g) {
    const float W = 150, H = 75;
    Rgba body = g.wood ? kWood : kMetal;
    // The receiver, 48 x 15 at (45, 24), anchors the drawing: the other parts are placed from its
    // edges, so moving it moves the whole gun.
    float rx = W * 0.3f, ry = H * 0.32f, rw = W * 0.32f, rh = H * 0.2f;
    c.Rect(rx, ry, rw, rh, kMetal, 2);                            // receiver
    c.Rect(rx + rw, ry + 3, W * g.barrel, rh * 0.35f, kDark, 1);  // barrel
    // A stock of 0 is left out. A stock of 0.2 reaches 30 to the left of the receiver, to x = 15.
    if (g.stock > 0)
        c.Polygon({{rx, ry + 2},
                   {rx - W * g.stock, ry + 4},
                   {rx - W * g.stock, ry + rh + 10},
                   {rx, ry + rh}},
                  body);
    c.Polygon({{rx + rw * 0.25f, ry + rh},
               {rx + rw * 0.42f, ry + rh},
               {rx + rw * 0.32f, ry + rh + 20},
               {rx + rw * 0.12f, ry + rh + 19}},
              kDark);  // grip
    // The magazine is drawn either way, slanted or straight; the flag only picks its shape.
    if (g.curvedMag)
        c.Polygon({{rx + rw * 0.55f, ry + rh},
                   {rx + rw * 0.75f, ry + rh},
                   {rx + rw * 0.9f, ry + rh + 22},
                   {rx + rw * 0.68f, ry + rh + 24}},
                  kDark);
    else
        c.Rect(rx + rw * 0.55f, ry + rh, rw * 0.18f, 20, kDark, 1);
    if (g.scope) {
        c.Rect(rx + rw * 0.15f, ry - 11, rw * 0.7f, 8, kDark, 4);
        c.Rect(rx + rw * 0.4f, ry - 4, 4, 5, kDark);
    }
    // Sits under the barrel and covers 45% of its length. It takes the body colour, so it is
    // wooden for the m3 and metal for the xm1014.
    if (g.pump) c.Rect(rx + rw + 4, ry + rh * 0.35f + 3, W * g.barrel * 0.45f, 6, body, 2);
}

// Only the length of the slide varies, from the left end at x = 45. Grip and trigger guard stay
// put, so a factor of 1.15 adds 9 at the muzzle.
void DrawPistol(Canvas& c, float slide) {
    c.Rect(45, 22, 60 * slide, 14, kMetal, 2);
    c.Polygon({{52, 36}, {70, 36}, {64, 64}, {46, 62}}, kDark);
    c.Rect(70, 36, 12, 8, kDark, 3);
}

void DrawKnife(Canvas& c) {
    c.Polygon({{60, 34}, {132, 30}, {142, 36}, {60, 44}}, kMetal);
    c.Rect(18, 33, 42, 12, kDark, 4);
    c.Rect(56, 29, 5, 20, kDark, 1);
}

// All parts are placed as fractions of `s` around the centre, which lets the weapon card, the HUD
// icon and the touch button share one drawing at sizes 56, 48 and 60.
void DrawGrenade(Canvas& c, float cx, float cy, float s, Rgba body) {
    c.Circle(cx, cy + s * 0.1f, s * 0.42f, body);
    c.Rect(cx - s * 0.14f, cy - s * 0.45f, s * 0.28f, s * 0.2f, kDark, 2);
    c.Line(cx + s * 0.1f, cy - s * 0.4f, cx + s * 0.45f, cy - s * 0.05f, s * 0.08f, kMetal);
}

// Laid out in fractions of the given box, so that the weapon card, HUD icon and button can share
// it.
void DrawBomb(Canvas& c, float x, float y, float w, float h) {
    c.Rect(x, y, w, h, Rgba{0.45f, 0.38f, 0.25f, 1}, 3);
    c.Rect(x + w * 0.1f, y + h * 0.15f, w * 0.45f, h * 0.35f, kDark, 2);
    c.Circle(x + w * 0.75f, y + h * 0.32f, h * 0.12f, kRed);
    c.Line(x + w * 0.1f, y + h * 0.75f, x + w * 0.9f, y + h * 0.75f, h * 0.06f, kRed);
    c.Line(x + w * 0.1f, y + h * 0.88f, x + w * 0.9f, y + h * 0.88f, h * 0.06f, kBlue);
}

// A picture described but not yet drawn. main makes a Canvas of w x h and then calls `draw`, which
// happens after the function that built it has returned, so `draw` has to own everything it uses.
struct Picture {
    std::string name;
    int w, h;
    std::function<void(Canvas&)> draw;
};

std::vector<Picture> MakePictures() {
    std::vector<Picture> out;
    // The shape is captured by value because the parameter is gone by the time the picture is
    // drawn.
    auto gun = [&](const std::string& name, GunShape s) {
        out.push_back({"weapon_" + name, 150, 75, [s](Canvas& c) { DrawGun(c, s); }});
    };
    gun("ak47", {0.3f, 0.2f, false, true, false, true});
    gun("m4a1", {0.33f, 0.2f, false, false, false, false});
    gun("m4a4", {0.3f, 0.2f, false, false, false, false});
    gun("famas", {0.22f, 0.22f, false, false, false, false});
    gun("aug", {0.22f, 0.18f, true, false, false, false});
    gun("sg552", {0.2f, 0.2f, true, true, false, false});
    gun("mac10", {0.08f, 0, false, false, false, false});
    gun("mp5", {0.14f, 0.14f, false, true, false, false});
    gun("p90", {0.1f, 0.2f, true, false, false, false});
    gun("m3", {0.36f, 0.22f, false, false, true, true});
    gun("xm1014", {0.34f, 0.22f, false, false, true, false});
    gun("m249", {0.34f, 0.2f, false, false, false, false});
    gun("sg550", {0.33f, 0.22f, true, false, false, false});
    gun("awp", {0.4f, 0.24f, true, false, false, false});
    const std::pair<const char*, float> pistols[] = {
        {"usp", 1.0f}, {"p228", 0.9f}, {"fiveseven", 0.95f}, {"deagle", 1.15f}, {"tec9", 1.05f}};
    // The capture below makes its own copy of `slide`: a structured binding could not be captured
    // directly before C++20, and the drawing runs after the loop has ended.
    for (const auto& [name, slide] : pistols)
        out.push_back({std::string("weapon_") + name, 150, 75,
                       [slide = slide](Canvas& c) { DrawPistol(c, slide); }});
    out.push_back({"weapon_knife", 150, 75, DrawKnife});
    out.push_back(
        {"weapon_grenade", 150, 75, [](Canvas& c) { DrawGrenade(c, 75, 40, 56, kGreen); }});
    out.push_back({"weapon_flashbang", 150, 75, [](Canvas& c) {
                       c.Rect(55, 18, 40, 50, Rgba{0.85f, 0.87f, 0.9f, 1}, 6);
                       c.Rect(62, 10, 26, 10, kDark, 2);
                   }});
    out.push_back({"weapon_c4", 150, 75, [](Canvas& c) { DrawBomb(c, 35, 16, 80, 46); }});

    // Kill-feed marks.
    out.push_back({"icon_headshot", 32, 32, [](Canvas& c) {
                       // Shapes cover what was drawn before them, so the order counts: the white
                       // disc, then the red cross, then the ring from 11 to 13 on top.
                       c.Circle(16, 16, 10, kWhite);
                       c.Line(16, 1, 16, 31, 2.5f, kRed);
                       c.Line(1, 16, 31, 16, 2.5f, kRed);
                       c.Circle(16, 16, 13, kRed, 11);
                   }});
    out.push_back({"icon_sk", 32, 32, [](Canvas& c) {
                       c.Circle(16, 13, 11, kWhite);
                       c.Rect(10, 20, 12, 9, kWhite, 2);
                       c.Circle(12, 13, 3, kDark);
                       c.Circle(20, 13, 3, kDark);
                   }});

    // HUD icons, 64 x 64, white on transparent so the HUD can tint them.
    out.push_back({"hud_health", 64, 64, [](Canvas& c) {
                       c.Rect(24, 8, 16, 48, kWhite, 3);
                       c.Rect(8, 24, 48, 16, kWhite, 3);
                   }});
    out.push_back(
        {"hud_shield", 64, 64, [](Canvas& c) {
             c.Polygon({{32, 4}, {58, 14}, {54, 40}, {32, 60}, {10, 40}, {6, 14}}, kWhite);
         }});
    out.push_back({"hud_cash", 64, 64, [](Canvas& c) {
                       c.Circle(32, 32, 26, kWhite);
                       // Drawing with a translucent black does not cut a hole. It darkens the
                       // opaque white beneath to 65% grey, and the bar is then laid over it.
                       c.Circle(32, 32, 18, Rgba{0, 0, 0, 0.35f});
                       c.Rect(29, 16, 6, 32, kWhite, 2);
                   }});
    out.push_back({"hud_bomb", 64, 64, [](Canvas& c) { DrawBomb(c, 6, 14, 52, 36); }});
    out.push_back({"hud_defuse", 64, 64, [](Canvas& c) {
                       c.Line(14, 54, 40, 16, 7, kWhite);
                       c.Line(50, 54, 24, 16, 7, kWhite);
                       c.Circle(32, 30, 5, kRed);
                   }});
    out.push_back(
        {"hud_grenade_spot", 64, 64, [](Canvas& c) { DrawGrenade(c, 32, 34, 48, kWhite); }});
    out.push_back({"crosshair", 64, 64, [](Canvas& c) {
                       // Spelling out the type of the first element lets the compiler deduce the
                       // list's type for the plain braces after it. The four strokes leave a gap
                       // from 24 to 40 around the centre.
                       for (auto [x0, y0, x1, y1] : {std::array<float, 4>{32, 4, 32, 24},
                                                     {32, 40, 32, 60},
                                                     {4, 32, 24, 32},
                                                     {40, 32, 60, 32}})
                           c.Line(x0, y0, x1, y1, 3, kWhite);
                   }});

    // Touch buttons, 128 x 128: a translucent disc with a white glyph.
    auto button = [&](const std::string& name, std::function<void(Canvas&)> glyph) {
        // Holds a copy of the glyph function for the later drawing. The glyph comes last, so it
        // lies on top of the disc and its rim.
        out.push_back({"button_" + name, 128, 128, [glyph](Canvas& c) {
                           c.Circle(64, 64, 60, Rgba{0.1f, 0.1f, 0.12f, 0.55f});
                           c.Circle(64, 64, 60, Rgba{1, 1, 1, 0.8f}, 56);
                           glyph(c);
                       }});
    };
    button("fire", [](Canvas& c) {
        c.Circle(64, 64, 26, kWhite, 21);
        c.Line(64, 28, 64, 100, 5, kWhite);
        c.Line(28, 64, 100, 64, 5, kWhite);
    });
    button("jump", [](Canvas& c) {
        c.Polygon({{64, 30}, {94, 66}, {76, 66}, {76, 96}, {52, 96}, {52, 66}, {34, 66}}, kWhite);
    });
    button("crouch", [](Canvas& c) {
        c.Polygon({{64, 98}, {94, 62}, {76, 62}, {76, 32}, {52, 32}, {52, 62}, {34, 62}}, kWhite);
    });
    button("reload", [](Canvas& c) {
        // Three quarters of a ring with an arrow head where it opens.
        c.Fill(
            [](float x, float y) {
                // A ring from radius 23 to 30 without the quadrant where dx > 0 and dy < 0. As y
                // points down, that is the upper right.
                float dx = x - 64, dy = y - 64, d = dx * dx + dy * dy;
                return d <= 30 * 30 && d >= 23 * 23 && !(dx > 0 && dy < 0);
            },
            kWhite);
        // The arrow head sits at the upper end of the arc, which crosses x = 64 at a height of 34
        // to 41, and points right into the open quarter.
        c.Polygon({{64, 22}, {84, 34}, {64, 46}}, kWhite);
    });
    button("aim", [](Canvas& c) {
        c.Circle(64, 64, 32, kWhite, 27);
        c.Circle(64, 64, 5, kRed);
    });
    button("grenade", [](Canvas& c) { DrawGrenade(c, 64, 66, 60, kWhite); });
    button("flash", [](Canvas& c) {
        c.Rect(48, 38, 32, 52, kWhite, 6);
        c.Rect(54, 30, 20, 10, kWhite, 2);
    });
    button("bomb", [](Canvas& c) { DrawBomb(c, 30, 42, 68, 44); });
    button("defuse", [](Canvas& c) {
        c.Line(38, 96, 72, 40, 9, kWhite);
        c.Line(90, 96, 56, 40, 9, kWhite);
    });
    button("buy", [](Canvas& c) {
        c.Polygon({{30, 40}, {100, 40}, {90, 80}, {42, 80}}, kWhite);
        c.Circle(48, 92, 7, kWhite);
        c.Circle(84, 92, 7, kWhite);
    });
    button("pause", [](Canvas& c) {
        c.Rect(44, 36, 14, 56, kWhite, 3);
        c.Rect(70, 36, 14, 56, kWhite, 3);
    });
    button("chat", [](Canvas& c) {
        c.Rect(30, 34, 68, 46, kWhite, 10);
        c.Polygon({{46, 78}, {62, 78}, {44, 96}}, kWhite);
    });
    button("scoreboard", [](Canvas& c) {
        for (int i = 0; i < 4; ++i)
            c.Rect(36, 38 + 14 * static_cast<float>(i), 56, 7, kWhite, 2);
    });
    button("weapon", [](Canvas& c) {
        c.Rect(30, 54, 60, 14, kWhite, 3);
        c.Rect(84, 57, 18, 6, kWhite, 2);
        c.Rect(40, 66, 12, 22, kWhite, 2);
    });
    out.push_back({"stick_base", 256, 256, [](Canvas& c) {
                       c.Circle(128, 128, 124, Rgba{0.1f, 0.1f, 0.12f, 0.35f});
                       c.Circle(128, 128, 124, Rgba{1, 1, 1, 0.7f}, 118);
                   }});
    out.push_back({"stick_knob", 128, 128, [](Canvas& c) {
                       c.Circle(64, 64, 56, Rgba{1, 1, 1, 0.75f});
                       c.Circle(64, 64, 56, Rgba{0.2f, 0.2f, 0.2f, 0.6f}, 52);
                   }});
    out.push_back({"scope_sniper", 512, 512, [](Canvas& c) {
                       c.Fill(
                           [](float x, float y) {
                               // Blackens everything outside a circle of radius 236 and leaves the
                               // inside transparent. The cross lines run from 20 to 492, which is
                               // exactly that circle's width, so they meet its edge.
                               return (x - 256) * (x - 256) + (y - 256) * (y - 256) > 236 * 236;
                           },
                           Rgba{0, 0, 0, 1});
                       c.Line(256, 20, 256, 492, 2, Rgba{0, 0, 0, 1});
                       c.Line(20, 256, 492, 256, 2, Rgba{0, 0, 0, 1});
                   }});

    // Team pictures and round results.
    auto counterEmblem = [](Canvas& c, float cx, float cy, float s) {
        c.Polygon({{cx, cy - s},
                   {cx + s * 0.85f, cy - s * 0.65f},
                   {cx + s * 0.7f, cy + s * 0.4f},
                   {cx, cy + s},
                   {cx - s * 0.7f, cy + s * 0.4f},
                   {cx - s * 0.85f, cy - s * 0.65f}},
                  kBlue);
        // Ten points 36 degrees apart, starting at the top, alternate between an outer radius of
        // 0.5 s and an inner one of 0.22 s. At s = 110 that is 55 and about 24, which makes a
        // five-pointed star.
        std::vector<std::pair<float, float>> star;
        for (int i = 0; i < 10; ++i) {
            float a = -kPi / 2 + static_cast<float>(i) * kPi / 5, r = (i % 2 ? 0.22f : 0.5f) * s;
            star.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
        }
        c.Polygon(star, kWhite);
    };
    auto teroristEmblem = [](Canvas& c, float cx, float cy, float s) {
        c.Circle(cx, cy, s, kOrange);
        c.Circle(cx, cy, s * 0.8f, kRed);
        c.Line(cx - s * 0.55f, cy - s * 0.55f, cx + s * 0.55f, cy + s * 0.55f, s * 0.2f, kDark);
        c.Line(cx + s * 0.55f, cy - s * 0.55f, cx - s * 0.55f, cy + s * 0.55f, s * 0.2f, kDark);
    };
    // Capturing by value copies the emblem function into the picture, since the local one ends
    // with MakePictures.
    out.push_back({"team_counter", 256, 256, [=](Canvas& c) { counterEmblem(c, 128, 128, 110); }});
    out.push_back(
        {"team_terorist", 256, 256, [=](Canvas& c) { teroristEmblem(c, 128, 128, 110); }});
    out.push_back({"win_counter", 512, 128, [=](Canvas& c) {
                       c.Rect(0, 16, 512, 96, Rgba{0.08f, 0.16f, 0.36f, 0.85f}, 12);
                       counterEmblem(c, 256, 64, 54);
                       c.Rect(40, 60, 150, 8, kGold, 4);
                       c.Rect(322, 60, 150, 8, kGold, 4);
                   }});
    out.push_back({"win_terorist", 512, 128, [=](Canvas& c) {
                       c.Rect(0, 16, 512, 96, Rgba{0.36f, 0.1f, 0.06f, 0.85f}, 12);
                       teroristEmblem(c, 256, 64, 50);
                       c.Rect(40, 60, 150, 8, kGold, 4);
                       c.Rect(322, 60, 150, 8, kGold, 4);
                   }});
    // The round and match results: the winner's emblem over its name, on the team's colour.
    auto result = [=](Canvas& c, Rgba panel, const std::string& words, bool counter) {
        // The panel fills the whole 660 x 362 picture, so `result` fits only pictures of that
        // size.
        c.Rect(0, 0, 660, 362, panel, 28);
        c.Rect(60, 18, 540, 8, kGold, 4);
        c.Rect(60, 336, 540, 8, kGold, 4);
        if (counter)
            counterEmblem(c, 330, 140, 100);
        else
            teroristEmblem(c, 330, 140, 96);
        // The letters are rasterised at the canvas's sample scale, 66 * 4 = 264, because Stamp
        // maps one coverage value to one sample.
        assetgen::Coverage text = assetgen::RasteriseWords(words, 66.0f * Canvas::kSuper);
        // Centres the words on x = 330. The width is in samples, so dividing by 2 * 4 gives half
        // of it in picture units: 800 samples are 200 wide and start at 230.
        float left = 330 - static_cast<float>(text.width) / (2 * Canvas::kSuper);
        // The shadow, shifted by 3 each way, must be stamped before the white words so that they
        // cover it.
        c.Stamp(text, left + 3, 252 + 3, Rgba{0, 0, 0, 0.6f});
        c.Stamp(text, left, 252, kWhite);
    };
    out.push_back({"result_counter", 660, 362, [=](Canvas& c) {
                       result(c, Rgba{0.08f, 0.16f, 0.36f, 0.88f}, "COUNTER WINS", true);
                   }});
    out.push_back({"result_terorist", 660, 362, [=](Canvas& c) {
                       result(c, Rgba{0.36f, 0.1f, 0.06f, 0.88f}, "TERORIST WINS", false);
                   }});
    out.push_back({"logo", 512, 256, [=](Canvas& c) {
                       counterEmblem(c, 190, 128, 90);
                       teroristEmblem(c, 322, 128, 80);
                   }});
    return out;
}

// ---------------------------------------------------------------- catalogue pictures

// The catalogue names pictures as content paths without the extension: "icons/<name>" for the
// case shop and inventory cards, "textures/<name>" for the skins worn on the weapon models.
bool IsCataloguePicture(const std::string& name) {
    // regex_match needs the whole name to fit, so the result is one lower-case file name directly
    // in one of the two folders. "icons/ak_red" passes; "icons/../x", "Icons/a" and "icons/a.png"
    // do not. main builds the output path from the name, so this rule keeps the files in those
    // folders. The pattern is compiled once and reused.
    static const std::regex pattern("(icons|textures)/[a-z0-9_]{1,64}");
    return std::regex_match(name, pattern);
}

// Hue, saturation and value to an opaque colour. Hue is a fraction of the full circle, not
// degrees.
Rgba Hsv(float h, float s, float v) {
    // Wraps the hue into 0..1, so a caller may add an offset without checking: 1.2 becomes 0.2.
    h = h - std::floor(h);
    // c is the spread between the strongest and weakest channel, x the middle channel and m the
    // amount added to all three. Hue 0.5 with s 0.6 and v 0.85 gives c = x = 0.51 and m = 0.34,
    // which lands in case 3 as (0.34, 0.85, 0.85).
    float c = v * s, x = c * (1 - std::fabs(std::fmod(h * 6, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(h * 6) % 6) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    return {r + m, g + m, b + m, 1};
}

// Straight interpolation: t = 0 gives `a`, t = 1 gives `b`. The result is opaque whatever the
// inputs' alpha.
Rgba Mixed(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// Brightens or darkens while keeping the alpha. Channels are capped at 1, so factors above 1 are
// fine; a negative factor is not caught.
Rgba Scaled(Rgba c, float k) {
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

// A skin's finish, fixed by its name: two colours and a pattern between them.
struct Finish {
    // `main` covers the surface where At returns 0, `second` where it returns 1. `scale` is in
    // picture units and divides the coordinates, so it must not be zero.
    Rgba main, second;
    int pattern;  // 0 stripes, 1 camouflage, 2 bands, 3 checks, 4 plain (the default finish)
    float scale, angle;

    // 0..1: how much of `second` shows at a point.
    float At(float x, float y) const {
        // The point in axes turned by `angle`. The patterns below are written for u and v and so
        // need not know about the rotation.
        float u = x * std::cos(angle) + y * std::sin(angle),
              v = -x * std::sin(angle) + y * std::cos(angle);
        switch (pattern) {
            case 0:
                // `second` takes the first 45% of each period: at scale 4, a stripe 1.8 wide and
                // then 2.2 of the main colour. The absolute value is there because fmod keeps the
                // sign of a negative u.
                return std::fmod(std::fabs(u) / scale, 1.0f) < 0.45f ? 1.0f : 0.0f;
            case 1: {
                // Three waves with different periods and directions add up to uneven patches. The
                // threshold lies above zero, the middle of the sum, so `second` covers less than
                // half of the surface.
                float n = std::sin(u / scale) + std::sin(v / (scale * 0.7f) + 1.3f) +
                          std::sin((u + v) / (scale * 1.6f) + 2.1f);
                return n > 0.6f ? 1.0f : 0.0f;
            }
            case 2:
                // The one pattern that blends smoothly; the others return just 0 or 1.
                return 0.5f + 0.5f * std::sin(u / scale);
            case 3:
                // An odd sum of the cell numbers marks the second colour. floor, unlike a plain
                // cast, keeps the cells equally wide on both sides of zero, where the rotation can
                // take u and v.
                return (static_cast<int>(std::floor(u / scale) + std::floor(v / scale)) & 1) ? 1.0f
                                                                                             : 0.0f;
            default:
                return 0.0f;
        }
    }
    Rgba Colour(float x, float y) const { return Mixed(main, second, At(x, y)); }
};

// Derives a finish from the skin's name alone, so the same name gives the same look on its card
// and its texture, in every run. The low 16 bits set the hue, the next 8 the distance to the
// second hue, and further slices the pattern, scale and angle.
Finish FinishOf(const std::string& skin) {
    uint32_t h = Hash(skin);
    float hue = static_cast<float>(h & 0xFFFF) / 65536.0f;
    // Between 0.12 and 0.52 of the colour circle, so the second hue stays clearly apart from the
    // first.
    float offset = 0.12f + static_cast<float>((h >> 16) & 0xFF) / 255.0f * 0.4f;
    // For a hash of 0x01800000 the hue is 0, the offset about 0.32, the pattern 1, the scale 7 and
    // the angle 0. The remainder by 4 keeps the pattern to 0..3, so a named skin does not get the
    // plain finish. Angles go up to 7 * 0.39 = 2.73 radians.
    return {Hsv(hue, 0.6f, 0.85f), Hsv(hue + offset, 0.7f, 0.45f), static_cast<int>((h >> 24) % 4),
            3.0f + static_cast<float>((h >> 8) % 5), static_cast<float>((h >> 12) % 8) * 0.39f};
}

// The plain finish of a weapon without a skin.
Finish DefaultFinish() {
    // Pattern 4 falls to the default branch of Finish::At, which returns 0, so only the first
    // colour shows. The scale and angle have no effect on it.
    return {kMetal, kDark, 4, 4, 0};
}

// The silhouette of a catalogue weapon, in the factory colours.
void DrawCatalogueWeapon(Canvas& c, const std::string& weapon) {
    // These shapes repeat numbers from MakePictures, so a change to a gun there has to be made
    // here as well. A weapon name that is not listed gets a standard pistol instead of an error.
    if (weapon == "ak47")
        DrawGun(c, {0.3f, 0.2f, false, true, false, true});
    else if (weapon == "m4a1")
        DrawGun(c, {0.33f, 0.2f, false, false, false, false});
    else if (weapon == "awp")
        DrawGun(c, {0.4f, 0.24f, true, false, false, false});
    else if (weapon == "mp5")
        DrawGun(c, {0.14f, 0.14f, false, true, false, false});
    else if (weapon == "shotgun")
        DrawGun(c, {0.36f, 0.22f, false, false, true, true});
    else if (weapon == "deagle")
        DrawPistol(c, 1.15f);
    else if (weapon == "glock")
        DrawPistol(c, 0.9f);
    else if (weapon == "knife")
        DrawKnife(c);
    else
        DrawPistol(c, 1.0f);
}

// A 150 x 75 card: the rarity's colour behind the weapon painted in the skin's finish, the
// metal's light and dark parts kept as shading.
void DrawSkinIcon(Canvas& c, const std::string& weapon, const Finish& finish, Rgba rarity) {
    c.Fill([](float, float) { return true; }, Rgba{0.1f, 0.1f, 0.12f, 1});
    // A triangle in the lower right in the dimmed rarity colour. Its edge climbs from the bottom
    // left corner to y = 41.25 at the right side.
    c.Fill([](float x, float y) { return y > 75 - 0.45f * x * 0.5f; }, Scaled(rarity, 0.45f));
    c.Rect(0, 69, 150, 6, rarity);
    // The weapon gets a canvas of its own because Paint recolours everything already drawn; on `c`
    // it would paint over the background as well. The sizes must match, or Over does nothing.
    Canvas gun(150, 75);
    DrawCatalogueWeapon(gun, weapon);
    gun.Paint([&](float x, float y, Rgba old) {
        // The brightness of the factory colour, with the usual weights for red, green and blue.
        // The light metal gives about 0.80 and a factor of 1.05, the dark parts about 0.19 and a
        // factor of 0.59, so the parts stay distinguishable under one finish.
        float light = 0.3f * old.r + 0.59f * old.g + 0.11f * old.b;
        return Scaled(finish.Colour(x, y), 0.45f + 0.75f * light);
    });
    c.Over(gun);
}

// A 128 x 128 crate in the case's colour, with a band of the best rarity it holds.
void DrawCaseIcon(Canvas& c, Rgba colour, Rgba best, uint32_t seed) {
    c.Rect(14, 34, 100, 80, Scaled(colour, 0.75f), 8);
    c.Rect(10, 26, 108, 24, colour, 6);
    c.Rect(14, 66, 100, 10, best);
    // The seed picks a left edge of 46, 54 or 62. The width shrinks to match, so the right edge
    // stays at 82.
    float latch = 46 + static_cast<float>(seed % 3) * 8;
    c.Rect(latch, 40, 36 - (latch - 46), 22, kDark, 3);
    // Counts through the four corners: i % 2 picks left or right and i / 2 top or bottom, giving x
    // of 22 or 106 and y of 42 or 106.
    for (int i = 0; i < 4; ++i)
        c.Circle(22 + static_cast<float>(i % 2) * 84, 42 + static_cast<float>(i / 2) * 64, 3.5f,
                 kMetal);
}

// A 64 x 64 tile of a finish, for the weapon models.
void DrawTexture(Canvas& c, const Finish& finish) {
    // Paint skips transparent samples, so the tile has to be filled first. The white itself does
    // not show in the result.
    c.Fill([](float, float) { return true; }, kWhite);
    c.Paint([&](float x, float y, Rgba) { return finish.Colour(x, y); });
}

// `name` is the path under the content folder without the extension, folder included, unlike the
// names from MakePictures, which go under pictures/.
struct CataloguePicture {
    std::string name;  // "icons/..." or "textures/..."
    Picture picture;
};

// Every picture the catalogue names; `problems` collects names it refuses.
std::vector<CataloguePicture> MakeCataloguePictures(const nlohmann::json& catalogue,
                                                    std::vector<std::string>& problems) {
    std::vector<CataloguePicture> out;
    std::vector<Rgba> rarities;
    // Missing keys fall back to the defaults given here. A value of the wrong type makes the JSON
    // library throw, and main catches that.
    const nlohmann::json tiers = catalogue.value("rarities", nlohmann::json::array());
    for (const auto& r : tiers) {
        auto col = r.value("color", std::vector<float>{1, 1, 1, 1});
        // Pads a short colour with 1 and cuts a long one, so the three reads below stay in range.
        // The alpha from the file is not used.
        col.resize(4, 1);
        rarities.push_back({col[0], col[1], col[2], 1});
    }
    // A tier outside the table is drawn in white, so a wrong index in the catalogue shows up as an
    // odd colour and does not read out of range.
    auto rarity = [&](int i) {
        return i >= 0 && i < static_cast<int>(rarities.size()) ? rarities[static_cast<size_t>(i)]
                                                               : kWhite;
    };
    auto add = [&](const std::string& name, int w, int h, std::function<void(Canvas&)> draw) {
        // A refused name is reported and skipped while the rest of the catalogue is still drawn.
        if (!IsCataloguePicture(name)) {
            problems.push_back(name);
            return;
        }
        // The first request for a name wins, even if a later one would draw something else.
        // Weapons are added before cases, so a skin that names a weapon's default texture does not
        // replace it.
        for (const auto& p : out)
            if (p.name == name) return;  // a picture named twice is drawn once
        out.push_back({name, {name, w, h, std::move(draw)}});
    };

    // Held by name: items() of a temporary would outlive it.
    const nlohmann::json weapons = catalogue.value("weapons", nlohmann::json::object());
    for (const auto& [weapon, entry] : weapons.items())
        for (const char* key : {"texture", "textureTR"})
            if (entry.contains(key))
                add(entry[key].get<std::string>(), 64, 64,
                    [](Canvas& c) { DrawTexture(c, DefaultFinish()); });

    const nlohmann::json cases = catalogue.value("cases", nlohmann::json::array());
    for (const auto& box : cases) {
        // Starts at tier 0, so a case without skins shows the first rarity's colour on its band.
        int best = 0;
        const nlohmann::json skins = box.value("skins", nlohmann::json::array());
        for (const auto& skin : skins) {
            std::string name = skin.value("name", "");
            std::string weapon = skin.value("weapon", "");
            int tier = skin.value("rarity", 0);
            best = std::max(best, tier);
            // Worked out once and copied into both drawings, which makes the card show the same
            // finish as the texture on the weapon model.
            Finish finish = FinishOf(name);
            Rgba tint = rarity(tier);
            add(skin.value("icon", ""), 150, 75,
                [=](Canvas& c) { DrawSkinIcon(c, weapon, finish, tint); });
            add(skin.value("texture", ""), 64, 64, [=](Canvas& c) { DrawTexture(c, finish); });
        }
        auto col = box.value("color", std::vector<float>{0.6f, 0.6f, 0.6f, 1});
        col.resize(4, 1);
        Rgba colour{col[0], col[1], col[2], 1}, top = rarity(best);
        // The hash of the case's name sets only where the latch sits, so it stays in place between
        // runs.
        uint32_t seed = Hash(box.value("name", ""));
        add(box.value("icon", ""), 128, 128,
            [=](Canvas& c) { DrawCaseIcon(c, colour, top, seed); });
    }
    return out;
}

// Gives the parsed catalogue, or nothing if the file cannot be opened, is not valid JSON or is not
// an object at its top level.
std::optional<nlohmann::json> ReadCatalogue(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    // The last argument turns exceptions off, so malformed text yields a discarded value, tested
    // on the next line.
    auto doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    return doc;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Sitefall asset generator: synthesises the sounds and draws the pictures"};
    std::string out = "content";
    bool soundsOnly = false, picturesOnly = false;
    app.add_option("--out", out, "Content folder to write sounds/ and pictures/ into");
    app.add_flag("--sounds-only", soundsOnly, "Write only the sounds");
    app.add_flag("--pictures-only", picturesOnly, "Write only the pictures");
    // The macro returns from main by itself for --help and for options it cannot parse, before any
    // file is written.
    CLI11_PARSE(app, argc, argv);

    namespace fs = std::filesystem;
    // Each file adds to one of these two. A failure does not stop the run; it is reflected in the
    // final message and the exit code.
    int written = 0, failed = 0;
    if (!picturesOnly) {
        fs::create_directories(fs::path(out) / "sounds");
        // The conditional picks which counter to increment. The parentheses matter, because the ++
        // applies to the chosen variable.
        for (auto& [name, clip] : MakeSounds())
            (WriteWav(fs::path(out) / "sounds" / (name + ".wav"), clip) ? written : failed)++;
        // The music goes through the same WriteWav, so it gets the same rate, format and peak as
        // the effects.
        for (auto& [name, samples] : assetgen::MakeMusic())
            (WriteWav(fs::path(out) / "sounds" / (name + ".wav"), samples) ? written : failed)++;
    }
    if (!soundsOnly) {
        fs::create_directories(fs::path(out) / "pictures");
        for (const auto& p : MakePictures()) {
            // A fresh, transparent canvas for each picture, released at the end of the pass, so
            // only one large sample buffer from this loop is alive at a time.
            Canvas c(p.w, p.h);
            p.draw(c);
            (c.WritePng(fs::path(out) / "pictures" / (p.name + ".png")) ? written : failed)++;
        }
        assetgen::WriteGuiSkinPictures(fs::path(out) / "pictures", written, failed);
        // These pictures arrive at their final size with 8-bit pixels, so they skip Canvas and go
        // straight to the PNG writer.
        for (const auto& p : assetgen::MakeHudPictures()) {
            std::string file = (fs::path(out) / "pictures" / (p.name + ".png")).string();
            (stbi_write_png(file.c_str(), p.width, p.height, 4, p.rgba.data(), p.width * 4)
                 ? written
                 : failed)++;
        }
        // The catalogue's card pictures and skin textures, drawn from the catalogue itself.
        fs::path cataloguePath = fs::path(out) / "catalogue" / "catalogue.json";
        // A catalogue that cannot be read is only mentioned in a message. It does not count as a
        // failure, so the other assets can be generated without one.
        if (auto catalogue = ReadCatalogue(cataloguePath)) {
            std::vector<std::string> refused;
            std::vector<CataloguePicture> pictures;
            try {
                // If this throws, `pictures` stays empty and the whole catalogue counts as one
                // failure. Names refused before that point are already in `refused` and are still
                // reported below.
                pictures = MakeCataloguePictures(*catalogue, refused);
            } catch (const nlohmann::json::exception& e) {
                std::fprintf(stderr, "sitefall_assetgen: %s: %s\n", cataloguePath.string().c_str(),
                             e.what());
                ++failed;
            }
            for (const auto& p : pictures) {
                // The name brings its own folder, so "icons/x" ends up as icons/x.png beside
                // pictures/, not inside it. The folder is created on the next line because nothing
                // earlier has made it.
                fs::path file = fs::path(out) / (p.name + ".png");
                fs::create_directories(file.parent_path());
                Canvas c(p.picture.w, p.picture.h);
                p.picture.draw(c);
                (c.WritePng(file) ? written : failed)++;
            }
            for (const auto& name : refused) {
                std::fprintf(stderr, "sitefall_assetgen: refused the catalogue picture name '%s'\n",
                             name.c_str());
                ++failed;
            }
        } else {
            std::fprintf(
                stderr,
                "sitefall_assetgen: no readable catalogue at %s; its pictures are left out\n",
                cataloguePath.string().c_str());
        }
    }
    std::printf("sitefall_assetgen: wrote %d files to %s%s\n", written, out.c_str(),
                failed ? ", some failed" : "");
    // A non-zero exit code lets a build script notice that at least one file or catalogue name
    // failed.
    return failed ? 1 : 0;
}
