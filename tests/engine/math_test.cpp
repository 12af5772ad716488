// Maths on the left-handed, Y-up, degrees conventions, against golden values.
#include <gtest/gtest.h>

#include "platform/engine/Math.h"
#include "platform/engine/Random.h"

namespace sf {
namespace {

::testing::AssertionResult Near(Vec3 a, Vec3 b, float eps = 1e-4f) {
    // The tolerance applies to the length of the difference, so small errors on several axes add
    // up. A NaN component makes the comparison false and so counts as a failure.
    if ((a - b).magnitude() <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ToString(a) << " != " << ToString(b);
}

// One golden row: `euler` holds degrees about x, y and z, and `expected` is where that rotation
// takes `input`.
struct RotateCase {
    Vec3 euler;
    Vec3 input;
    Vec3 expected;
};

class EulerRotation : public ::testing::TestWithParam<RotateCase> {};

// Runs once for each row of the Golden suite below, so a new convention check needs only a new
// row.
TEST_P(EulerRotation, RotatesVectorsAsTheConventionsSay) {
    const auto& c = GetParam();
    EXPECT_TRUE(Near(Quat::Euler(c.euler) * c.input, c.expected));
}

// The expected vectors fix the sign of every axis. In the last row a pitch of -30 lifts forward: y
// is sin 30 = 0.5 and z is cos 30 = 0.8660254.
INSTANTIATE_TEST_SUITE_P(
    Golden, EulerRotation,
    ::testing::Values(RotateCase{{0, 90, 0}, Vec3::forward(), Vec3::right()},
                      RotateCase{{90, 0, 0}, Vec3::forward(), Vec3::down()},  // pitch down
                      RotateCase{{0, 0, 90}, Vec3::right(), Vec3::up()},
                      RotateCase{{0, -90, 0}, Vec3::forward(), Vec3::left()},
                      RotateCase{{0, 180, 0}, Vec3::right(), Vec3::left()},
                      // Z first, then X, then Y: roll leaves forward alone, then yaw turns it.
                      RotateCase{{0, 90, 45}, Vec3::forward(), Vec3::right()},
                      RotateCase{{-30, 0, 0}, Vec3::forward(), {0, 0.5f, 0.8660254f}}));

TEST(QuatTest, EulerAnglesReadBackInZeroTo360) {
    // One rotation can be written as several angle triples. These inputs keep pitch within 90
    // degrees of level (350 stands for -10), so the triple read back can be compared with the one
    // put in.
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 0}, {80, 190, 5}, {0, 0, 0}};
    for (Vec3 e : cases) {
        Vec3 back = Quat::Euler(e).eulerAngles();
        EXPECT_TRUE(Near(back, e, 2e-3f)) << ToString(e);
    }
    // A negative angle comes back wrapped: -10 + 360 = 350.
    EXPECT_TRUE(Near(Quat::Euler(-10, 0, 0).eulerAngles(), {350, 0, 0}, 2e-3f));
}

TEST(QuatTest, LookRotationAngleAxisAndAngles) {
    EXPECT_TRUE(Quat::LookRotation(Vec3::right()) == Quat::Euler(0, 90, 0));
    // Only the direction counts, so a vector of length 5 gives the same rotation as a unit one.
    EXPECT_TRUE(Quat::LookRotation({0, 0, 5}) == Quat::identity());
    // Looking along a level diagonal must add no roll, so up stays up.
    EXPECT_TRUE(Near(Quat::LookRotation({1, 0, 1}) * Vec3::up(), Vec3::up()));
    EXPECT_TRUE(Quat::AngleAxis(90, Vec3::up()) == Quat::Euler(0, 90, 0));
    EXPECT_NEAR(Quat::Angle(Quat::identity(), Quat::Euler(0, 60, 0)), 60.0f, 1e-3f);
    // Yaw 90 takes forward to right, so its inverse has to take right back to forward.
    EXPECT_TRUE(Near(Quat::Inverse(Quat::Euler(0, 90, 0)) * Vec3::right(), Vec3::forward()));
    Quat half = Quat::Slerp(Quat::identity(), Quat::Euler(0, 90, 0), 0.5f);
    EXPECT_TRUE(half == Quat::Euler(0, 45, 0));
    EXPECT_TRUE(Quat::Slerp(Quat::identity(), Quat::Euler(0, 90, 0), 7.0f) == Quat::Euler(0, 90, 0))
        << "factors are clamped";
    EXPECT_TRUE(
        Near(Quat::FromToRotation(Vec3::up(), Vec3::forward()) * Vec3::up(), Vec3::forward()));
}

TEST(VecTest, GoldenValues) {
    // By components, (0,1,0) x (0,0,1) = (1*1 - 0*0, 0, 0) = (1,0,0). Swapping the operands would
    // give left instead.
    EXPECT_TRUE(Near(Vec3::Cross(Vec3::up(), Vec3::forward()), Vec3::right()));
    EXPECT_NEAR(Vec3::Angle(Vec3::forward(), Vec3::right()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vec3::Angle({1, 0, 0}, {1, 1, 0}), 45.0f, 1e-3f);
    // A zero vector has no direction, and the answer is exactly 0 rather than a NaN from dividing
    // by its length.
    EXPECT_EQ(Vec3::Angle(Vec3::zero(), Vec3::up()), 0.0f);
    // The factor 1.5 is clamped to 1, so the result stops at 10 and does not run on to 15.
    EXPECT_TRUE(Near(Vec3::Lerp({0, 0, 0}, {10, 0, 0}, 1.5f), {10, 0, 0}));
    EXPECT_TRUE(Near(Vec3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0}));
    // The step of 3 is longer than the distance of 1, so the move ends on the target and does not
    // overshoot.
    EXPECT_TRUE(Near(Vec3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0}));
    EXPECT_TRUE(Near(Vec3::ProjectOnPlane({1, 1, 0}, Vec3::up()), {1, 0, 0}));
    // Half of the 90 degree arc is 45 degrees, with both parts 0.7071 and the length still 1. A
    // straight blend would give (0.5, 0, 0.5), which is shorter.
    EXPECT_TRUE(
        Near(Vec3::Slerp(Vec3::forward(), Vec3::right(), 0.5f), {0.70710677f, 0, 0.70710677f}));
    EXPECT_TRUE(Near(Vec3::ClampMagnitude({10, 0, 0}, 2), {2, 0, 0}));
    EXPECT_TRUE(Near(Vec3(0, 0, 0).normalized(), Vec3::zero()));

