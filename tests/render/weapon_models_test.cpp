// The weapon models: the nodes the weapon code looks for, the skinnable materials, the view
// model's hands and the grip in the soldier's hand, for every weapon that has a model.
#include <gtest/gtest.h>

#include <set>

#include "platform/engine/Node.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Models.h"
#include "platform/render/WeaponModels.h"
#include "tests/render/RenderFixture.h"

namespace sf::test {
namespace {

using WeaponModels::Family;
using WeaponModels::WeaponLook;

// Builds weapon, soldier and scope models into the fixture's context and inspects the node trees
// that come back. A look describes one weapon; BuildWeapon turns it into the model seen from
// outside and BuildViewModel into the one held before the camera. The tests then find parts by
// node name, measure the barrel in the model's own space, and compare materials by name or
// texture. Both helpers here read a finished model and change nothing in it.
struct WeaponModelsTest : RenderFixture, ::testing::Test {
    static std::set<std::string> MaterialsOf(const Node* model) {
        std::set<std::string> names;
        for (auto* r : model->GetComponentsInChildren<MeshRenderer>(true))
            if (r->material) names.insert(r->material->name());
        return names;
    }
    // Distance from the grip (the model's origin) to the muzzle along the barrel.
    static float Reach(const Node* model) {
        // Converting the muzzle's world position back into model space keeps the result the same
        // wherever the model stands. A model without a muzzle yields -1, which fails the minimum
        // checks instead of crashing.
        Node* muzzle = model->FindDescendant("Muzzle");
        return muzzle ? model->InverseTransformPoint(muzzle->position()).z : -1;
    }
};

TEST_F(WeaponModelsTest, EveryModelHasItsNodesAndSkinMaterialInBothViews) {
    for (const WeaponLook& look : WeaponModels::AllLooks()) {
        SCOPED_TRACE(look.weapon);
        Node* third = WeaponModels::BuildWeapon(*ctx, look, look.weapon + "TP", true);
        Node* view = WeaponModels::BuildViewModel(*ctx, look, look.weapon + "FP");
        for (Node* model : {third, view})
            for (const char* node : {"Muzzle", "Magazine", "Aim"})
                EXPECT_NE(model->FindDescendant(node), nullptr) << model->name << " " << node;
        // The two views use separate materials whose names differ by the suffix _tp. Checking both
        // presence and absence catches a view that carries the right material along with the other
        // view's.
        auto tp = MaterialsOf(third), fp = MaterialsOf(view);
        const std::string skin = WeaponModels::SkinMaterialName(look, false);
        EXPECT_TRUE(fp.count(skin)) << skin;
        EXPECT_TRUE(tp.count(skin + "_tp")) << skin;
        // Each view shows only its own skin material: a first-person skin never leaks onto
        // the models other players see.
        EXPECT_FALSE(fp.count(skin + "_tp"));
        EXPECT_FALSE(tp.count(skin));
        EXPECT_EQ(third->FindDescendant("RightHand"), nullptr);
        EXPECT_NE(view->FindChild("Hold/Rig/Weapon"), nullptr);
        EXPECT_NE(view->FindDescendant("RightHand"), nullptr);
        // Being above zero also rules out the -1 that stands for a missing muzzle.
        EXPECT_GT(Reach(third), 0.0f);
    }
}

TEST_F(WeaponModelsTest, TheFamiliesKeepTheirProportionsAndHands) {
    struct Case {
        const char* weapon;
        float minReach, maxReach;
        bool leftHand;
    };
    // The reach ranges are wide on purpose for shape changes but still separate a pistol from a
    // long rifle: USP must end by 0.25 and AWP may not start before 0.7.
    const Case cases[] = {
        {"USP", 0.1f, 0.25f, true},      {"DEAGLE", 0.15f, 0.3f, true},
        {"DUALS", 0.1f, 0.25f, true},    {"MP5", 0.2f, 0.45f, true},
        {"AK47", 0.4f, 0.75f, true},     {"AUG", 0.3f, 0.6f, true},
        {"AWP", 0.7f, 1.0f, true},       {"M3", 0.5f, 0.9f, true},
        {"M249", 0.5f, 0.9f, true},      {"KNIFE", 0.2f, 0.35f, false},
        {"GRENADE", 0.02f, 0.1f, false}, {"FLASHBANG", 0.02f, 0.1f, false},
        {"C4", 0.1f, 0.25f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        const WeaponLook* look = WeaponModels::FindLook(c.weapon);
        // Stops the test here, because look is dereferenced just below.
        ASSERT_NE(look, nullptr);
        Node* model = WeaponModels::BuildWeapon(*ctx, *look, c.weapon, true);
        EXPECT_GE(Reach(model), c.minReach);
        EXPECT_LE(Reach(model), c.maxReach);
        Node* view = WeaponModels::BuildViewModel(*ctx, *look, std::string(c.weapon) + "FP");
        // Comparing with the flag tests both directions: a knife that gained a left hand fails
        // just as a rifle that lost one does.
        EXPECT_EQ(view->FindDescendant("LeftHand") != nullptr, c.leftHand);
    }
    // A name with no model gives null, so callers must check the result before using it.
    EXPECT_EQ(WeaponModels::FindLook("NOPRIMARY"), nullptr);
    // The scoped families carry a scope; the plain rifles do not.
    auto hasScope = [&](const char* weapon) {
        return WeaponModels::BuildWeapon(*ctx, *WeaponModels::FindLook(weapon), "S", true)
                   ->FindDescendant("Scope") != nullptr;
    };
    EXPECT_TRUE(hasScope("AUG"));
    EXPECT_TRUE(hasScope("SG552"));
    EXPECT_TRUE(hasScope("AWP"));
    EXPECT_FALSE(hasScope("AK47"));
    // Dual pistols fire from both guns.
    Node* duals = WeaponModels::BuildWeapon(*ctx, *WeaponModels::FindLook("DUALS"), "D", true);
    EXPECT_NE(duals->FindDescendant("MuzzleLeft"), nullptr);
}

TEST_F(WeaponModelsTest, AWornSkinShowsOnEveryCopyAndComesOffAgain) {
    const WeaponLook& ak = *WeaponModels::FindLook("AK47");
    Node* a = WeaponModels::BuildViewModel(*ctx, ak, "A");
    Node* b = WeaponModels::BuildViewModel(*ctx, ak, "B");
    Node* third = WeaponModels::BuildWeapon(*ctx, ak, "C", true);
    // The material is looked up after the models are built, and one WearTexture call on it must
    // reach both view models, since they share it. The third-person model has its own material and
    // stays as it was.
    auto material = renderer->FindMaterial("materials/ak47");
    ASSERT_NE(material, nullptr);
    auto texture = Texture::Create("textures/ak47_phoenix", 4, 4);
    WeaponModels::WearTexture(*material, ak, texture);
    auto skinned = [&](Node* model) {
        int n = 0;
        // The comparison counts as 0 or 1, so n is the number of renderers showing the worn
        // texture.
        for (auto* r : model->GetComponentsInChildren<MeshRenderer>())
            n += r->material->mainTexture == texture;
        return n;
    };
    // Without this check, the equality below would also pass when neither copy shows the skin, as
    // 0 equals 0.
    EXPECT_GT(skinned(a), 0);
    EXPECT_EQ(skinned(a), skinned(b));
    EXPECT_EQ(skinned(third), 0);
    // Wearing a skin turns the tint white, so the body colour does not stain the texture; passing
    // a null texture brings the look's body colour back.
    EXPECT_EQ(material->color, Color::white());
    WeaponModels::WearTexture(*material, ak, nullptr);
    EXPECT_EQ(skinned(a), 0);
    EXPECT_EQ(material->color, ak.body);
}

TEST_F(WeaponModelsTest, TheSoldierHoldsItsWeaponAlongTheForearm) {
    Node* soldier = Models::BuildSoldier(*ctx, "Soldier", renderer->GetMaterial("U"),
                                         renderer->GetMaterial("S"));
    // Raises the arm by 75 degrees. For an arm that hangs straight down at rest, the forearm then
    // points ahead with z = sin 75, about 0.97, which clears the 0.9 asked of the barrel below.
    soldier->FindDescendant("RightArm")->SetLocalEulerAngles({-75, 0, 0});
    Node* rifle = WeaponModels::BuildWeapon(*ctx, *WeaponModels::FindLook("M4A1"), "Rifle", true);
    WeaponModels::HoldInHand(soldier, rifle);
    Node* hand = soldier->FindDescendant("RightHand");
    EXPECT_EQ(rifle->parent(), hand);
    // The barrel runs down the arm and ends up pointing ahead of the soldier, top side up.
    EXPECT_LT(Vec3::Angle(rifle->forward(), hand->up() * -1.0f), 1.0f);
    EXPECT_GT(rifle->forward().z, 0.9f);
    EXPECT_GT(rifle->up().y, 0.2f);
    Node* muzzle = rifle->FindDescendant("Muzzle");
    // Compares world positions, so it fails if the rifle is held back to front even when its angle
    // to the arm looks right.
    EXPECT_GT(muzzle->position().z, hand->position().z + 0.3f);
}

TEST_F(WeaponModelsTest, TheScopeOverlayHasItsLens) {
    Node* scope = WeaponModels::BuildScopeOverlay(*ctx, "ScopeModel");
    Node* lens = scope->FindDescendant("Lens");
    ASSERT_NE(lens, nullptr);
    auto* r = lens->GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->material->transparent);
    EXPECT_GT(lens->localPosition().z, 0.0f);  // in front of the camera
}

}  // namespace
}  // namespace sf::test
