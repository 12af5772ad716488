// The local player's loadout built from the team's weapon table: slot requests, switching and
// the take-out time, a switch that cancels a reload, aiming and the zoom, the scope of the scoped
// rifles, automatic fire at an enemy under the crosshair, and the bomb's plant request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "player/HitBox.h"
#include "tests/weapons/MovementScene.h"
#include "weapons/CrosshairState.h"
#include "weapons/FPSWeapon.h"

namespace sf::test {
namespace {

class LoadoutTest : public MovementScene {
protected:
    void SetUp() override {
        MovementScene::SetUp();
        Floor();
        ASSERT_TRUE(Spawn({0, 0.1f, 0}));
        weapons = player->playerWeapons.Get();
        gs().ourTeam = TeamA;
        Step(2);
    }
    std::string InHand() {
        FPSWeapon* w = weapons->currentSelectedWeapon.Get();
        return w ? w->node()->name : std::string("none");
    }
    int IndexOf(const std::vector<WeaponSet>& list, const std::string& name) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].firstPersonWeapon && list[i].firstPersonWeapon->node()->name == name)
                return static_cast<int>(i);
        ADD_FAILURE() << name;
        return 0;
    }
    // Buys `name` as the primary weapon and takes it in hand, ready to fire.
    void TakePrimary(const std::string& name) {
        weapons->selectedPrimary = IndexOf(weapons->primaryWeapons, name);
        gs().switchWeaponIndex = 3;
        Step();
        gs().switchWeaponIndex = 1;
        Step();
        ASSERT_EQ(InHand(), name);
        StepSeconds(1.2f);
    }
    PlayerWeapons* weapons = nullptr;
};

TEST_F(LoadoutTest, SlotRequestsFollowWhatThePlayerOwns) {
    const std::string secondary = weapons->secondaryWeapons[0].firstPersonWeapon->node()->name;
    const std::string special = weapons->specialWeapons[0].firstPersonWeapon->node()->name;
    EXPECT_EQ(InHand(), secondary);  // a fresh player takes slot 1: the pistol
    struct Case {
        int request;
        std::string held;
        int slotAfter;
    };
    const Case cases[] = {
        {2, special, 2},
        {0, secondary, 1},  // nothing below 1
        {2, special, 2},
        {3, secondary, 1},  // no primary weapon: there is no slot 3
    };
    for (const Case& c : cases) {
        gs().switchWeaponIndex = c.request;
        Step();
        EXPECT_EQ(InHand(), c.held) << c.request;
        EXPECT_EQ(gs().switchWeaponIndex, c.slotAfter) << c.request;
    }
    // The same request twice does nothing, even after the weapon in hand changed.
    weapons->selectedGrenade = 1;
    weapons->SwitchWeaponGrenade();
    gs().switchWeaponIndex = 1;
    Step();
    EXPECT_EQ(InHand(), "GRENADE");
    // The remote copies' streamed index says the same weapon.
    EXPECT_EQ(weapons->totalWeapons[static_cast<size_t>(weapons->globalWeaponIndex)]
                  .firstPersonWeapon.Get(),
              weapons->currentSelectedWeapon.Get());

    weapons->selectedPrimary = IndexOf(weapons->primaryWeapons, "M4A1");
    gs().switchWeaponIndex = 3;
    Step();
    EXPECT_EQ(InHand(), special);  // with a primary weapon, 3 is the special slot

    // An owned index outside its list takes nothing and keeps the weapon in hand.
    weapons->selectedPrimary = 999;
    gs().switchWeaponIndex = 1;
    Step();
    EXPECT_EQ(InHand(), special);
    weapons->selectedGrenade = -4;
    weapons->SwitchWeaponGrenade();
    EXPECT_EQ(InHand(), special);
}

TEST_F(LoadoutTest, TheNamedBombCarrierGetsTheBombOnceHalfASecondLater) {
    net.client(0).SetPlayerProperties(net.client(0).localNumber(), {{net::Team, Value(TeamB)}});
    Step(3);
    ASSERT_EQ(player->playerTeam, TeamB);
    weapons = player->playerWeapons.Get();
    gs().currentGameMode = net::ModeNormal;
    gs().C4Who = player->MeName;
    Step();
    EXPECT_TRUE(weapons->MeC4);
    EXPECT_NE(InHand(), "C4");
    StepSeconds(0.6f);
    EXPECT_EQ(InHand(), "C4");
    EXPECT_TRUE(gs().ShowMessageBombMe);
    // Once per life: taking another weapon does not bring the bomb back.
    weapons->BombAfter();
    StepSeconds(1);
    EXPECT_NE(InHand(), "C4");
    gs().C4Who.clear();
}

