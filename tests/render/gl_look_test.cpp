// The GL backend's picture, read back: textures stand the right way up on meshes, closed
// meshes hide their back faces, the sun's shadow falls under a raised box (and only on levels
// with shadows), and a scene's sky is a gradient from the horizon up. Runs on SDL's offscreen
// GL driver; skips where no GL exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runner.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/GlApi.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Sky.h"
#include "platform/render/SurfaceTextures.h"
#include "platform/render/Window.h"
#include "tests/harness/TestDevice.h"

// Mesa's JIT keeps its allocations to process exit, which a leak-checking build would report
// as ours; the game's own objects are leak-checked by the headless tests. Asked by the leak
// checker itself, so ASAN_OPTIONS (which CI sets) cannot turn it back on.
extern "C" int __lsan_is_turned_off() {
    return 1;
}

namespace sf::test {
namespace {

constexpr int kWidth = 200, kHeight = 100;

// Holds the window (and its GL context) until the device with its renderer is gone.
struct GlWindow {
    std::unique_ptr<Window> window_;
};

class GlLook : public ::testing::Test, protected GlWindow, protected TestDevice {
protected:
    void SetUp() override {
        WindowOptions wo;
        wo.width = kWidth;
        wo.height = kHeight;
        wo.hidden = true;
        std::string error;
        window_ = Window::Create(wo, &error);
        std::unique_ptr<GlRenderBackend> gl;
        if (window_) gl = GlRenderBackend::Create(nullptr, &error);
        if (!gl) GTEST_SKIP() << "no GL: " << error;
        gl->KeepPictures(true);
        gl_ = gl.get();
        screen_ = &ctx->AddService<Screen>();
        screen_->SetWindowSize(kWidth, kHeight);
        screen_->SetResolution(kWidth, kHeight, false);
        screen_->SetQualityLevel(5);  // full scale: pixels land where the camera puts them
        renderer_ = &ctx->AddService<Renderer>(*ctx, std::move(gl));
        renderer_->ambientLight = {0.2f, 0.2f, 0.2f, 1};
    }

    Camera* AddCamera(Vec3 position, Vec3 lookAt) {
        Node* n = ctx->world.CreateNode("Cam");
        n->SetLocalPosition(position);
        n->LookAt(lookAt);
        auto* cam = n->AddComponent<Camera>();
        cam->backgroundColor = Color::black();
        return cam;
    }

    MeshRenderer* AddMesh(std::shared_ptr<Mesh> mesh, const std::string& material, Color color,
                          Vec3 position, Vec3 scale, bool unlit = false) {
        Node* n = ctx->world.CreateNode(material);
        n->SetLocalPosition(position);
        n->SetLocalScale(scale);
        auto* r = n->AddComponent<MeshRenderer>();
        r->mesh = std::move(mesh);
        r->material = renderer_->GetMaterial(material);
        r->material->color = color;
        r->material->unlit = unlit;
        r->material->rim = 0;
        r->material->shininess = 0;
        return r;
    }

    // White ground looked down at from above, under a sun straight overhead that casts.
    Camera* AddSunlitGround() {
        Camera* cam = AddCamera({0, 3, -2}, {0, 0, 4});
        AddMesh(Meshes::Box(), "Ground", Color::white(), {0, -0.1f, 4}, {20, 0.2f, 20});
        Node* sun = ctx->world.CreateNode("Sun");
        sun->SetLocalEulerAngles({90, 0, 0});
        auto* light = sun->AddComponent<Light>();
        light->type = LightType::Directional;
        light->shadows = true;
        return cam;
    }

    // The frame's pixel at (x, y), y counted from the top.
    Color32 Pixel(int x, int y) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(renderer_->backend().ReadPixels(w, h, rgba));
        if (x < 0 || y < 0 || x >= w || y >= h) return {};
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }

    Color32 PixelAt(const Camera& cam, Vec3 world) {
        Vec3 p = cam.WorldToScreenPoint(world);
        return Pixel(static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y));
    }

