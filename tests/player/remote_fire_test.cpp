// Two clients on the loopback relay: the owner's shot shows on the other client's copy of the
// owner (the weapon in the body's hand fires with its flash and sound), and a stranger cannot
// make a copy fire.
#include <gtest/gtest.h>

#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/MeshRenderer.h"
#include "tests/player/PlayerNetFixture.h"
#include "weapons/FPSController.h"
#include "weapons/FPSWeapon.h"
#include "weapons/PlayerWeapons.h"
#include "weapons/SoldierAnimation.h"

namespace sf::test {
namespace {

using RemoteFireTest = PlayerNetFixture;

// Counts the bomb calls that reach a copy.
class BombCallProbe : public Component {
public:
    BombCallProbe() {
        Method(net::FireRemoteRPCC4Fire, &BombCallProbe::Plant);
        Method(net::FireRemoteRPCC4Idle, &BombCallProbe::Idle);
    }
    void Plant() { ++plants; }
    void Idle() { ++idles; }
    int plants = 0, idles = 0;
};

bool FlashShows(FPSWeapon* weapon) {
    Node* flash = weapon->muzzleFlash.Get();
    if (!flash) return false;
    for (MeshRenderer* r : flash->GetComponentsInChildren<MeshRenderer>(true))
        if (r->visible) return true;
    return false;
}

TEST_F(RemoteFireTest, AShotOnOneClientShowsOnTheOthersCopy) {
    SetTeam(0, TeamA);
    ASSERT_TRUE(Spawn(0));
    PlayerNetwork* local = CopyOf(0, 0);
    PlayerNetwork* remote = CopyOf(1, 0);
    // The owner's pistol is out; the other client's copy holds the same entry.
    ASSERT_TRUE(net.StepUntil([&] {
        FPSWeapon* w = local->playerWeapons->currentSelectedWeapon.Get();
        return w && w->doneTaking && remote->playerWeapons->currentSelectedWeapon.Get();
    }));
    PlayerWeapons* mine = local->playerWeapons.Get();
    PlayerWeapons* theirs = remote->playerWeapons.Get();
    ASSERT_EQ(theirs->globalWeaponIndex, mine->globalWeaponIndex);
    FPSWeapon* shown = theirs->currentSelectedWeapon.Get();
    ASSERT_TRUE(shown->isThirdPerson);
    EXPECT_EQ(
        shown,
        theirs->totalWeapons[static_cast<size_t>(mine->globalWeaponIndex)].thirdPersonWeapon.Get());
    EXPECT_FALSE(FlashShows(shown));

    FPSWeapon* gun = mine->currentSelectedWeapon.Get();
    Settings(0).mobileFiring = true;
    net.Step();
    Settings(0).mobileFiring = false;
    EXPECT_EQ(gun->shotsFired, 1);
    ASSERT_TRUE(net.StepUntil([&] { return shown->shotsFired > 0; }, 120));
    EXPECT_TRUE(FlashShows(shown));
    // The body plays the pistol set's fire clip.
    ClipPlayer* body = remote->soldierAnimation->animationController.Get();
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->IsPlaying("pistol_fire"));
    ASSERT_TRUE(shown->audioSource);
    EXPECT_EQ(shown->audioSource->clip, shown->wSettings->fireSound);
    EXPECT_TRUE(shown->wSettings->fireSound);
    // The flash lasts a moment; the copy's magazine is not the owner's to count.
    net.StepSeconds(0.2f);
    EXPECT_FALSE(FlashShows(shown));
    EXPECT_EQ(gun->bulletsLeft, gun->defaultBulletsPerClip - 1);
}

TEST_F(RemoteFireTest, TheBombPoseGoesToTheOthersWhenItChangesNotEveryFrame) {
    SetTeam(0, TeamB);
    ASSERT_TRUE(Spawn(0));
    PlayerNetwork* local = CopyOf(0, 0);
    auto* probe = CopyOf(1, 0)->node()->AddComponent<BombCallProbe>();
    net.Step(2);  // the first slot request is taken
    {
        ContextScope scope(net[0]);
        local->playerWeapons->SwitchWeaponC4();
    }
    net.StepSeconds(1.5f);
    ASSERT_EQ(local->playerWeapons->currentSelectedWeapon->node()->name, "C4");
    GameSettings& gs = Settings(0);
    // Outside a bomb site the plant button only holds the bomb up: one idle call.
    gs.C4CreateUI = true;
    net.Step(30);
    EXPECT_EQ(probe->idles, 1);
    EXPECT_EQ(probe->plants, 0);
    // Inside a site planting starts once, and stopping it sends one idle call again.
    local->fpsController->C4tg = true;
    net.Step(30);
    EXPECT_EQ(probe->plants, 1);
    gs.C4CreateUI = false;
    gs.C4idle = true;
    net.Step(30);
    EXPECT_EQ(probe->idles, 2);
    gs.C4idle = false;
}

TEST_F(RemoteFireTest, OnlyTheOwnerMakesItsCopyFire) {
    SetTeam(0, TeamA);
    SetTeam(1, TeamB);
    ASSERT_TRUE(Spawn(0));
    PlayerNetwork* remote = CopyOf(1, 0);
    ASSERT_TRUE(net.StepUntil(
        [&] { return remote->playerWeapons->currentSelectedWeapon.Get() != nullptr; }));
    FPSWeapon* shown = remote->playerWeapons->currentSelectedWeapon.Get();
    int before = shown->shotsFired;
    // Bob asks every copy of Alice's object to fire.
    auto* id = CopyOf(1, 0)->node()->GetComponent<NetworkIdentity>();
    {
        ContextScope scope(net[1]);
        net.client(1).Rpc(id->id(), net::FireRemoteRPC, RpcTarget::All);
    }
    net.Step(10);
    EXPECT_EQ(shown->shotsFired, before);
    EXPECT_TRUE(LogHas(1, "FireRemoteRPC from player"));
}

}  // namespace
}  // namespace sf::test
