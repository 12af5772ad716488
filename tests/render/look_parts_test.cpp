// The parts of the world's look that need no GPU: the generated surface textures (seamless,
// varied, light enough to be tinted, the same on every run), the quality table, and the sun's
// shadow map fitted over what the camera sees.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Node.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/ShadowFit.h"
#include "platform/render/Sky.h"
#include "platform/render/SurfaceTextures.h"
#include "tests/render/RenderFixture.h"

namespace sf::test {
namespace {

constexpr int N = SurfaceTextures::kSize;

float Luma(const std::vector<uint8_t>& px, int x, int y) {
    size_t i = (static_cast<size_t>((y + N) % N) * N + static_cast<size_t>((x + N) % N)) * 4;
    return (px[i] + px[i + 1] + px[i + 2]) / (3.0f * 255.0f);
}

// Mean step in brightness between column x and x + 1 (rows alike with `rows`).
float Step(const std::vector<uint8_t>& px, int at, bool rows) {
    float sum = 0;
    for (int k = 0; k < N; ++k)
        sum += rows ? std::abs(Luma(px, k, at) - Luma(px, k, at + 1))
                    : std::abs(Luma(px, at, k) - Luma(px, at + 1, k));
    return sum / N;
}

TEST(SurfaceTextures, EveryKindIsSeamlessVariedAndLightEnoughToTint) {
    ASSERT_EQ(SurfaceTextures::Names().size(), 10u);
    for (const std::string& name : SurfaceTextures::Names()) {
        const auto& px = SurfaceTextures::Pixels(name);
        ASSERT_EQ(px.size(), static_cast<size_t>(N) * N * 4) << name;
        double mean = 0, square = 0;
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                float l = Luma(px, x, y);
                mean += l;
                square += l * l;
            }
        mean /= N * N;
        double deviation = std::sqrt(square / (N * N) - mean * mean);
        EXPECT_GT(mean, 0.6) << name;  // the material's colour tints it, it does not darken it
        EXPECT_LT(mean, 0.97) << name;
        EXPECT_GT(deviation, 0.01) << name;  // a pattern, not a flat fill
        // The wrap from the last column to the first is no harder than the steps inside.
        float inside = 0;
        for (int x = 8; x < N - 8; x += 8)
            inside = std::max({inside, Step(px, x, false), Step(px, x, true)});
        EXPECT_LE(Step(px, N - 1, false), inside * 1.5f + 0.005f) << name << " left-right seam";
        EXPECT_LE(Step(px, N - 1, true), inside * 1.5f + 0.005f) << name << " top-bottom seam";
    }
    EXPECT_FALSE(SurfaceTextures::Exists("marble"));
    EXPECT_TRUE(SurfaceTextures::Pixels("marble").empty());
}

TEST(SurfaceTextures, TheRendererSharesOneMipmappedTexturePerKind) {
    RenderFixture device;
    auto sand = SurfaceTextures::Get(*device.renderer, "sand");
    ASSERT_NE(sand, nullptr);
    EXPECT_TRUE(sand->mipmaps);
    EXPECT_EQ(sand->width(), N);
    EXPECT_EQ(SurfaceTextures::Get(*device.renderer, "sand"), sand);
    EXPECT_EQ(device.renderer->FindTexture("surfaces/sand"), sand);
    EXPECT_EQ(SurfaceTextures::Get(*device.renderer, "marble"), nullptr);
    // Another device draws the same pixels.
    RenderFixture other;
    EXPECT_EQ(SurfaceTextures::Get(*other.renderer, "sand")->pixels(), sand->pixels());
}

TEST(RenderQuality, HigherLevelsNeverDrawLessAndTheMiddleOneHasShadows) {
    for (int level = 1; level < kQualityLevels; ++level) {
        RenderQuality lower = QualitySettings(level - 1), q = QualitySettings(level);
        EXPECT_GE(q.renderScale, lower.renderScale) << level;
        EXPECT_GE(q.shadowMapSize, lower.shadowMapSize) << level;
        EXPECT_GE(q.renderScale, 0.5f);
        EXPECT_LE(q.renderScale, 1.0f);
    }
    EXPECT_EQ(QualitySettings(0).shadowMapSize, 0);  // the lowest level draws no shadows
    // A fresh install starts on the middle level of the screen's list.
    Screen screen;
    EXPECT_EQ(static_cast<int>(screen.qualityNames().size()), kQualityLevels);
    EXPECT_GT(QualitySettings(kQualityLevels / 2).shadowMapSize, 0);
    EXPECT_EQ(QualitySettings(-4).renderScale, QualitySettings(0).renderScale);
    EXPECT_EQ(QualitySettings(99).shadowMapSize, QualitySettings(kQualityLevels - 1).shadowMapSize);
}

class ShadowFitTest : public ::testing::Test, protected RenderFixture {
protected:
    CameraView ViewFrom(Vec3 position, Vec3 target) {
        Node* n = ctx->world.CreateNode("Cam");
        n->SetLocalPosition(position);
        n->LookAt(target);
        auto* cam = n->AddComponent<Camera>();
        return {cam->worldToCameraMatrix(), cam->projectionMatrix(), position, cam->pixelRect()};
    }
    static bool Inside(const Mat4& m, Vec3 p) {
        Vec3 q = m.MultiplyPoint(p);
        return std::abs(q.x) <= 1 && std::abs(q.y) <= 1 && std::abs(q.z) <= 1;
    }
};

TEST_F(ShadowFitTest, HoldsWhatTheCameraSeesWithinTheDistanceAndTheCastersTowardsTheSun) {
    CameraView view = ViewFrom({0, 2, 0}, {0, 2, 10});
    Vec3 sun = Vec3(0.3f, -1, 0.4f).normalized();
    Mat4 m = FitSunShadow(view, sun, 40, 1024);
    for (Vec3 p : {Vec3(0, 0, 1), Vec3(10, 0, 20), Vec3(-15, 0, 30), Vec3(0, 2, 38)})
        EXPECT_TRUE(Inside(m, p)) << ToString(p);
    EXPECT_FALSE(Inside(m, {0, 0, 200}));  // far beyond the distance
    // A roof high above a seen point, towards the sun, still casts into the map.
    EXPECT_TRUE(Inside(m, Vec3(0, 0, 20) - sun * 30));
    // Points on one sun ray share their place on the map; depth grows along the ray.
    Vec3 a = m.MultiplyPoint({5, 0, 15}), b = m.MultiplyPoint(Vec3(5, 0, 15) - sun * 10);
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_LT(b.z, a.z);
}

TEST_F(ShadowFitTest, TurningTheHeadKeepsTheScaleAndSmallStepsMoveInWholeTexels) {
    Vec3 sun = Vec3(0.3f, -1, 0.4f).normalized();
    Mat4 ahead = FitSunShadow(ViewFrom({0, 2, 0}, {0, 2, 10}), sun, 40, 1024);
    Mat4 aside = FitSunShadow(ViewFrom({0, 2, 0}, {10, 2, 0}), sun, 40, 1024);
    EXPECT_NEAR(ahead.at(0, 0), aside.at(0, 0), 1e-6f);  // the same sphere either way
    // A step of a hundredth of a texel leaves the map where it was.
    float texel = 2.0f / ahead.at(0, 0) / 1024;
    Mat4 stepped =
        FitSunShadow(ViewFrom({texel * 0.01f, 2, 0}, {texel * 0.01f, 2, 10}), sun, 40, 1024);
    Vec3 p{3, 0, 12};
    Vec3 before = ahead.MultiplyPoint(p), after = stepped.MultiplyPoint(p);
    float shift = std::abs(before.x - after.x) * 512, shiftY = std::abs(before.y - after.y) * 512;
    EXPECT_TRUE(shift < 1e-3f || std::abs(shift - std::round(shift)) < 1e-2f) << shift;
    EXPECT_TRUE(shiftY < 1e-3f || std::abs(shiftY - std::round(shiftY)) < 1e-2f) << shiftY;
}

TEST(RendererFrame, CarriesTheScenesSkyLightsAndShadowCasting) {
    RenderFixture device;
    Context& ctx = *device.ctx;
    Node* cam = ctx.world.CreateNode("Cam");
    cam->AddComponent<Camera>();
    Node* lamp = ctx.world.CreateNode("Lamp");
    auto* spot = lamp->AddComponent<Light>();
    spot->type = LightType::Spot;
    spot->spotAngle = 30;
    spot->shadows = true;
    Node* ground = ctx.world.CreateNode("Ground");
    auto* r = ground->AddComponent<MeshRenderer>();
    r->mesh = Meshes::Box();
    r->castShadows = false;
    device.Frame();
    const FrameScene& f = device.renderer->lastFrame();
    EXPECT_FALSE(f.sky.present);
    ASSERT_EQ(f.lights.size(), 1u);
    EXPECT_EQ(f.lights[0].type, LightType::Spot);
    EXPECT_FLOAT_EQ(f.lights[0].spotAngle, 30);
    EXPECT_TRUE(f.lights[0].shadows);
    ASSERT_EQ(f.items.size(), 1u);
    EXPECT_FALSE(f.items[0].castShadows);

    Node* air = ctx.world.CreateNode("Air");
    auto* sky = air->AddComponent<Sky>();
    sky->fogDensity = 0.02f;
    sky->zenith = Color::blue();
    device.Frame();
    EXPECT_TRUE(device.renderer->lastFrame().sky.present);
    EXPECT_EQ(device.renderer->lastFrame().sky.zenith, Color::blue());
    EXPECT_FLOAT_EQ(device.renderer->lastFrame().sky.fogDensity, 0.02f);
    sky->SetEnabled(false);
    device.Frame();
    EXPECT_FALSE(device.renderer->lastFrame().sky.present);
}

}  // namespace
}  // namespace sf::test
