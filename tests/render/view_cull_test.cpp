// Which boxes the renderer may leave out of a view.
#include "platform/render/ViewCull.h"

#include <gtest/gtest.h>

namespace sf {
namespace {

struct CullCase {
    const char* what;
    Vec3 position, scale, eulerAngles;
    bool shows;
};

// A camera at the origin looking down +z, 60 degrees high, 0.3 to 100 deep.
TEST(ViewCull, BoxesOutsideTheViewAreLeftOutAndEveryBoxThatShowsIsKept) {
    const Mat4 viewProj = Mat4::Perspective(60, 16.0f / 9, 0.3f, 100);
    const CullCase cases[] = {
        {"straight ahead", {0, 0, 10}, {1, 1, 1}, {}, true},
        {"behind the eye", {0, 0, -10}, {1, 1, 1}, {}, false},
        {"far off to the right", {50, 0, 10}, {1, 1, 1}, {}, false},
        {"off to the left", {-30, 0, 10}, {1, 1, 1}, {}, false},
        {"above the view", {0, 40, 10}, {1, 1, 1}, {}, false},
        {"beyond the far plane", {0, 0, 150}, {1, 1, 1}, {}, false},
        {"the ground the eye stands on", {0, -1, 0}, {120, 1, 120}, {}, true},
        {"a long wall whose end pokes into view", {15, 0, 10}, {20, 2, 1}, {}, true},
        {"a long wall behind the eye", {0, 0, -5}, {20, 2, 1}, {}, false},
        {"the same wall turned to reach past the eye", {0, 0, -5}, {20, 2, 1}, {0, 90, 0}, true},
        {"a dot beside the view", {12, 0, 10}, {1, 1, 1}, {}, false},
        {"the same dot grown into the view", {12, 0, 10}, {6, 1, 1}, {}, true},
    };
    for (const CullCase& c : cases) {
        Mat4 model = Mat4::TRS(c.position, Quat::Euler(c.eulerAngles), c.scale);
        EXPECT_EQ(BoxInView(viewProj, model, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}), c.shows)
            << c.what;
    }
}

// A mesh's box need not sit on its origin: the model matrix moves the box it has.
TEST(ViewCull, AnOffCentreBoxIsTestedWhereItLies) {
    const Mat4 viewProj = Mat4::Perspective(60, 1, 0.3f, 100);
    const Vec3 min{0, 0, 20}, max{1, 1, 21};  // in front of its origin
    EXPECT_TRUE(BoxInView(viewProj, Mat4::Identity(), min, max));
    EXPECT_FALSE(
        BoxInView(viewProj, Mat4::TRS({0, 0, -30}, Quat::identity(), {1, 1, 1}), min, max));
    // The view moves with its matrix too: the eye turned round leaves the box behind it.
    const Mat4 turned = viewProj * Mat4::TRS({}, Quat::Euler(0, 180, 0), {1, 1, 1});
    EXPECT_FALSE(BoxInView(turned, Mat4::Identity(), min, max));
}

}  // namespace
}  // namespace sf
