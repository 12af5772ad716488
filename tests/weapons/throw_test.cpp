// The local player's special weapons. The grenade and flashbang: the wind-up plays once however
// long fire is held, the throw leaves 0.25 s after the release from the throw point with the
// thrower's team and number on the copy, the held parts hide meanwhile and show again when the
// weapon comes back. The knife: slash and stab by turns.
#include <gtest/gtest.h>

#include <string>

#include "platform/anim/AnimationState.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "tests/weapons/MovementScene.h"
#include "weapons/FPSWeapon.h"
#include "weapons/Grenade.h"
#include "weapons/GrenadeTemplates.h"

namespace sf::test {
namespace {

class ThrowTest : public MovementScene {
protected:
    void SetUp() override {
        MovementScene::SetUp();
        RegisterGrenadeTemplates();
        Floor();
        ASSERT_TRUE(Spawn({0, 0.1f, 0}));
        weapons = player->playerWeapons.Get();
        Step(2);
    }
    // Takes the bought grenade (or flashbang) out and waits for the take-out.
    FPSWeapon* TakeOut(bool flash) {
        if (flash) {
            weapons->selectedFlash = 2;
            weapons->SwitchWeaponFlash();
        } else {
            weapons->selectedGrenade = 1;
            weapons->SwitchWeaponGrenade();
        }
        StepSeconds(1.5f);
        FPSWeapon* held = weapons->currentSelectedWeapon.Get();
        EXPECT_EQ(held->fireType(), flash ? FireType::FlashBang : FireType::GRENADE_LAUNCHER);
        return held;
    }
    Node* Thrown(const std::string& name) {
        for (Node* n : ctx().world.roots())
            if (n->name == name + "(Clone)") return n;
        return nullptr;
    }
    static bool Shown(Node* part) {
        for (MeshRenderer* r : part->GetComponentsInChildren<MeshRenderer>(true))
            if (!r->visible) return false;
        return true;
    }
    PlayerWeapons* weapons = nullptr;
};

TEST_F(ThrowTest, HoldingFireWindsUpOnceAndTheReleaseThrowsAQuarterSecondLater) {
    struct Case {
        bool flash;
        std::string copy;
    };
    for (const Case& c : {Case{false, "Grenade1"}, Case{true, "FlashBang"}}) {
        SCOPED_TRACE(c.copy);
        FPSWeapon* held = TakeOut(c.flash);
        ClipPlayer* clips = held->animationController.Get();
        ASSERT_TRUE(clips && clips->HasClip("fire2"));
        // Held for a third of a second, set again every frame as the desktop mouse does.
        AnimationState* windUp = clips->GetState("fire2");
        for (int frame = 1; frame <= 20; ++frame) {
            gs().mobileFiring = true;
            Step();
            EXPECT_FALSE(gs().mobileFiring);
            EXPECT_TRUE(clips->IsPlaying("fire2"));
            // Started on the first frame; a restart would rewind it.
            if (frame == 1) windUp->time = 0.1f;
            EXPECT_FLOAT_EQ(windUp->time, 0.1f) << frame;
        }
        EXPECT_FLOAT_EQ(windUp->speed, 1.5f);
        EXPECT_EQ(held->shotsFired, 0);

        (c.flash ? gs().flashShoot : gs().grenadeShoot) = true;
        Step();
        EXPECT_EQ(held->shotsFired, 1);
        EXPECT_EQ(c.flash ? weapons->selectedFlash : weapons->selectedGrenade, 0);
        StepSeconds(0.2f);
        EXPECT_FALSE(Thrown(c.copy));
        EXPECT_FALSE(Shown(c.flash ? held->FlashDown.Get() : held->GrenadeTop.Get()));
        StepSeconds(0.07f);
        Node* thrown = Thrown(c.copy);
        ASSERT_TRUE(thrown);
        // Thrown from the point before the eyes, forwards and upwards along the look.
        EXPECT_NEAR(thrown->position().z, 0.6f, 0.3f);
        EXPECT_NEAR(thrown->position().y, 1.2f, 0.3f);
        auto* body = thrown->GetComponent<Rigidbody>();
        ASSERT_TRUE(body);
        EXPECT_GT(body->velocity().z, 5);
        if (!c.flash) {
            ASSERT_TRUE(thrown->GetComponent<Grenade>());
            EXPECT_EQ(thrown->GetComponent<Grenade>()->kilrID, net.client(0).localNumber());
        }
        // The main weapon comes back 0.75 s after the throw.
        StepSeconds(0.4f);
        EXPECT_EQ(weapons->currentSelectedWeapon.Get(), held);
        StepSeconds(0.15f);
        EXPECT_NE(weapons->currentSelectedWeapon.Get(), held);
        ctx().world.Destroy(thrown);

        // Bought again, the grenade is whole in the hand.
        FPSWeapon* again = TakeOut(c.flash);
        ASSERT_EQ(again, held);
        EXPECT_TRUE(Shown(c.flash ? held->FlashDown.Get() : held->GrenadeTop.Get()));
        if (c.flash) {
            EXPECT_TRUE(Shown(held->FlashTop.Get()));
        }
        weapons->BombAfter();
        Step();
    }
}

TEST_F(ThrowTest, ATeamTwoThrowerMakesTheTeamTwoCopy) {
    SetTeam(TeamB);
    weapons = player->playerWeapons.Get();
    FPSWeapon* held = TakeOut(false);
    gs().grenadeShoot = true;
    Step();
    StepSeconds(0.3f);
    EXPECT_FALSE(Thrown("Grenade1"));
    Node* thrown = Thrown("Grenade2");
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->GetComponent<Grenade>()->kilrID, player->playerID);
    EXPECT_EQ(held->shotsFired, 1);
}

TEST_F(ThrowTest, TheKnifeSlashesAndStabsByTurnsAndEachTakeOutStartsWithASlash) {
    Hold(FireType::Knife);
    StepSeconds(1.5f);
    FPSWeapon* knife = weapons->currentSelectedWeapon.Get();
    ClipPlayer* clips = knife->animationController.Get();
    ASSERT_TRUE(clips && clips->HasClip("fire2"));
    auto strike = [&] {
        gs().mobileFiring = true;
        Step();
        const char* shown = clips->IsPlaying("fire2")  ? "stab"
                            : clips->IsPlaying("fire") ? "slash"
                                                       : "none";
        StepSeconds(knife->wSettings->fireRate + 0.05f);
        return shown;
    };
    EXPECT_STREQ(strike(), "slash");
    EXPECT_STREQ(strike(), "stab");
    EXPECT_STREQ(strike(), "slash");
    EXPECT_EQ(knife->shotsFired, 3);
    knife->Deploy();
    StepSeconds(1.5f);
    EXPECT_STREQ(strike(), "slash");
}

}  // namespace
}  // namespace sf::test
