// One weapon on its own: the fire-rate clock over long and short frames, the magazine, shotgun
// pellets, spread while aimed, wall penetration, the knife's reach and bot hits.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "core/GameSettings.h"
#include "effects/EffectTemplates.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/HitBox.h"
#include "player/PlayerNetwork.h"
#include "tests/harness/Harness.h"
#include "weapons/FPSWeapon.h"
#include "weapons/PlayerWeapons.h"

namespace sf::test {
namespace {

// Holds the trigger: calls Fire every frame while `held`.
class Trigger : public Component {
public:
    // Has to be set before `held` goes true, as Update calls through it unchecked; Make fills it
    // in while `held` is still false.
    FPSWeapon* weapon = nullptr;
    bool held = false;
    void Update() override {
        if (held) weapon->Fire();
    }
};

// Tests go in at three depths: `trigger->held` runs Fire with its rate clock every frame,
// FireOneShot fires at once and still applies spread, and ShootBullet sends one bullet along an
// exact line. Make has to come first, because the weapon, camera, shooter and trigger pointers are
// null until then.
class FiringTest : public ::testing::Test {
protected:
    explicit FiringTest(float frameSeconds = 1.0f / 60.0f)
        : h(
              1,
              [](Context& ctx, int) {
                  PhysicsWorld::Of(ctx);
                  RegisterEffectTemplates();
                  ctx.log.SetEcho(false);
              },
              frameSeconds),
          scope(h[0]) {}

    // A first-person weapon of that type in a loadout whose camera sits at the origin facing +z.
    FPSWeapon* Make(FireType type, int magazine = 30, float fireRate = 0.1f) {
        // Each call builds a whole new set and points the fixture's fields at it. `entry` is the
        // one object that is reused, so the fields assigned here are reset and its other fields
        // carry over from an earlier call in the same test.
        Node* set = h[0].world.CreateNode("Set");
        loadout = set->AddComponent<PlayerWeapons>();
        loadout->SetEnabled(false);
        camera = h[0].world.CreateNode("Camera", set);
        loadout->playerCamera = camera;
        Node* gun = h[0].world.CreateNode(type == FireType::SniperRifle ? "AWP" : "Gun", camera);
        weapon = gun->AddComponent<FPSWeapon>();
        entry.fireType = type;
        entry.fireRate = fireRate;
        entry.bulletsPerClip = magazine;
        // With nothing in reserve, a magazine that has been shot empty stays empty, which the
        // counts in the tests rely on.
        entry.reserveBullets = 0;
        entry.timeToDeploy = 0.01f;
        // The weapon works on the fixture's own entry rather than a private one, so a test can
        // read the magazine back from `entry.bulletsPerClip` after firing.
        weapon->wSettings = &entry;
        weapon->playerWeapons = loadout;
        Node* owner = h[0].world.CreateNode("Owner");
        shooter = owner->AddComponent<PlayerNetwork>();
        shooter->SetEnabled(false);  // not networked: the team below stays as set
        weapon->playerNetwork = shooter;
        trigger = gun->AddComponent<Trigger>();
        trigger->weapon = weapon;
        weapon->Deploy();
        // Ten times the deploy time set above, so the weapon is ready to fire when the test gets
        // it.
        h.StepSeconds(0.1f);
        return weapon;
    }
    // `at` is the centre of the box: a wall at depth 30 that is 0.2 thick reaches from 29.9 to
    // 30.1. An empty tag leaves the node with the tag it was created with.
    BoxCollider* Box(const std::string& name, Vec3 at, Vec3 size, const std::string& tag = "") {
        Node* n = h[0].world.CreateNode(name);
        n->SetPosition(at);
        if (!tag.empty()) n->tag = tag;
        auto* box = n->AddComponent<BoxCollider>();
        box->size = size;
        return box;
    }
    // A wall across the line of fire at depth z.
    void Wall(float z, const std::string& tag = "") { Box("Wall", {0, 0, z}, {40, 40, 0.2f}, tag); }
    // A player's torso hit box at depth z.
    HitBox* Body(float z) {
        // The hit box gets no owner here, so it counts as somebody else's body until a test sets
        // its `playerNetwork`.
        BoxCollider* box = Box("Torso", {0, 0, z}, {1, 1, 0.4f}, "Body");
        box->isTrigger = true;
        auto* hit = box->node()->AddComponent<HitBox>();
        hit->bodyPart = BodyPart::Torso;
        return hit;
    }
    // Finds the marks that shots left by the name of their template's copies, looking at root
    // nodes only. Tests take the count before a shot and read the entries from that index on, so
    // they need older marks to stay alive and new ones to be listed last.
    std::vector<Vec3> Impacts(const char* name) {
        std::vector<Vec3> out;
        for (Node* n : h[0].world.roots())
            if (n->name == std::string(name) + "(Clone)") out.push_back(n->position());
        return out;
    }
    GameSettings& gs() { return GameSettings::Get(); }

