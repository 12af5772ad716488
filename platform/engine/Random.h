// A seedable random source, one per context. Float ranges include both ends; whole-number
// ranges exclude their upper end; an empty or reversed whole-number range returns its minimum.
#pragma once

#include <cstdint>
#include <random>

#include "platform/engine/Math.h"

namespace sf {

class Random {
public:
    explicit Random(uint64_t seed = 0x5173FA11u) : engine_(seed) {}

    void Seed(uint64_t seed) { engine_.seed(seed); }
    // A float in [min, max].
    float Range(float min, float max);
    // A whole number in [min, max); min when max <= min.
    int Range(int min, int max);
    // A float in [0, 1].
    float value();
    Vec3 insideUnitSphere();
    Vec2 insideUnitCircle();
    Vec3 onUnitSphere();

private:
    std::mt19937_64 engine_;
};

}  // namespace sf
