// An authored easing curve: keys of (time, value, incoming and outgoing slope) joined by cubic
// Hermite pieces. Before the first key and after the last the curve holds the end values.
#pragma once

#include <vector>

namespace sf {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class EasingCurve {
public:
    EasingCurve() = default;
    // Keys are kept sorted by time.
    explicit EasingCurve(std::vector<CurveKey> keys);

    // From (t0, v0) to (t1, v1), flat at both ends.
    static EasingCurve EaseInOut(float t0, float v0, float t1, float v1);
    // Starts at `startSlope` (in value per time) and comes to rest at (1, 1): a fast start that
    // slows to a stop.
    static EasingCurve EaseOut(float startSlope);
    static EasingCurve Linear(float t0, float v0, float t1, float v1);

    const std::vector<CurveKey>& keys() const { return keys_; }
    // An empty curve gives 0.
    float Evaluate(float time) const;

private:
    std::vector<CurveKey> keys_;
};

}  // namespace sf
