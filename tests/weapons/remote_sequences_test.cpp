// Two clients on the loopback relay: the owner's reload plays on the other client's copy (the
// body's reload clip over the reload time and the magazine-out sound), a stranger cannot make a
// copy reload, and a thrown grenade is made on both clients.
#include <gtest/gtest.h>

#include <string>

#include "platform/anim/AnimationState.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "tests/player/PlayerNetFixture.h"
#include "weapons/FPSWeapon.h"
#include "weapons/GrenadeTemplates.h"
#include "weapons/PlayerWeapons.h"
#include "weapons/SoldierAnimation.h"

namespace sf::test {
namespace {

class RemoteSequencesTest : public PlayerNetFixture {
protected:
    void SetUp() override {
        PlayerNetFixture::SetUp();
        RegisterGrenadeTemplates();
        SetTeam(0, TeamA);
        local = Spawn(0);
        ASSERT_TRUE(local);
        remote = CopyOf(1, 0);
        // The owner's pistol is out and the other client's copy holds it too.
        ASSERT_TRUE(net.StepUntil([&] {
            FPSWeapon* w = local->playerWeapons->currentSelectedWeapon.Get();
            return w && w->doneTaking && remote->playerWeapons->currentSelectedWeapon.Get();
        }));
    }
    bool HasNode(int device, const std::string& name) {
        for (Node* n : net[device].world.roots())
            if (n->name == name) return true;
        return false;
    }
    PlayerNetwork* local = nullptr;
    PlayerNetwork* remote = nullptr;
};

TEST_F(RemoteSequencesTest, TheOwnersReloadPlaysOnTheOtherClientsCopy) {
    FPSWeapon* gun = local->playerWeapons->currentSelectedWeapon.Get();
    FPSWeapon* shown = remote->playerWeapons->currentSelectedWeapon.Get();
    ClipPlayer* body = remote->soldierAnimation->animationController.Get();
    ASSERT_TRUE(body && body->HasClip("pistol_reload"));
    Settings(0).mobileFiring = true;
    net.Step();
    Settings(0).mobileFiring = false;
    ASSERT_EQ(gun->bulletsLeft, gun->defaultBulletsPerClip - 1);
    net.Step(10);
    ASSERT_FALSE(body->IsPlaying("pistol_reload"));

    Settings(0).mobileReloading = true;
    net.Step();
    EXPECT_TRUE(gun->isReloading);
    ASSERT_TRUE(net.StepUntil([&] { return body->IsPlaying("pistol_reload"); }, 60));
    // Stretched over the owner's reload time, with the magazine coming out.
    AnimationState* clip = body->GetState("pistol_reload");
    EXPECT_NEAR(clip->speed, clip->length() / shown->wSettings->reloadTime, 1e-4f);
    ASSERT_TRUE(shown->wSettings->clipOut);
    EXPECT_EQ(shown->audioSource->clip, shown->wSettings->clipOut);
    // The copy's ammunition is not its to count; the owner's magazine fills.
    EXPECT_FALSE(shown->isReloading);
    net.StepSeconds(gun->wSettings->reloadTime + 0.1f);
    EXPECT_EQ(gun->bulletsLeft, gun->defaultBulletsPerClip);
}

TEST_F(RemoteSequencesTest, OnlyTheOwnerMakesItsCopyReload) {
    ClipPlayer* body = remote->soldierAnimation->animationController.Get();
    ASSERT_TRUE(body);
    auto* id = remote->node()->GetComponent<NetworkIdentity>();
    {
        ContextScope scope(net[1]);
        net.client(1).Rpc(id->id(), net::DoReloadRemote, RpcTarget::All);
    }
    net.Step(10);
    EXPECT_FALSE(body->IsPlaying("pistol_reload"));
    EXPECT_TRUE(LogHas(1, "DoReloadRemote from player"));
}

TEST_F(RemoteSequencesTest, AThrownGrenadeIsMadeOnEveryClient) {
    PlayerWeapons* mine = local->playerWeapons.Get();
    {
        ContextScope scope(net[0]);
        mine->selectedGrenade = 1;
        mine->SwitchWeaponGrenade();
    }
    // The copy follows the streamed weapon index before the throw.
    ASSERT_TRUE(net.StepUntil([&] {
        FPSWeapon* w = remote->playerWeapons->currentSelectedWeapon.Get();
        return w && w->fireType() == FireType::GRENADE_LAUNCHER;
    }));
    net.StepSeconds(1.5f);
    Settings(0).grenadeShoot = true;
    net.Step();
    ASSERT_TRUE(net.StepUntil([&] { return HasNode(1, "Grenade1(Clone)"); }, 60));
    EXPECT_TRUE(HasNode(0, "Grenade1(Clone)"));
}

}  // namespace
}  // namespace sf::test