    // The window's own pixels (RGBA rows from the top). Nothing presents in these tests, so
    // the last frame is still in its drawing buffer.
    std::vector<uint8_t> WindowPixels() {
        std::vector<uint8_t> rows(static_cast<size_t>(kWidth) * kHeight * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        std::vector<uint8_t> top(rows.size());
        const size_t row = static_cast<size_t>(kWidth) * 4;
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>((kHeight - 1 - y) * row), row,
                        top.begin() + static_cast<std::ptrdiff_t>(y * row));
        return top;
    }

    Screen* screen_ = nullptr;
    Renderer* renderer_ = nullptr;
    GlRenderBackend* gl_ = nullptr;
};

int Brightness(Color32 c) {
    return c.r + c.g + c.b;
}

TEST_F(GlLook, APictureOnAMeshStandsTheRightWayUp) {
    AddCamera({0, 0, 0}, {0, 0, 1});
    // Two rows from the top: red above, blue below.
    const uint8_t rgba[16] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    auto* quad = AddMesh(Meshes::Quad(), "Picture", Color::white(), {0, 0, 2}, {2, 2, 1}, true);
    quad->material->mainTexture = Texture::Create("TwoRows", 2, 2, rgba);
    renderer_->Render();
    Color32 upper = Pixel(kWidth / 2, kHeight / 2 - 20),
            lower = Pixel(kWidth / 2, kHeight / 2 + 20);
    EXPECT_GT(upper.r, 200);
    EXPECT_LT(upper.b, 60);
    EXPECT_GT(lower.b, 200);
    EXPECT_LT(lower.r, 60);
}

TEST_F(GlLook, ClosedMeshesHideTheirBackFacesOpenOnesShowBoth) {
    AddCamera({0, 0, 0}, {0, 0, 1});
    // The camera stands inside a box: only its back faces are in view.
    auto* box = AddMesh(Meshes::Box(), "Inside", Color::green(), {0, 0, 0}, {4, 4, 4}, true);
    ASSERT_TRUE(box->mesh->closed);
    renderer_->Render();
    EXPECT_EQ(Brightness(Pixel(kWidth / 2, kHeight / 2)), 0);
    box->mesh->closed = false;
    renderer_->Render();
    EXPECT_GT(Pixel(kWidth / 2, kHeight / 2).g, 200);
}

TEST_F(GlLook, TheSunsShadowFallsUnderARaisedBoxOnLevelsWithShadows) {
    Camera* cam = AddSunlitGround();
    AddMesh(Meshes::Box(), "Raised", Color::white(), {2, 1.5f, 4}, {1, 1, 1});

    renderer_->Render();
    int under = Brightness(PixelAt(*cam, {2, 0, 4})), open = Brightness(PixelAt(*cam, {-2, 0, 4}));
    EXPECT_LT(under * 2, open) << "under " << under << ", in the open " << open;

    screen_->SetQualityLevel(0);  // no shadows on the lowest level
    renderer_->Render();
    under = Brightness(PixelAt(*cam, {2, 0, 4}));
    open = Brightness(PixelAt(*cam, {-2, 0, 4}));
    EXPECT_NEAR(under, open, 12);
}

// What the camera leaves out it still has to cast: a box over the eye, out of the picture,
// shades the ground that is in it.
TEST_F(GlLook, ABoxOutOfTheViewStillCastsItsShadowIntoIt) {
    Camera* cam = AddSunlitGround();
    renderer_->Render();
    const int open = Brightness(PixelAt(*cam, {0, 0, 4}));

    AddMesh(Meshes::Box(), "Overhead", Color::white(), {0, 9, 4}, {3, 1, 3});
    EXPECT_GT(cam->WorldToScreenPoint({0, 8.5f, 4}).y, 1.0f * kHeight)
        << "the box is meant to be above the picture";
    renderer_->Render();  // the shadow map is redrawn every other frame
    renderer_->Render();
    const int shaded = Brightness(PixelAt(*cam, {0, 0, 4}));
    EXPECT_LT(shaded * 2, open) << "shaded " << shaded << ", open " << open;
}

