// The templates of the bomb and the thrown grenades name effects and sounds that exist: each
// effect name is a registered effect template, each clip a sound of the content that decodes.
#include <gtest/gtest.h>

#include "content/src/ContentFiles.h"
#include "effects/EffectTemplates.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Node.h"
#include "platform/engine/Templates.h"
#include "tests/harness/TestDevice.h"
#include "weapons/BombTemplates.h"
#include "weapons/C4.h"
#include "weapons/FlashBang.h"
#include "weapons/Grenade.h"
#include "weapons/GrenadeTemplates.h"

namespace sf::test {
namespace {

// Builds a grenade, a flash bang and a planted bomb from their templates and follows the names
// stored in their components to the effects and sound files they point at. Weapons and effects are
// looked up in the same registry, so the constructor registers all three groups before a test
// instantiates anything. No frame is stepped, so the names checked are those in place right after
// Instantiate.
struct TemplateEffectsTest : TestDevice, ::testing::Test {
    TemplateEffectsTest() {
        RegisterEffectTemplates();
        RegisterGrenadeTemplates();
        RegisterBombTemplates();
    }
    // A failed ASSERT leaves only this helper, so the calling test still goes on to its next name.
    void ExpectEffect(const std::string& effect) {
        ASSERT_FALSE(effect.empty());
        EXPECT_TRUE(ctx->templates.Has(effect)) << effect;
        Node* made = ctx->templates.Instantiate(effect);
        ASSERT_NE(made, nullptr) << effect;
        // The clone suffix on the name ties the new node to the template that was asked for.
        EXPECT_EQ(made->name, effect + "(Clone)");
    }
    static void ExpectSound(const std::string& clip) {
        // The result must be tested before it is dereferenced for decoding, hence the ASSERT on
        // the next line.
        auto bytes = content::ReadContentFile(clip);
        ASSERT_TRUE(bytes) << clip;
        std::string error;
        EXPECT_NE(AudioClip::Decode(clip, *bytes, &error), nullptr) << clip << ": " << error;
    }
};

TEST_F(TemplateEffectsTest, BombAndGrenadesNameEffectsAndSoundsThatExist) {
    Node* grenade = ctx->templates.Instantiate(kGrenadeTemplate);
    ASSERT_NE(grenade, nullptr);
    ExpectEffect(grenade->GetComponent<Grenade>()->particleEffect);
    Node* flash = ctx->templates.Instantiate(kFlashBangTemplate);
    ASSERT_NE(flash, nullptr);
    ExpectEffect(flash->GetComponent<FlashBang>()->particleEffect);
    Node* bomb = ctx->templates.Instantiate(kPlantedBombTemplate);
    ASSERT_NE(bomb, nullptr);
    auto* c4 = bomb->GetComponent<C4>();
    ASSERT_NE(c4, nullptr);
    ExpectEffect(c4->particleEffect);
    // The list holds pointers, so the component's strings are read in place and a new clip is
    // covered by adding its address.
    for (const std::string* clip :
         {&c4->pip, &c4->explode, &c4->bombpl, &c4->c4armed, &c4->c4_plant})
        ExpectSound(*clip);
}

}  // namespace
}  // namespace sf::test
