// The menu music playlist and the menu's ambient loops, synthesised note by note: three short
// tracks in different keys and tempos that each loop seamlessly, the desert wind and a car
// idling. Deterministic, 22 050 Hz mono samples, not yet brought to their final level.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace assetgen {

constexpr int kMusicRate = 22050;

struct NamedSamples {
    std::string name;  // the file name under sounds/, without ".wav"
    std::vector<float> samples;
};

std::vector<NamedSamples> MakeMusic();

}  // namespace assetgen