    // Both vectors are changed in place: `n` is scaled to length 1, then `t` loses its part along
    // `n`, (1,1,0) - (0,1,0) = (1,0,0).
    Vec3 n{0, 2, 0}, t{1, 1, 0};
    Vec3::OrthoNormalize(n, t);
    EXPECT_TRUE(Near(n, Vec3::up()));
    EXPECT_TRUE(Near(t, Vec3::right()));
}

TEST(MathfTest, AnglesClampingAndRounding) {
    // The difference takes the short way round: 10 - 350 = -340, and adding 360 gives 20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    // Half of the 20 degree short way is added to 350. The result is left at 360 and not wrapped
    // to 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1), 0);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 4), 4);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359);
    // The value climbs from 0 to 2 and comes back, so at 3 it is 1 on the way down.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    EXPECT_FLOAT_EQ(Mathf::Round(2.5f), 2);
    EXPECT_FLOAT_EQ(Mathf::Round(3.5f), 4);
    EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
    // Zero counts as positive, so the sign is never 0 here.
    EXPECT_FLOAT_EQ(Mathf::Sign(0), 1);
    EXPECT_FLOAT_EQ(Mathf::Sign(-3), -1);
    Rect r(0, 0, 10, 10);
    // The lower edges belong to the rectangle and the upper ones do not: x = 10 is already outside
    // a width of 10.
    EXPECT_TRUE(r.Contains({0, 0}));
    EXPECT_FALSE(r.Contains({10, 5}));
    // Channels are scaled by 255 and rounded, not cut off: 0.5 * 255 = 127.5 becomes 128.
    EXPECT_EQ(Color32::From({1, 0.5f, 0, 1}), Color32(255, 128, 0, 255));
}

TEST(RandomTest, RangeEndsFollowTheRules) {
    Random rng(42);
    bool sawZero = false, sawOne = false;
    // The limits start at the wrong ends so that the draws themselves must push them apart.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        int v = rng.Range(0, 2);
        ASSERT_TRUE(v == 0 || v == 1) << "the whole-number range excludes its upper end";
        sawZero |= v == 0;
        sawOne |= v == 1;
        float f = rng.Range(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
        int neg = rng.Range(-3, 3);
        ASSERT_GE(neg, -3);
        ASSERT_LT(neg, 3);
    }
    EXPECT_TRUE(sawZero && sawOne);
    // With even draws about 20 of the 20000 fall within 0.001 of each end, so both ends should be
    // reached closely.
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(rng.Range(5, 5), 5) << "an empty range returns its minimum";
    // A reversed range does not swap its ends; the first argument comes back.
    EXPECT_EQ(rng.Range(5, 3), 5);
    EXPECT_FLOAT_EQ(rng.Range(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(rng.Range(1, 2), 1);
}

TEST(RandomTest, SameSeedSameSequence) {
    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int va = a.Range(0, 1000);
        EXPECT_EQ(va, b.Range(0, 1000));
        // `|=` does not short-circuit, so `c` draws on every turn and stays in step with the
        // others. A single draw may agree by chance, so one difference in 100 is enough.
        differs |= va != c.Range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace sf