TEST_F(LoadoutTest, WalkingSwaysTheWeaponAlongDepthAndStandingStillBringsItBack) {
    Node* holder = weapons->firstPersonWeapons.Get();
    ASSERT_TRUE(holder);
    const Vec3 rest = weapons->defaultSwayPosition;
    Stick(0, 1);
    float deepest = 0;
    for (int i = 0; i < 90; ++i) {
        Step();
        deepest = std::max(deepest, std::abs(holder->localPosition().z - rest.z));
        EXPECT_NEAR(holder->localPosition().x, rest.x, 1e-4f);
    }
    EXPECT_GT(deepest, 0.005f);
    EXPECT_LE(deepest, weapons->bobbingAmount + 1e-4f);
    Stick(0, 0);
    StepSeconds(2);
    EXPECT_NEAR(holder->localPosition().z, rest.z, 1e-3f);
}

TEST_F(LoadoutTest, ASwitchTakesTheWeaponOutBeforeItFires) {
    TakePrimary("M4A1");
    gs().switchWeaponIndex = 2;
    Step();
    FPSWeapon* pistol = weapons->currentSelectedWeapon.Get();
    ASSERT_TRUE(pistol);
    EXPECT_FALSE(pistol->doneTaking);
    int before = pistol->bulletsLeft;
    gs().mobileFiring = true;
    Step();
    EXPECT_EQ(pistol->bulletsLeft, before);  // refused while taking out
    gs().mobileFiring = false;
    StepSeconds(pistol->wSettings->timeToDeploy + 0.05f);
    EXPECT_TRUE(pistol->doneTaking);
    gs().mobileFiring = true;
    Step();
    gs().mobileFiring = false;
    EXPECT_EQ(pistol->bulletsLeft, before - 1);
    // The shot opened the crosshair; it closes again over the spread-recovery time.
    CrosshairState& crosshair = CrosshairState::Of(ctx());
    EXPECT_GT(crosshair.distance, CrosshairState::kRestDistance + 5);
    StepSeconds(3 * pistol->timeToSpreadCooldown);
    EXPECT_NEAR(crosshair.distance, CrosshairState::kRestDistance, 0.5f);
}

TEST_F(LoadoutTest, ASwitchDuringAReloadCancelsItAndTheRifleKeepsItsRounds) {
    TakePrimary("M4A1");
    FPSWeapon* rifle = weapons->currentSelectedWeapon.Get();
    gs().mobileFiring = true;
    StepSeconds(0.5f);
    gs().mobileFiring = false;
    const int left = rifle->bulletsLeft, reserve = rifle->reserveBulletsLeft;
    ASSERT_LT(left, rifle->defaultBulletsPerClip);
    gs().mobileReloading = true;
    Step();
    EXPECT_TRUE(rifle->isReloading);
    EXPECT_FALSE(gs().mobileReloading);
    // Away to the pistol halfway, and back once the reload would have ended.
    StepSeconds(rifle->wSettings->reloadTime / 2);
    gs().switchWeaponIndex = 2;
    StepSeconds(rifle->wSettings->reloadTime);
    EXPECT_EQ(rifle->bulletsLeft, left);
    gs().switchWeaponIndex = 1;
    Step();
    ASSERT_EQ(weapons->currentSelectedWeapon.Get(), rifle);
    EXPECT_FALSE(rifle->isReloading);
    StepSeconds(rifle->wSettings->reloadTime);
    EXPECT_EQ(rifle->bulletsLeft, left);
    EXPECT_EQ(rifle->reserveBulletsLeft, reserve);
    // The next press reloads from the start.
    gs().mobileReloading = true;
    StepSeconds(rifle->wSettings->reloadTime - 0.1f);
    EXPECT_EQ(rifle->bulletsLeft, left);
    StepSeconds(0.2f);
    EXPECT_EQ(rifle->bulletsLeft, rifle->defaultBulletsPerClip);
    EXPECT_EQ(rifle->reserveBulletsLeft, reserve - (rifle->defaultBulletsPerClip - left));
}