    // Declared before `scope`, which is built from `h[0]`; members are constructed in this order
    // and destroyed in reverse, so the scope ends while the harness still exists.
    Harness h;
    ContextScope scope;
    WeaponSet entry;
    PlayerWeapons* loadout = nullptr;
    Node* camera = nullptr;
    FPSWeapon* weapon = nullptr;
    PlayerNetwork* shooter = nullptr;
    Trigger* trigger = nullptr;
};

class LongFrames : public FiringTest {
protected:
    // One frame covers three and a half intervals of the 0.1 s fire rate used below, so a clock
    // limited to one shot per frame would show at once.
    LongFrames() : FiringTest(0.35f) {}
};

TEST_F(LongFrames, ALongFrameFiresEveryShotItCoversAndTheMagazineStopsTheBurst) {
    // In the first frame shots fall due at 0, 0.1, 0.2 and 0.3 s, and the fifth at 0.4 s lies
    // outside it, which leaves 6 of the 10 rounds.
    Make(FireType::MachineGun, 10, 0.1f);
    trigger->held = true;
    h.Step();
    // 0.35 s at one shot per 0.1 s, the first one at once.
    EXPECT_EQ(weapon->bulletsLeft, 10 - 4);
    // Three more frames last 1.05 s, time for about ten shots with only six rounds left, so it is
    // the magazine and not the clock that ends the burst.
    h.Step(3);
    // Checked per shot: the magazine runs dry and never below.
    EXPECT_EQ(weapon->bulletsLeft, 0);
    EXPECT_EQ(entry.bulletsPerClip, 0);
    EXPECT_FALSE(loadout->isFiring);
}

TEST_F(FiringTest, HeldFireKeepsTheRateAndAPauseFiresAtOnce) {
    Make(FireType::MachineGun, 100, 0.1f);
    trigger->held = true;
    h.Step();
    EXPECT_EQ(weapon->bulletsLeft, 99);  // the first shot comes in the first frame
    h.StepSeconds(1);
    int fired = 99 - weapon->bulletsLeft;
    // One second at 0.1 s per shot makes ten; one either way is allowed for where the frames fall.
    EXPECT_GE(fired, 9);
    EXPECT_LE(fired, 11);
    trigger->held = false;
    h.StepSeconds(1);
    int before = weapon->bulletsLeft;
    trigger->held = true;
    h.Step();
    // Exactly one shot: the second spent with the trigger released must not build up a backlog of
    // ten that all go off now.
    EXPECT_EQ(weapon->bulletsLeft, before - 1);
}

TEST_F(FiringTest, AnEmptyMagazineIsRefusedHereButTheThirdPersonCopyStillShowsShots) {
    Make(FireType::MachineGun, 0);
    trigger->held = true;
    h.Step(5);
    EXPECT_EQ(weapon->bulletsLeft, 0);
    EXPECT_FALSE(loadout->isFiring);
    EXPECT_EQ(weapon->lastShot.dust, 0);

    // Gives the third-person shots something to hit, since the dust count is how this test sees
    // that they were really fired.
    Wall(20);
    // The trigger is still held and the magazine still empty, so this flag alone makes the
    // difference. The count must also stay at 0 rather than go negative.
    weapon->isThirdPerson = true;
    h.Step(5);
    EXPECT_TRUE(loadout->isFiring);
    EXPECT_GT(weapon->lastShot.dust, 0);
    EXPECT_EQ(weapon->bulletsLeft, 0);
}

TEST_F(FiringTest, TheShotgunFiresSevenIndependentPelletsAlsoWhileAimed) {
    Make(FireType::Shotgun);
    weapon->highestBulletSpread = 2;
    Wall(30);
    for (bool aimed : {false, true}) {
        SCOPED_TRACE(aimed ? "aimed" : "hip");
        // The weapon learns that it is aimed from `currentFOV` differing from `defaultFOV`; no
        // separate aim flag is set.
        gs().currentFOV = aimed ? 40 : gs().defaultFOV;
        size_t before = Impacts(kImpactDustTemplate).size();
        weapon->FireOneShot();
        std::vector<Vec3> impacts = Impacts(kImpactDustTemplate);
        ASSERT_EQ(impacts.size() - before, 7u);
        std::set<std::pair<float, float>> spots;
        for (size_t i = before; i < impacts.size(); ++i)
            spots.insert({impacts[i].x, impacts[i].y});
        // The set merges equal positions, so seven entries mean that no two pellets landed on the
        // same spot. Pellets sharing one random direction would leave a single entry.
        EXPECT_EQ(spots.size(), 7u);
    }
    gs().currentFOV = gs().defaultFOV;
}

TEST_F(FiringTest, AnAimedRifleShotHasNoSpreadAndAHipShotSpreads) {
    Make(FireType::MachineGun);
    Wall(30);
    struct Case {
        bool aimed;
        bool centred;
    };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        gs().currentFOV = c.aimed ? 40 : gs().defaultFOV;
        bool allCentred = true;
        for (int i = 0; i < 5; ++i) {
            // Set again before each shot, because firing changes the spread itself; all five shots
            // thus start from the same wide value.
            weapon->bulletSpread = 2;
            size_t before = Impacts(kImpactDustTemplate).size();
            weapon->FireOneShot();
            std::vector<Vec3> impacts = Impacts(kImpactDustTemplate);
            ASSERT_EQ(impacts.size(), before + 1);
            Vec3 p = impacts.back();
            // One shot off the centre line is enough to clear this. The hip case therefore needs
            // only one stray among five, and a random shot that happens to land in the middle does
            // not fail it.
            allCentred = allCentred && std::abs(p.x) < 1e-3f && std::abs(p.y) < 1e-3f;
        }
        EXPECT_EQ(allCentred, c.centred) << c.aimed;
    }
    gs().currentFOV = gs().defaultFOV;
}

TEST_F(FiringTest, SpreadGrowsWithEachShotAndRecoversAfterwards) {
    Make(FireType::MachineGun, 30, 0.1f);
    weapon->highestBulletSpread = 2;
    weapon->FireOneShot();
    EXPECT_FLOAT_EQ(weapon->bulletSpread, 0.2f);
    weapon->FireOneShot();
    // No frame has passed between the two shots, so nothing has recovered yet and the two steps of
    // 0.2 add up exactly.
    EXPECT_FLOAT_EQ(weapon->bulletSpread, 0.4f);
    // Eased toward zero at the cooldown rate, then snapped to zero.
    h.StepSeconds(1);
    // After one second the spread has to be under 0.18 but not yet gone, which tells a gradual
    // recovery from an immediate reset.
    EXPECT_LT(weapon->bulletSpread, 0.4f * 0.45f);
    EXPECT_GT(weapon->bulletSpread, 0);
    h.StepSeconds(7);
    EXPECT_EQ(weapon->bulletSpread, 0);
}

TEST_F(FiringTest, BulletsPassAWallToABodyOnlyWithinHalfTheRange) {
    struct Case {
        FireType type;
        float wall, body;
        int bodyHits;
    };
    const Case cases[] = {
        {FireType::MachineGun, 10, 200, 1},  // 190 behind the wall
        {FireType::MachineGun, 10, 300, 0},  // 290 behind: beyond 250
        {FireType::MachineGun, 10, 5, 1},    // in front of the wall
        {FireType::Knife, 1, 2, 0},          // the knife never passes a wall
        {FireType::Knife, 50, 2, 1},         // but strikes within its reach
        {FireType::Knife, 50, 4, 0},         // and only there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wall) + " " + std::to_string(c.body));
        // Walks a copy of the root list, since destroying nodes may change the list itself.
        // Without this clearing, the walls and bodies of earlier rows would stand in the line of
        // fire.
        for (Node* n : std::vector<Node*>(h[0].world.roots()))
            h[0].world.Destroy(n);
        h.Step();
        Make(c.type);
        Wall(c.wall);
        HitBox* body = Body(c.body);
        h.Step();
        // The vector's length of 100 is no limit on the reach: the first row's body at depth 200
        // is still hit. What stops a bullet is the weapon's own range, the wall rule and the
        // knife's reach.
        weapon->ShootBullet(camera->position(), camera->forward() * 100);
        EXPECT_EQ(weapon->lastShot.bodyHits, c.bodyHits);
        EXPECT_EQ(body->shotsTaken, c.bodyHits);
        // The record is read only after a hit, as a body that was not struck has no record to
        // index.
        if (c.bodyHits) {
            EXPECT_EQ(body->lastRecord[0], weapon->weaponIndex);
            EXPECT_EQ(body->lastRecord[1], static_cast<int>(BodyPart::Torso));
        }
    }
}

TEST_F(FiringTest, AShotThroughABotGoesOnAndMarksItForTheOtherTeamOnly) {
    struct Case {
        const char* tag;
        int shooterTeam;
        int botHits;
    };
    for (Case c : {Case{"Ai", 2, 1}, Case{"AiTr", 1, 1}, Case{"Ai", 1, 0}}) {
        SCOPED_TRACE(c.tag + std::to_string(c.shooterTeam));
        for (Node* n : std::vector<Node*>(h[0].world.roots()))
            h[0].world.Destroy(n);
        h.Step();
        Make(FireType::MachineGun);
        // Has to follow Make, which creates a new shooter for every case. "Ai" bots count as hits
        // for team 2 and "AiTr" bots for team 1; the last case shows a shot at the shooter's own
        // side passing through uncounted.
        shooter->playerTeam = c.shooterTeam;
        Box("Bot", {0, 0, 10}, {1, 2, 1}, c.tag);
        HitBox* body = Body(40);
        h.Step();
        weapon->ShootBullet(camera->position(), camera->forward() * 100);
        EXPECT_EQ(weapon->lastShot.botHits, c.botHits);
        EXPECT_EQ(body->shotsTaken, 1);  // the bot does not stop the bullet
        EXPECT_EQ(weapon->lastShot.dust, 0);
    }
}

TEST_F(FiringTest, TheShootersOwnHitBoxesNeverStopItsBullets) {
    Make(FireType::MachineGun);
    // A box of the shooter's own body in the line of fire, another player's behind it.
    HitBox* own = Body(1);
    own->playerNetwork = shooter;
    HitBox* other = Body(20);
    h.Step();
    weapon->ShootBullet(camera->position(), camera->forward() * 100);
    EXPECT_EQ(own->shotsTaken, 0);
    EXPECT_EQ(other->shotsTaken, 1);
    // Passing through the shooter's own box must not count as going through a wall, or the shot
    // would fall under the shorter range that applies behind one.
    EXPECT_FALSE(weapon->lastShot.penetrated);
}

TEST(BotShotDamage, TheAwpDealsOneHundredAndOneOthersUpToFortyNine) {
    EXPECT_EQ(BotShotDamage("AWP", 7), 101);
    for (int roll : {1, 25, 49})
        EXPECT_EQ(BotShotDamage("AK47", roll), roll);
    // A roll outside the range is pulled to its nearest end, so 900 gives 49 and -3 gives 1.
    EXPECT_EQ(BotShotDamage("AK47", 900), 49);
    EXPECT_EQ(BotShotDamage("AK47", -3), 1);
    // What a peer sends is held to what a shot can deal.
    EXPECT_EQ(ClampBotShotDamage(100000), 101);
    // The clamp's lower end is 0, whereas a roll never gives less than 1.
    EXPECT_EQ(ClampBotShotDamage(-20), 0);
    EXPECT_EQ(ClampBotShotDamage(30), 30);
}

TEST_F(FiringTest, SinglePressAndThrownWeaponsFireOnceWhateverTheFrame) {
    for (FireType type : {FireType::SniperRifle, FireType::GRENADE_LAUNCHER}) {
        // The 0.01 s rate is shorter than a 1/60 s frame, so a weapon that caught up on missed
        // shots would fire more than once in a single call.
        Make(type, 5, 0.01f);
        h.StepSeconds(1);
        int before = weapon->bulletsLeft;
        weapon->Fire();
        if (type == FireType::SniperRifle) {
            EXPECT_EQ(weapon->bulletsLeft, before - 1);
        }
        if (type == FireType::GRENADE_LAUNCHER) {
            // One throw empties the entry completely, from 5 to 0, instead of taking one round
            // off.
            EXPECT_EQ(entry.bulletsPerClip, 0);
        }
    }
}

TEST_F(FiringTest, AnotherPlayersThrowLeavesOurOwnReleaseStanding) {
    struct Case {
        FireType type;
        // A pointer to member lets the same loop body set and check a different release flag for
        // each weapon type.
        bool GameSettings::*release;
    };
    for (Case c : {Case{FireType::GRENADE_LAUNCHER, &GameSettings::grenadeShoot},
                   Case{FireType::FlashBang, &GameSettings::flashShoot}}) {
        for (bool thirdPerson : {true, false}) {
            SCOPED_TRACE(thirdPerson);
            Make(c.type, 1, 0.01f);
            weapon->isThirdPerson = thirdPerson;
            gs().*c.release = true;
            weapon->Fire();
            EXPECT_EQ(weapon->shotsFired, 1);
            // Only our own throw spends our release.
            EXPECT_EQ(gs().*c.release, thirdPerson);
            // The third-person pass leaves the flag raised, so it is lowered here before the next
            // weapon is made.
            gs().*c.release = false;
        }
    }
}

}  // namespace
}  // namespace sf::test
