// The exact sweep of one upright capsule against another (characters meeting characters), on
// hand-worked cases: the side, a glancing touch, the round ends, too short a move, a start
// inside the other, axes on one line.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/physics/CapsuleSweep.h"

namespace sf::test {
namespace {

TEST(CapsuleSweep, MeetsTheSideAndTheEndsWhereWorkedOutByHand) {
    // Both capsules: radius 0.5, a straight section 1 long (half 0.5), the resting one at the
    // origin.
    // Grown together: radius 1 about the axis from y -1 to y 1.
    const UprightCapsule resting{{0, 0, 0}, 0.5f, 0.5f};
    struct Expected {
        float distance;
        Vec3 normal;
        Vec3 point;
    };
    struct Case {
        const char* what;
        Vec3 from;
        Vec3 direction;
        float length;
        std::optional<Expected> contact;
    };
    const float rise = std::sqrt(0.91f);  // the rising case's vertical share of its normal
    const Case cases[] = {
        {"head on", {-3, 0, 0}, {1, 0, 0}, 5, Expected{2, {-1, 0, 0}, {-0.5f, 0, 0}}},
        {"head on, too short", {-3, 0, 0}, {1, 0, 0}, 1.5f, std::nullopt},
        {"passing beside", {-3, 0, 1.5f}, {1, 0, 0}, 6, std::nullopt},
        {"glancing",
         {-3, 0.3f, 0.6f},
         {1, 0, 0},
         6,
         Expected{2.2f, {-0.8f, 0, 0.6f}, {-0.4f, 0.3f, 0.3f}}},
        {"moving away", {-3, 0, 0}, {-1, 0, 0}, 6, std::nullopt},
        {"dropping onto the top", {0, 3, 0}, {0, -1, 0}, 5, Expected{1, {0, 1, 0}, {0, 1, 0}}},
        {"rising into the bottom, off the axis",
         {0.3f, -3, 0},
         {0, 1, 0},
         5,
         Expected{2 - rise, {0.3f, -rise, 0}, {0.15f, -0.5f - 0.5f * rise, 0}}},
        {"above the end, passing over", {-3, 2.1f, 0}, {1, 0, 0}, 6, std::nullopt},
        {"already overlapping",
         {0.6f, 0.2f, 0},
         {-1, 0, 0},
         1,
         Expected{0, {1, 0, 0}, {0.5f, 0.2f, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CapsuleContact contact;
        bool hit =
            SweepUprightCapsule({c.from, 0.5f, 0.5f}, c.direction, c.length, resting, contact);
        ASSERT_EQ(hit, c.contact.has_value());
        if (!hit) continue;
        EXPECT_NEAR(contact.distance, c.contact->distance, 1e-4f);
        EXPECT_NEAR((contact.normal - c.contact->normal).magnitude(), 0, 1e-4f);
        EXPECT_NEAR((contact.point - c.contact->point).magnitude(), 0, 1e-4f);
    }
}

TEST(CapsuleSweep, CapsulesOfOtherSizesAndPlacesAddTheirRadiiAndSegments) {
    // Moving: radius 0.3, half 0.2; resting at (10, 5, 0): radius 0.4, half 1. Dropping from
    // straight above, the two round ends meet 0.7 apart above the top of the resting segment.
    const UprightCapsule resting{{10, 5, 0}, 0.4f, 1};
    CapsuleContact contact;
    ASSERT_TRUE(SweepUprightCapsule({{10, 10, 0}, 0.3f, 0.2f}, {0, -1, 0}, 10, resting, contact));
    EXPECT_NEAR(contact.distance, 10 - (5 + 1 + 0.2f + 0.7f), 1e-4f);
    EXPECT_NEAR(contact.point.y, 5 + 1 + 0.4f, 1e-4f);
}

TEST(CapsuleSweep, TwoCapsulesOnOneAxisHaveNoSideToPushTowards) {
    CapsuleContact contact;
    EXPECT_FALSE(SweepUprightCapsule({{0, 0.2f, 0}, 0.5f, 0.5f}, {1, 0, 0}, 1,
                                     {{0, 0, 0}, 0.5f, 0.5f}, contact));
}

}  // namespace
}  // namespace sf::test