TEST_F(GlLook, TheSkyRunsFromTheHorizonUpAndOnlyWhileTheSceneHasOne) {
    AddCamera({0, 1, 0}, {0, 1, 10});
    Node* air = ctx->world.CreateNode("Air");
    auto* sky = air->AddComponent<Sky>();
    sky->horizon = {1, 0.5f, 0, 1};
    sky->zenith = {0, 0, 1, 1};
    renderer_->Render();
    Color32 top = Pixel(kWidth / 2, 0), middle = Pixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(top.b, middle.b + 60);
    EXPECT_GT(middle.r, top.r + 60);
    // Without a sky the camera clears to its own colour.
    ctx->world.Destroy(air);
    runner->Step(1.0f / 60);  // the destroy takes effect at the frame's end
    renderer_->Render();
    EXPECT_EQ(Brightness(Pixel(kWidth / 2, 0)), 0);
}

// The sun's disc sits in the sky where the camera sees the way to the sun, off the centre
// too, and not at the mirrored place at the same height.
TEST_F(GlLook, TheSunsDiscIsDrawnWhereTheWayToTheSunMeetsTheSky) {
    const Vec3 eye{0, 1, 0};
    Camera* cam = AddCamera(eye, {0, 1, 10});
    Node* air = ctx->world.CreateNode("Air");
    auto* sky = air->AddComponent<Sky>();
    sky->horizon = {0.2f, 0.2f, 0.4f, 1};
    sky->zenith = {0, 0, 0.5f, 1};
    const Vec3 toSun = Vec3(3, 2, 10).normalized(), mirrored = Vec3(-3, 2, 10).normalized();
    Node* sun = ctx->world.CreateNode("Sun");
    sun->SetLocalPosition(eye + toSun * 100);
    sun->LookAt(eye);  // the light travels from the sun towards the eye
    sun->AddComponent<Light>()->type = LightType::Directional;
    renderer_->Render();
    Color32 disc = PixelAt(*cam, eye + toSun * 50), away = PixelAt(*cam, eye + mirrored * 50);
    EXPECT_GT(Brightness(disc), 700) << int{disc.r} << " " << int{disc.g} << " " << int{disc.b};
    EXPECT_LT(Brightness(away), 300) << int{away.r} << " " << int{away.g} << " " << int{away.b};
}

TEST_F(GlLook, DistantSurfacesFadeIntoTheFogAndWaterMovesWithTime) {
    AddCamera({0, 1, 0}, {0, 1, 10});
    Node* air = ctx->world.CreateNode("Air");
    auto* sky = air->AddComponent<Sky>();
    sky->fogColor = {1, 0, 0, 1};
    sky->fogDensity = 0.05f;
    AddMesh(Meshes::Box(), "Far", Color::blue(), {0, 1, 80}, {20, 20, 1}, true);
    renderer_->Render();
    Color32 far = Pixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(far.r, 200);  // 80 units into a thick fog: nearly all fog
    EXPECT_LT(far.b, 60);
    sky->fogDensity = 0;
    renderer_->Render();
    EXPECT_GT(Pixel(kWidth / 2, kHeight / 2).b, 200);

    // A sheet of water below the eye: its ripples and texture drift from frame to frame.
    auto* water =
        AddMesh(Meshes::Box(), "Pool", {0.2f, 0.5f, 0.8f, 0.6f}, {0, 0, 6}, {8, 0.02f, 8});
    water->material->water = true;
    water->material->transparent = true;
    water->material->shininess = 0.9f;
    water->material->mainTexture = SurfaceTextures::Get(*renderer_, "water");
    Node* sun = ctx->world.CreateNode("Sun");
    sun->SetLocalEulerAngles({40, 180, 0});
    sun->AddComponent<Light>()->type = LightType::Directional;
    runner->Step(0.5f);
    std::vector<Color32> before, after;
    for (int x = 20; x < kWidth; x += 20)
        before.push_back(Pixel(x, kHeight - 10));
    runner->Step(0.5f);
    for (int x = 20; x < kWidth; x += 20)
        after.push_back(Pixel(x, kHeight - 10));
    EXPECT_NE(before, after);
}

