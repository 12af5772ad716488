// The effect templates: each is made by name, bursts its particles, runs its own behaviour
// (fading holes, flying casings, growing and dimming explosions) and removes itself.
#include <gtest/gtest.h>

#include "effects/CasingFlight.h"
#include "effects/EffectTemplates.h"
#include "effects/ExplosionFlash.h"
#include "effects/FadingMark.h"
#include "platform/engine/Node.h"
#include "platform/engine/Templates.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "tests/render/RenderFixture.h"

namespace sf::test {
namespace {

// Makes effect nodes from the context's templates, steps short frames and compares particles, mesh
// visibility, material alpha, scale and light intensity before and after. The constructor
// registers the templates, so a test can instantiate by name at once. A test that expects a node
// to remove itself holds it in a Ref, which reads false once the node is gone. The others keep raw
// pointers and rely on the node outliving their last check.
struct EffectsTest : RenderFixture, ::testing::Test {
    EffectsTest() { RegisterEffectTemplates(); }
    // Time passes in whole frames of 0.05 s, so a span that is not a multiple is rounded up: 0.12
    // s takes three frames, at t = 0, 0.05 and 0.10. Checks after a run must tolerate that
    // overshoot.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.05f)
            Frame(0.05f);
    }
    static int Particles(const Node* n) {
        int count = 0;
        for (auto* e : n->GetComponentsInChildren<ParticleEmitter>(true))
            count += e->particleCount();
        return count;
    }
};

TEST_F(EffectsTest, EveryEffectIsMadeByNameShowsSomethingAndGoesAway) {
    for (const std::string& name : EffectTemplateNames()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ctx->templates.Has(name));
        Ref<Node> effect(ctx->templates.Instantiate(name, {0, 1, 0}, Quat::Euler(0, 90, 0)));
        ASSERT_TRUE(effect);
        Frame(0.02f);
        // Either sign is enough: a live particle in some emitter or one visible mesh.
        bool shows = Particles(effect.Get()) > 0;
        for (auto* r : effect->GetComponentsInChildren<MeshRenderer>(true))
            shows = shows || r->visible;
        EXPECT_TRUE(shows);
        // These 200 or so frames must outlast the longest-lived effect; a template with a longer
        // life fails here.
        Run(10);
        EXPECT_FALSE(effect) << "still in the world after 10 s";
    }
}

TEST_F(EffectsTest, BulletHolesHoldThenFadeEachOnItsOwn) {
    Ref<Node> first(ctx->templates.Instantiate(kBulletHoleTemplate));
    Frame(0.02f);
    auto* fade = first->GetComponent<FadingMark>();
    ASSERT_NE(fade, nullptr);
    // The starting alpha is read from the material, so the later checks are fractions of it and
    // survive a change of the template's colour.
    const float full = fade->mark->material->color.a;
    EXPECT_GT(full, 0.5f);
    // Stops half a second before the first hole's hold ends, which makes the second hole younger
    // by about holdTime - 0.5.
    Run(fade->holdTime - 0.5f);
    Ref<Node> second(ctx->templates.Instantiate(kBulletHoleTemplate));
    Frame(0.02f);
    MeshRenderer* mark = fade->mark;
    EXPECT_NEAR(mark->material->color.a, full, 1e-3);
    // The rest of the hold plus half the fade puts the first hole mid-fade; the wide 0.2 to 0.8
    // band absorbs the frame overshoot.
    Run(0.5f + fade->fadeTime / 2);
    EXPECT_GT(mark->material->color.a, 0.2f * full);
    EXPECT_LT(mark->material->color.a, 0.8f * full);
    // The younger hole has its own material and is not fading yet.
    EXPECT_NEAR(second->GetComponent<FadingMark>()->mark->material->color.a, full, 1e-3);
    // The second hole is now about 0.5 + 1.5 * fadeTime old, so it is still there only while
    // holdTime exceeds roughly 0.5 + fadeTime / 2.
    Run(fade->fadeTime);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
}

TEST_F(EffectsTest, ACasingFliesOutOfThePortAndLands) {
    Node* casing = ctx->templates.Instantiate(kCasingTemplate, {0, 2, 0}, Quat::Euler(0, 90, 0));
    auto* flight = casing->GetComponent<CasingFlight>();
    ASSERT_NE(flight, nullptr);
    Frame(0.05f);
    Run(0.2f);
    // Local +x of a point turned 90 degrees to the right is world -z.
    EXPECT_LT(casing->position().z, -0.1f);
    EXPECT_FALSE(flight->landed());
    Run(2);
    EXPECT_TRUE(flight->landed());
    // The landing height is counted down from the spawn height of 2 by the component's own
    // dropHeight; the test places no floor.
    EXPECT_NEAR(casing->position().y, 2 - flight->dropHeight, 1e-4);
}

TEST_F(EffectsTest, AnExplosionFlashGrowsFadesAndItsLightGoesDark) {
    for (const char* name :
         {kBombExplosionTemplate, kGrenadeExplosionTemplate, kFlashExplosionTemplate}) {
        SCOPED_TRACE(name);
        Node* blast = ctx->templates.Instantiate(name, {0, 0, 0});
        auto* flash = blast->GetComponent<ExplosionFlash>();
        ASSERT_NE(flash, nullptr);
        ASSERT_NE(flash->light, nullptr);
        Frame(0.02f);
        float size = flash->ball->node()->localScale().x, bright = flash->light->intensity;
        EXPECT_GT(bright, 0);
        Run(flash->fadeTime / 2);
        EXPECT_GT(flash->ball->node()->localScale().x, size);
        EXPECT_LT(flash->light->intensity, bright);
        EXPECT_TRUE(flash->ball->visible);
        // Ball and light have separate durations, so the longer one is waited out. The raw
        // pointers are read afterwards, so the blast node has to live past about 1.5 * fadeTime.
        Run(std::max(flash->fadeTime, flash->lightTime));
        EXPECT_FALSE(flash->ball->visible);
        EXPECT_NEAR(flash->light->intensity, 0, 1e-4);
    }
}

TEST_F(EffectsTest, AWeaponsMuzzleFlashStartsHidden) {
    Node* muzzle = ctx->world.CreateNode("Muzzle");
    // Built directly under the given parent instead of by name, and no frame is stepped: the
    // meshes must be hidden as soon as they are built.
    Node* flash = BuildMuzzleFlash(*ctx, "MuzzleFlash", muzzle);
    EXPECT_EQ(flash->parent(), muzzle);
    auto renderers = flash->GetComponentsInChildren<MeshRenderer>(true);
    ASSERT_EQ(renderers.size(), 3u);
    for (auto* r : renderers) {
        EXPECT_FALSE(r->visible);
        EXPECT_TRUE(r->material->unlit);
    }
}

}  // namespace
}  // namespace sf::test
