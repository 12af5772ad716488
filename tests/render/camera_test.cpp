// Camera projection against values worked out by hand (fov 60, aspect 2, left-handed).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Node.h"
#include "platform/render/Camera.h"
#include "tests/render/RenderFixture.h"

namespace sf::test {
namespace {

constexpr float kTan30 = 0.57735027f;

struct CameraTest : RenderFixture, ::testing::Test {
    Camera* cam = nullptr;
    CameraTest() {
        Node* n = ctx->world.CreateNode("Cam");
        cam = n->AddComponent<Camera>();
    }
};

void ExpectNear(Vec3 got, Vec3 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

TEST_F(CameraTest, WorldToViewportMatchesGoldenValues) {
    struct Case {
        Vec3 cameraEuler;
        Vec3 world;
        Vec3 viewport;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 10}, {0.5f, 0.5f, 10}},
        // The edges of the view: tan(30) * depth up, times the aspect sideways.
        {{0, 0, 0}, {2 * kTan30 * 10, kTan30 * 10, 10}, {1, 1, 10}},
        {{0, 0, 0}, {1, 2, 5}, {0.5f + 0.5f * 0.2f / (2 * kTan30), 0.5f + 0.5f * 0.4f / kTan30, 5}},
        // Turned to look down +x: its right is -z, so -z points land right of centre.
        {{0, 90, 0}, {10, 0, -5}, {0.5f + 0.5f * 0.5f / (2 * kTan30), 0.5f, 10}},
        // Behind the camera the depth is negative.
        {{0, 0, 0}, {0, 0, -3}, {0.5f, 0.5f, -3}},
    };
    for (const Case& c : cases) {
        cam->node()->SetLocalEulerAngles(c.cameraEuler);
        ExpectNear(cam->WorldToViewportPoint(c.world), c.viewport);
    }
}

TEST_F(CameraTest, ScreenPointsUseTheLogicalSizeAndViewportRect) {
    cam->node()->SetLocalPosition({0, 0, 0});
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {500, 250, 10}, 1e-2f);
    // A camera over the right half of the screen centres there, with half the aspect.
    cam->rect = {0.5f, 0, 0.5f, 1};
    EXPECT_NEAR(cam->aspect(), 1.0f, 1e-6f);
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {750, 250, 10}, 1e-2f);
}

TEST_F(CameraTest, ScreenPointToRayInvertsTheProjection) {
    cam->node()->SetLocalPosition({1, 2, 3});
    cam->node()->SetLocalEulerAngles({10, 30, 0});
    Ray centre = cam->ScreenPointToRay({500, 250});
    ExpectNear(centre.direction, cam->node()->forward());
    EXPECT_NEAR(Vec3::Distance(centre.origin, cam->node()->position()), cam->nearClipPlane, 1e-4f);
    for (Vec2 p : {Vec2(0, 0), Vec2(1000, 500), Vec2(123, 456)}) {
        Ray r = cam->ScreenPointToRay(p);
        Vec3 s = cam->WorldToScreenPoint(r.GetPoint(20));
        EXPECT_NEAR(s.x, p.x, 0.05f);
        EXPECT_NEAR(s.y, p.y, 0.05f);
    }
    Ray corner = cam->ScreenPointToRay({1000, 500});
    Vec3 local = Quat::Inverse(cam->node()->rotation()) * corner.direction;
    ExpectNear(local, Vec3(2 * kTan30, kTan30, 1).normalized());
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
    Node* other = ctx->world.CreateNode("Main");
    auto* tagged = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    other->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), cam);
}

}  // namespace
}  // namespace sf::test
