// The renderer's bookkeeping on the null backend: shared materials, texture swaps, what is
// handed to the backend, meshes, particles and PNG decoding.
#include <gtest/gtest.h>

#include "platform/engine/Node.h"
#include "platform/engine/Scenes.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/Models.h"
#include "platform/render/ParticleEmitter.h"
#include "tests/render/RenderFixture.h"

namespace sf::test {
namespace {

// GoogleTest builds a new fixture for each test, so the world, the material library and the
// backend's counters start fresh. Exact counts such as framesDrawn == 1 rely on that.
struct RendererTest : RenderFixture, ::testing::Test {
    // Puts a box on a node of its own, looking its material up by name, so two calls with one
    // material name give two renderers holding the same material object.
    MeshRenderer* AddBox(const std::string& name, const std::string& material) {
        Node* n = ctx->world.CreateNode(name);
        auto* r = n->AddComponent<MeshRenderer>();
        r->mesh = Meshes::Box();
        r->material = renderer->GetMaterial(material);
        return r;
    }
};

TEST_F(RendererTest, MaterialsAreSharedByNameSoATextureSwapShowsEverywhere) {
    MeshRenderer* a = AddBox("A", "Skin01");
    MeshRenderer* b = AddBox("B", "Skin01");
    MeshRenderer* c = AddBox("C", "Other");
    auto gold = Texture::Create("Gold", 2, 2);
    // The swap goes through the library, not through a or b. They see it because their pointers
    // lead to this same object, while c holds another.
    renderer->GetMaterial("Skin01")->mainTexture = gold;
    EXPECT_EQ(a->material->mainTexture, gold);
    EXPECT_EQ(b->material->mainTexture, gold);
    EXPECT_EQ(c->material->mainTexture, nullptr);
    EXPECT_EQ(renderer->FindMaterial("Skin01"), a->material);
    EXPECT_EQ(renderer->FindMaterial("Missing"), nullptr);

    // The library lives on the device, not in a scene: a reload sees the swapped texture.
    ctx->world.DestroyAll();
    // a, b and c belonged to the destroyed nodes, so from here on the test asks only the
    // renderer's library.
    Frame();
    EXPECT_EQ(renderer->GetMaterial("Skin01")->mainTexture, gold);
}

TEST_F(RendererTest, OnlyDrawnRenderersReachTheBackend) {
    Node* camNode = ctx->world.CreateNode("Cam");
    camNode->AddComponent<Camera>();
    MeshRenderer* shown = AddBox("Shown", "M");
    MeshRenderer* hidden = AddBox("Hidden", "M");
    // Invisible, disabled and on an inactive node are three separate ways to be left out, so each
    // gets its own box.
    hidden->visible = false;
    MeshRenderer* disabled = AddBox("Disabled", "M");
    disabled->SetEnabled(false);
    MeshRenderer* inactive = AddBox("Inactive", "M");
    inactive->node()->SetActive(false);
    MeshRenderer* noMaterial = AddBox("NoMaterial", "M");
    noMaterial->material = nullptr;
    Frame();
    const FrameScene& f = renderer->lastFrame();
    // Five boxes less the three left out. This is an ASSERT because the lines below index both
    // items.
    ASSERT_EQ(f.items.size(), 2u);
    EXPECT_EQ(f.items[0].material, shown->material.get());
    // A renderer without a material is still drawn: the null is replaced by the material named
    // Default.
    EXPECT_EQ(f.items[1].material->name(), "Default");
    EXPECT_EQ(f.width, 1000);
    EXPECT_EQ(f.height, 500);
    EXPECT_EQ(backend->framesDrawn, 1);
    EXPECT_EQ(backend->lastCameraCount, 1u);
}

TEST_F(RendererTest, CamerasAreOrderedByDepthAndLightsNeedIntensity) {
    // The depths are created out of order. Sorted they run -1, 1, 3, and as markers clamp to 0, 1,
    // 1; creation order would have given 1, 0, 1.
    for (float depth : {3.0f, -1.0f, 1.0f}) {
        auto* c = ctx->world.CreateNode("Cam")->AddComponent<Camera>();
        c->depth = depth;
        c->motionBlur = depth;  // doubles as a marker; clamped to 0..1 on the way
    }
    ctx->world.CreateNode("Lit")->AddComponent<Light>();
    // A light of zero intensity adds nothing to the picture, so it is dropped before the backend
    // sees it.
    ctx->world.CreateNode("Dark")->AddComponent<Light>()->intensity = 0;
    Frame();
    const FrameScene& f = renderer->lastFrame();
    ASSERT_EQ(f.cameras.size(), 3u);
    EXPECT_FLOAT_EQ(f.cameras[0].motionBlur, 0.0f);
    EXPECT_FLOAT_EQ(f.cameras[1].motionBlur, 1.0f);
    EXPECT_FLOAT_EQ(f.cameras[2].motionBlur, 1.0f);
    EXPECT_EQ(f.lights.size(), 1u);
}

TEST_F(RendererTest, CanvasStartsEachFrameEmptyAndKeepsWhatTheGuiDrew) {
    renderer->canvas().DrawQuad({0, 0, 10, 10}, {255, 0, 0, 255});
    Frame();
    // The list drawn before the frame began is gone; the frame's own would be kept.
    EXPECT_EQ(backend->lastCanvasBatches, 0u);
    EXPECT_EQ(renderer->canvas().size(), Vec2(1000, 500));
}

TEST_F(RendererTest, MeshesRefuseIndicesPastTheirVertices) {
    auto box = Meshes::Box();
    EXPECT_EQ(box->triangleCount(), 12u);
    auto before = box->revision();
    // Three vertices allow indices 0 to 2, so 3 is one past the end.
    EXPECT_FALSE(box->Set({{}, {}, {}}, {0, 1, 3}));
    // Two indices do not make a whole triangle. Both refusals must leave the old triangles and the
    // revision as they were.
    EXPECT_FALSE(box->Set({{}, {}, {}}, {0, 1}));
    EXPECT_EQ(box->triangleCount(), 12u);
    EXPECT_EQ(box->revision(), before);
    // Two points are too few for a triangle, and the result is null rather than an empty mesh.
    EXPECT_EQ(Meshes::FromTriangles("Map", {{0, 0, 0}, {1, 0, 0}}), nullptr);
    // The normal comes from the order of the points: (0,0,1) cross (1,0,0) is (0,1,0), which is
    // up. Swapping the last two points would turn the floor face down.
    auto floor = Meshes::FromTriangles("Map", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->vertices()[0].normal, Vec3::up());
    EXPECT_EQ(floor->boundsMax(), Vec3(1, 0, 1));
}

TEST_F(RendererTest, ProceduralMeshesHaveUnitSizesAndUnitNormals) {
    struct Case {
        std::shared_ptr<Mesh> mesh;
        Vec3 size;
    };
    // Not every shape fits a unit cube: the capsule and cylinder are 2 tall, the plane is 10 by
    // 10, and the quad and plane are flat along one axis.
    const Case cases[] = {{Meshes::Box(), {1, 1, 1}},     {Meshes::Sphere(), {1, 1, 1}},
                          {Meshes::Capsule(), {1, 2, 1}}, {Meshes::Cylinder(), {1, 2, 1}},
                          {Meshes::Quad(), {1, 1, 0}},    {Meshes::Plane(), {10, 0, 10}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh->name());
        Vec3 size = c.mesh->boundsMax() - c.mesh->boundsMin();
        EXPECT_NEAR(size.x, c.size.x, 1e-3f);
        EXPECT_NEAR(size.y, c.size.y, 1e-3f);
        EXPECT_NEAR(size.z, c.size.z, 1e-3f);
        for (const MeshVertex& v : c.mesh->vertices())
            ASSERT_NEAR(v.normal.magnitude(), 1.0f, 1e-3f);
    }
}

TEST_F(RendererTest, ParticlesLiveTheirLifetimeAndRespectTheCap) {
    Node* n = ctx->world.CreateNode("Flash");
    auto* e = n->AddComponent<ParticleEmitter>();
    e->startLifetime = 0.1f;
    e->maxParticles = 5;
    e->Emit(3);
    // Only two of these four fit, since 3 + 4 would pass the cap of 5.
    e->Emit(4);
    EXPECT_EQ(e->particleCount(), 5);
    // A negative count is ignored; it must not take live particles away.
    e->Emit(-2);
    EXPECT_EQ(e->particleCount(), 5);
    Frame(0.05f);
    EXPECT_EQ(renderer->lastFrame().particles.size(), 5u);
    // The age is now 0.05 + 0.06 = 0.11, clearly past the 0.1 lifetime, so the check does not hang
    // on float rounding at the exact end.
    Frame(0.06f);
    EXPECT_EQ(e->particleCount(), 0);
}

TEST_F(RendererTest, AFrameNobodyLooksAtGathersNothingButParticlesStillAge) {
    ctx->world.CreateNode("Cam")->AddComponent<Camera>();
    ctx->world.CreateNode("Lit")->AddComponent<Light>();
    AddBox("Box", "M");
    auto* e = ctx->world.CreateNode("Flash")->AddComponent<ParticleEmitter>();
    e->startLifetime = 0.1f;
    e->Emit(3);
    // With this off the renderer skips gathering the scene, yet it still calls the backend once
    // for the frame.
    backend->countsFrames = false;
    Frame(0.05f);
    const FrameScene& f = renderer->lastFrame();
    EXPECT_TRUE(f.cameras.empty() && f.lights.empty() && f.items.empty() && f.particles.empty());
    EXPECT_EQ(backend->framesDrawn, 1);
    EXPECT_EQ(e->particleCount(), 3);
    // Ageing has to run apart from gathering: both frames went unwatched, and their 0.11 seconds
    // still end the particles.
    Frame(0.06f);
    EXPECT_EQ(e->particleCount(), 0);

    // Looked at again, the next frame has everything.
    backend->countsFrames = true;
    Frame();
    EXPECT_EQ(backend->lastCameraCount, 1u);
    EXPECT_EQ(backend->lastLightCount, 1u);
    EXPECT_EQ(backend->lastItemCount, 1u);
}

TEST_F(RendererTest, SoldierBonesAreNamedForClips) {
    Node* s = Models::BuildSoldier(*ctx, "Soldier", renderer->GetMaterial("U"),
                                   renderer->GetMaterial("S"));
    // FindDescendant matches a name at any depth, while the slash path below also pins down the
    // order of the bones from hips to head.
    for (const char* bone : {"Hips", "Spine1", "Spine2", "Head", "LeftForeArm", "RightUpLeg"})
        EXPECT_NE(s->FindDescendant(bone), nullptr) << bone;
    EXPECT_NE(s->FindChild("Hips/Spine1/Spine2/Neck/Head"), nullptr);
    // Posing a bone leaves the size of what hangs below it alone.
    EXPECT_EQ(s->FindDescendant("Spine2")->lossyScale(), Vec3::one());
    Node* rifle = Models::BuildRifle(*ctx, "Rifle", renderer->GetMaterial("M"));
    EXPECT_NE(rifle->FindDescendant("Muzzle"), nullptr);
}

TEST_F(RendererTest, ACoverageTextureKeepsOneBytePerPixelAndReadsAsWhite) {
    const uint8_t alpha[6] = {0, 40, 80, 120, 200, 255};
    auto t = Texture::CreateCoverage("Glyphs", 3, 2, alpha);
    EXPECT_EQ(t->channels(), 1);
    EXPECT_EQ(t->pixels().size(), 6u);
    EXPECT_EQ(t->GetPixel(0, 0), Color32(255, 255, 255, 0));
    EXPECT_EQ(t->GetPixel(2, 1), Color32(255, 255, 255, 255));
    // Pixels run row by row, so (1, 1) in a texture 3 wide is byte 1 * 3 + 1 = 4, which holds 200.
    EXPECT_EQ(t->GetPixel(1, 1), Color32(255, 255, 255, 200));

    // Colour writes keep only the coverage; each bumps the revision for the GPU.
    uint64_t revision = t->revision();
    t->SetPixel(1, 0, Color32(10, 20, 30, 90));
    EXPECT_EQ(t->GetPixel(1, 0), Color32(255, 255, 255, 90));
    std::vector<uint8_t> rgba(6 * 4, 7);
    // Byte 19 is the alpha of pixel 4, at (1, 1). Every other byte stays 7, so the other pixels
    // end up with coverage 7.
    rgba[4 * 4 + 3] = 33;
    t->SetPixels(rgba.data());
    EXPECT_EQ(t->GetPixel(1, 1), Color32(255, 255, 255, 33));
    EXPECT_EQ(t->GetPixel(0, 0), Color32(255, 255, 255, 7));
    t->Fill(Color32(0, 0, 0, 64));
    EXPECT_EQ(t->GetPixel(2, 0), Color32(255, 255, 255, 64));
    // SetPixel, SetPixels and Fill are three writes, so the revision has risen by at least 3.
    EXPECT_GT(t->revision(), revision + 2);
    // Column 3 is just past the width. Without a range check it would read the first pixel of the
    // next row.
    EXPECT_EQ(t->GetPixel(3, 0), Color32()) << "outside";

    // A size past the cap is clamped and the bytes, made for the asked size, are not read.
    auto huge = Texture::CreateCoverage("Huge", 100000, 1, alpha);
    EXPECT_EQ(huge->width(), 8192);
    // The first byte of alpha is 0, so full coverage here shows the six bytes were not used;
    // reading 8192 of them would run far past the array.
    EXPECT_EQ(huge->GetPixel(0, 0), Color32(255, 255, 255, 255));
}

TEST_F(RendererTest, PngRoundTripsAndBadDataIsRefused) {
    // Red and green, then blue and a half-clear grey. The grey's alpha of 128 would show up any
    // scaling of colour by alpha on the way through.
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 128};
    std::string png = EncodePng(2, 2, rgba);
    ASSERT_FALSE(png.empty());
    auto t = renderer->LoadTexture("Tiny", png);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 2);
    EXPECT_EQ(t->GetPixel(1, 0), Color32(0, 255, 0, 255));
    EXPECT_EQ(t->GetPixel(1, 1), Color32(9, 9, 9, 128));
    EXPECT_EQ(renderer->FindTexture("Tiny"), t);

    ctx->log.Clear();
    EXPECT_EQ(renderer->LoadTexture("Junk", "not a picture at all"), nullptr);
    // Half a good file still begins with a valid PNG signature, so a look at the first bytes alone
    // would let it pass.
    EXPECT_EQ(renderer->LoadTexture("Cut", png.substr(0, png.size() / 2)), nullptr);
    // A failed load must leave no entry under its name, or later lookups would find a texture that
    // never loaded.
    EXPECT_EQ(renderer->FindTexture("Junk"), nullptr);
    EXPECT_TRUE(ctx->log.Contains("Texture Junk not loaded: not a PNG file"));
}

}  // namespace
}  // namespace sf::test