TEST_F(LoadoutTest, AimingTogglesOnEachPressZoomsAndEndsWithAReload) {
    TakePrimary("M4A1");
    FPSWeapon* rifle = weapons->currentSelectedWeapon.Get();
    const float aimFOV = rifle->wSettings->aimFOV;
    ASSERT_NE(aimFOV, gs().defaultFOV);
    gs().mobileAiming = true;
    Step();
    EXPECT_TRUE(weapons->isAimed);
    EXPECT_EQ(gs().currentFOV, aimFOV);
    StepSeconds(1);
    EXPECT_NEAR(weapons->mainPlayerCamera->fieldOfView, aimFOV, 0.1f);
    EXPECT_TRUE(weapons->isAimed);  // held, not toggled every frame

    gs().mobileAiming = true;
    Step();
    EXPECT_FALSE(weapons->isAimed);
    EXPECT_EQ(gs().currentFOV, gs().defaultFOV);
    StepSeconds(1);
    EXPECT_NEAR(weapons->mainPlayerCamera->fieldOfView, gs().defaultFOV, 0.1f);

    gs().mobileAiming = true;
    Step();
    ASSERT_TRUE(weapons->isAimed);
    gs().mobileFiring = true;
    Step(3);
    gs().mobileFiring = false;
    gs().mobileReloading = true;
    Step();
    EXPECT_TRUE(rifle->isReloading);
    EXPECT_FALSE(weapons->isAimed);
}

TEST_F(LoadoutTest, TheScopeShowsOnlyWhileAScopedRifleAims) {
    struct Case {
        const char* weapon;
        bool scope;
    };
    for (Case c : {Case{"AUG", true}, Case{"M4A1", false}, Case{"SG552", true}}) {
        SCOPED_TRACE(c.weapon);
        TakePrimary(c.weapon);
        EXPECT_FALSE(weapons->scopeModel->activeSelf());
        gs().mobileAiming = true;
        Step();
        ASSERT_TRUE(weapons->isAimed);
        EXPECT_EQ(weapons->scopeModel->activeSelf(), c.scope);
        gs().mobileAiming = true;
        Step();
        EXPECT_FALSE(weapons->scopeModel->activeSelf());
        weapons->selectedPrimary = 0;
    }
}

TEST_F(LoadoutTest, AnEnemyUnderTheCrosshairIsFiredAtWithoutTheButton) {
    // An enemy's torso straight ahead of the camera.
    Node* camera = weapons->playerCamera.Get();
    Node* enemy = ctx().world.CreateNode("Enemy");
    auto* enemyNet = enemy->AddComponent<PlayerNetwork>();
    enemyNet->SetEnabled(false);  // not networked: the team below stays as set
    enemyNet->playerTeam = TeamB;
    BoxCollider* torso =
        Box("EnemyTorso", camera->position() + camera->forward() * 8, {1, 1, 0.4f}, true, "Body");
    torso->node()->AddComponent<HitBox>()->AssignVariables(enemyNet, BodyPart::Torso);
    Step();

    struct Case {
        const char* weapon;  // primary, or "" for the knife
        bool fires;
    };
    for (Case c : {Case{"M4A1", true}, Case{"", false}}) {
        SCOPED_TRACE(c.weapon);
        if (*c.weapon) {
            TakePrimary(c.weapon);
        } else {
            gs().switchWeaponIndex = 3;
            Step();
            StepSeconds(1.2f);
        }
        FPSWeapon* w = weapons->currentSelectedWeapon.Get();
        int before = w->bulletsLeft;
        int hitsBefore = torso->node()->GetComponent<HitBox>()->shotsTaken;
        StepSeconds(0.5f);
        EXPECT_FALSE(gs().mobileFiring);  // the player's own button is left alone
        EXPECT_EQ(w->crosshairOnEnemy, c.fires);
        // The knife leaves the crosshair colour as it was.
        if (c.fires) {
            EXPECT_TRUE(CrosshairState::Of(ctx()).onEnemy);
        }
        EXPECT_EQ(w->bulletsLeft < before, c.fires);
        if (c.fires) {
            EXPECT_GT(torso->node()->GetComponent<HitBox>()->shotsTaken, hitsBefore);
        }
    }
    // A teammate under the crosshair is left alone.
    enemyNet->playerTeam = TeamA;
    TakePrimary("M4A1");
    FPSWeapon* w = weapons->currentSelectedWeapon.Get();
    int before = w->bulletsLeft;
    StepSeconds(0.5f);
    EXPECT_EQ(w->bulletsLeft, before);
    EXPECT_FALSE(CrosshairState::Of(ctx()).onEnemy);
}

TEST_F(LoadoutTest, ThePlantRequestIsClearedWhetherOrNotFireIsHeld) {
    weapons->SwitchWeaponC4();
    ASSERT_EQ(InHand(), "C4");
    StepSeconds(1.5f);
    for (bool held : {false, true}) {
        gs().mobileFiring = held;
        gs().C4Fire = true;
        Step();
        EXPECT_FALSE(gs().C4Fire) << held;
        gs().mobileFiring = false;
    }
}

}  // namespace
}  // namespace sf::test
