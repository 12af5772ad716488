// Random numbers with the game's range rules (see Random.h).
#include "platform/engine/Random.h"

namespace sf {

float Random::value() {
    // 24 random bits mapped onto [0, 1] with both ends reachable.
    uint64_t bits = engine_() >> 40;
    // The divisor is 16777215, the largest 24-bit value, which a float holds exactly, so the top
    // draw gives 1 and not a value just below it.
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened to 64 bits before subtracting, because the distance between two ints can exceed an
    // int: -2147483648 to 2147483647 spans 4294967295.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // The distribution includes both its ends, hence span - 1: Range(0, 3) draws 0, 1 or 2.
    std::uniform_int_distribution<uint64_t> dist(0, span - 1);
    return static_cast<int>(min + static_cast<int64_t>(dist(engine_)));
}

// Draws from the enclosing cube and retries outside the sphere, which keeps the points evenly
// spread; about half the draws are accepted.
Vec3 Random::insideUnitSphere() {
    for (;;) {
        Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

// Points within 0.01 of the centre are redrawn, since a near-zero vector gives no dependable
// direction to normalize.
Vec3 Random::onUnitSphere() {
    for (;;) {
        Vec3 p = insideUnitSphere();
        if (p.sqrMagnitude() > 1e-4f) return p.normalized();
    }
}

}  // namespace sf
