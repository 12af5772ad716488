// The easing-curve evaluator: Hermite pieces through the keys, held flat outside them.
#include <gtest/gtest.h>

#include "platform/engine/EasingCurve.h"

namespace sf {
namespace {

// Evaluates each curve of a table at one time and compares the result with a value worked out by
// hand, to within 1e-4.
TEST(EasingCurve, EvaluatesThroughItsKeysAndHoldsTheEnds) {
    struct Row {
        const char* what;
        EasingCurve curve;
        float time, value;
    };
    // The ease-in-out value at 0.1 is 3 * 0.01 - 2 * 0.001 = 0.028. The unordered keys give 2 at
    // time 0, the value of the key listed second, so the curve sorts them by time.
    const Row rows[] = {
        {"ease-out start", EasingCurve::EaseOut(3), 0, 0},
        {"ease-out middle: 1 - (1 - t)^3", EasingCurve::EaseOut(3), 0.5f, 0.875f},
        {"ease-out end", EasingCurve::EaseOut(3), 1, 1},
        {"held after the last key", EasingCurve::EaseOut(3), 7, 1},
        {"held before the first key", EasingCurve::EaseOut(3), -2, 0},
        {"linear", EasingCurve::Linear(0, 0, 2, 1), 0.5f, 0.25f},
        {"ease-in-out is symmetric", EasingCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease-in-out starts slowly", EasingCurve::EaseInOut(0, 0, 1, 1), 0.1f, 0.028f},
        {"keys given out of order", EasingCurve({{1, 4, 0, 0}, {0, 2, 0, 0}}), 0, 2},
        {"empty", EasingCurve(), 0.5f, 0},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(r.curve.Evaluate(r.time), r.value, 1e-4f) << r.what;
}

}  // namespace
}  // namespace sf