// Unless pictures are kept, the frame goes straight into the window: the same picture, with
// the scene stretched from its quality's scale and the 2D pass over it, but nothing to read.
TEST_F(GlLook, AFrameDrawnStraightIntoTheWindowIsTheKeptPicture) {
    screen_->SetQualityLevel(3);  // the scene at three quarters of the size, then stretched
    AddCamera({0, 0, 0}, {0, 0, 1});
    AddMesh(Meshes::Box(), "Crate", Color::green(), {0.6f, 0, 3}, {1, 1, 1}, true);
    auto frame = [&] {
        renderer_->PollInput();
        renderer_->canvas().DrawQuad({10, 10, 40, 20}, {255, 0, 0, 255});
        renderer_->Render();
    };
    frame();
    int w = 0, h = 0;
    std::vector<uint8_t> kept;
    ASSERT_TRUE(renderer_->backend().ReadPixels(w, h, kept));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    EXPECT_EQ(WindowPixels(), kept) << "the kept picture is what the window shows";
    EXPECT_GT(Pixel(20, 15).r, 200) << "the 2D pass is on the picture";
    EXPECT_GT(Pixel(kWidth / 2 + 30, kHeight / 2).g, 200) << "the scene is under it";

    gl_->KeepPictures(false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);  // the window starts the frame magenta
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    frame();
    std::vector<uint8_t> none;
    EXPECT_FALSE(renderer_->backend().ReadPixels(w, h, none)) << "that frame was not kept";
    EXPECT_EQ(WindowPixels(), kept);

    gl_->KeepPictures(true);
    frame();
    std::vector<uint8_t> again;
    ASSERT_TRUE(renderer_->backend().ReadPixels(w, h, again));
    EXPECT_EQ(again, kept);
}

// Clear triangles are left out of the 2D pass; what is seen lands where it did with them.
TEST_F(GlLook, TheTwoDPassLeavesClearTrianglesOutAndTheRestInPlace) {
    AddCamera({0, 0, 0}, {0, 0, 1});
    AddMesh(Meshes::Box(), "Crate", Color::green(), {0.6f, 0, 3}, {1, 1, 1}, true);
    auto water = SurfaceTextures::Get(*renderer_, "water");
    auto frame = [&](bool withClear) {
        renderer_->PollInput();
        Canvas2D& c = renderer_->canvas();
        if (withClear) c.DrawQuad({0, 0, kWidth, kHeight}, {255, 0, 0, 0});  // a touch area
        c.DrawQuad({10, 10, 40, 20}, {0, 0, 255, 255});
        if (withClear) c.DrawQuad({60, 10, 30, 30}, {255, 255, 0, 0}, water);
        c.DrawQuad({100, 50, 40, 30}, {255, 255, 255, 255}, water);
        renderer_->Render();
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(renderer_->backend().ReadPixels(w, h, rgba));
        return rgba;
    };
    const std::vector<uint8_t> plain = frame(false);
    EXPECT_EQ(frame(true), plain);
    EXPECT_GT(Pixel(20, 15).b, 200);
    EXPECT_NE(Pixel(120, 65), Pixel(kWidth / 2 + 30, kHeight / 2)) << "the textured quad shows";

    // A pass of nothing but clear triangles draws nothing and leaves the next frame whole.
    renderer_->PollInput();
    renderer_->canvas().DrawQuad({0, 0, kWidth, kHeight}, {255, 0, 0, 0});
    renderer_->Render();
    EXPECT_GT(Pixel(kWidth / 2 + 30, kHeight / 2).g, 200);
    EXPECT_EQ(frame(false), plain);
}

}  // namespace
}  // namespace sf::test
