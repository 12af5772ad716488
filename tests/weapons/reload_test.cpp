// One weapon's reloads: the magazine refill rules, requests that change nothing, the three
// reload sounds and the clip that lasts the reload, the pause before an automatic reload, the
// shotgun's shells and its pump, a weapon switch that cancels either reload, and the same
// three sounds while the bomb is planted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationState.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/harness/Harness.h"
#include "weapons/FPSWeapon.h"
#include "weapons/PlayerWeapons.h"

namespace sf::test {
namespace {

// Notes each sound the weapon's source starts, with the game time it was first seen playing.
class SoundLog : public Component {
public:
    // Must be set before the first LateUpdate, which reads it unchecked.
    AudioSource* source = nullptr;
    std::vector<std::pair<std::string, float>> heard;
    // A sound is recognised by a change of clip from one frame to the next. The same clip started
    // twice in a row counts once, and of two clips set in one frame the later one is noted.
    void LateUpdate() override {
        const AudioClip* now = source->clip.get();
        if (now != last && now) heard.push_back({now->name(), time().time()});
        last = now;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& [name, at] : heard)
            out.push_back(name);
        return out;
    }
    // Gives the first time the name was heard, or -1 if it was not. Game time is not negative, so
    // a result of 0 or more means heard.
    float At(const std::string& name) const {
        for (const auto& [n, at] : heard)
            if (n == name) return at;
        return -1;
    }

private:
    // Null at first, so the first clip counts as a change.
    const AudioClip* last = nullptr;
};

// 800 zero samples at 8000 a second make 0.1 s of silence. That is shorter than the waits between
// the reload sounds; the name is what the log compares.
std::shared_ptr<AudioClip> Sound(const std::string& name) {
    return std::make_shared<AudioClip>(name, 8000, 1, std::vector<int16_t>(800, 0));
}

// Holds one weapon at a time. Make builds it and lets game time pass, Drop removes it, and a test
// with several cases must call Drop before the next Make, because the new entry replaces the one
// the old weapon still points to.
class ReloadTest : public ::testing::Test {
protected:
    // A fixed step, so the tolerances on sound times can be given in frames.
    static constexpr float kFrame = 1.0f / 60.0f;

    ReloadTest()
        : h(
              1,
              [](Context& ctx, int) {
                  PhysicsWorld::Of(ctx);
                  ctx.log.SetEcho(false);
              },
              kFrame),
          scope(h[0]) {}

    // A first-person weapon of `type` with a magazine of `size`, loaded with `magazine` rounds
    // and `reserve` spare ones, taken out and ready.
    FPSWeapon* Make(FireType type, int size, int magazine, int reserve) {
        Node* set = h[0].world.CreateNode("Set");
        auto* loadout = set->AddComponent<PlayerWeapons>();
        // Disabled so that its own updates do not act on the weapon; the weapon just needs
        // something to point to.
        loadout->SetEnabled(false);
        // A child of the set, so destroying the parent removes both.
        Node* gun = h[0].world.CreateNode("Gun", set);
        weapon = gun->AddComponent<FPSWeapon>();
        entry = std::make_unique<WeaponSet>();
        entry->fireType = type;
        entry->fireRate = 0.1f;
        entry->timeToDeploy = 0.01f;
        entry->reloadTime = 2;
        entry->clipOutTime = 0.5f;
        entry->clipInTime = 0.7f;
        entry->clipPullTime = 0.4f;
        // Holds the full size while the weapon is first deployed, which is how the weapon learns
        // its capacity. Further down it is lowered to the rounds loaded, the meaning it has from
        // then on.
        entry->bulletsPerClip = size;
        entry->reserveBullets = reserve;
        entry->clipOut = Sound("out");
        entry->clipIn = Sound("in");
        entry->clipPull = Sound("pull");
        weapon->wSettings = entry.get();
        weapon->playerWeapons = loadout;
        auto* source = gun->AddComponent<AudioSource>();
        weapon->audioSource = source;
        clips = gun->AddComponent<ClipPlayer>();
        for (const char* name :
             {"deploy", "fire", "reload", "reload_empty", "reload2", "reload3"}) {
            auto clip = std::make_shared<AnimationClip>();
            // With a length of 1, the playing speed is 1 divided by the time the clip has to fill.
            clip->length = 1;
            clips->AddClip(clip, name);
        }
        weapon->animationController = clips;
        sounds = gun->AddComponent<SoundLog>();
        sounds->source = source;
        weapon->Deploy();
        // Outlasts the deploy time of 0.01 s, so the weapon is ready when the case begins.
        h.StepSeconds(0.1f);
        // The weapon and its entry both carry the count and must agree before the reload starts.
        weapon->bulletsLeft = magazine;
        entry->bulletsPerClip = magazine;
        return weapon;
    }
    float Now() { return h[0].time.time(); }
    // Removes the weapon of the last case.
    void Drop() {
        h[0].world.Destroy(weapon->node()->parent());
        // The destroyed nodes go at the end of a frame, so one has to pass before the entry may be
        // replaced.
        h.Step();
    }

    // Must be declared before scope, which is built from its first context.
    Harness h;
    ContextScope scope;
    // The case's weapon, its entry, its clips and the sounds it made.
    FPSWeapon* weapon = nullptr;
    // Owns the entry; the weapon keeps a plain pointer to it.
    std::unique_ptr<WeaponSet> entry;
    ClipPlayer* clips = nullptr;
    SoundLog* sounds = nullptr;
};

TEST_F(ReloadTest, AMagazineReloadRefillsAfterTheReloadTimeAndTheEntryMirrorsIt) {
    struct Case {
        int magazine, reserve, wantMagazine, wantReserve;
    };
    // The rounds moved are the smaller of the space left and the reserve: 10 + 40 moves 20 and
    // leaves 20, while 10 + 5 moves 5 and leaves none. The last case uses up the reserve exactly.
    for (Case c : {Case{10, 5, 15, 0}, Case{10, 40, 30, 20}, Case{0, 12, 12, 0},
                   Case{0, 40, 30, 10}, Case{29, 1, 30, 0}, Case{0, 30, 30, 0}}) {
        SCOPED_TRACE(std::to_string(c.magazine) + "+" + std::to_string(c.reserve));
        Make(FireType::MachineGun, 30, c.magazine, c.reserve);
        weapon->ReloadRemote();
        // Just short of the 2 s reload nothing has moved yet: the refill comes in one go at the
        // end, not gradually.
        h.StepSeconds(1.9f);
        EXPECT_TRUE(weapon->isReloading);
        EXPECT_EQ(weapon->bulletsLeft, c.magazine);
        EXPECT_EQ(weapon->reserveBulletsLeft, c.reserve);
        h.StepSeconds(0.2f);
        EXPECT_FALSE(weapon->isReloading);
        EXPECT_EQ(weapon->bulletsLeft, c.wantMagazine);
        EXPECT_EQ(weapon->reserveBulletsLeft, c.wantReserve);
        EXPECT_EQ(entry->bulletsPerClip, c.wantMagazine);
        EXPECT_EQ(entry->reserveBullets, c.wantReserve);
        Drop();
    }
}

TEST_F(ReloadTest, AFullMagazineAnEmptyReserveOrAWeaponWithoutMagazineDoNothing) {
    struct Case {
        FireType type;
        int size, magazine, reserve;
    };
    // The knife and the launcher have both room and spare rounds, so it is their type that refuses
    // the reload.
    for (Case c : {Case{FireType::MachineGun, 30, 30, 40}, Case{FireType::MachineGun, 30, 10, 0},
                   Case{FireType::Shotgun, 8, 8, 10}, Case{FireType::Shotgun, 8, 3, 0},
                   Case{FireType::Knife, 30, 10, 40}, Case{FireType::GRENADE_LAUNCHER, 1, 0, 5}}) {
        SCOPED_TRACE(static_cast<int>(c.type) * 1000 + c.magazine * 100 + c.reserve);
        Make(c.type, c.size, c.magazine, c.reserve);
        weapon->ReloadRemote();
        EXPECT_FALSE(weapon->isReloading);
        EXPECT_FALSE(weapon->ShotGunReload);
        // Longer than a whole reload, so one that had started unnoticed would show in the counts
        // or the sounds.
        h.StepSeconds(3);
        EXPECT_EQ(weapon->bulletsLeft, c.magazine);
        EXPECT_EQ(weapon->reserveBulletsLeft, c.reserve);
        EXPECT_TRUE(sounds->heard.empty());
        EXPECT_FALSE(clips->IsPlaying("reload"));
        Drop();
    }
}

TEST_F(ReloadTest, TheThreeSoundsFollowTheirTimesAndTheClipLastsTheReload) {
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty);
        Make(FireType::MachineGun, 30, empty ? 0 : 12, 60);
        // Taken after Make, which has already used up some game time.
        const float start = Now();
        weapon->ReloadRemote();
        h.Step();
        // The empty magazine works the bolt too: its own clip, stretched to the reload time.
        const std::string shown = empty ? "reload_empty" : "reload";
        EXPECT_TRUE(clips->IsPlaying(shown));
        EXPECT_FLOAT_EQ(clips->GetState(shown)->speed, 0.5f);
        h.StepSeconds(2.2f);
        ASSERT_EQ(sounds->Names(), (std::vector<std::string>{"out", "in", "pull"}));
        // Each wait counts from the sound before it: 0.5, 0.5 + 0.7, 1.2 + 0.4.
        EXPECT_NEAR(sounds->At("out") - start, 0.5f, 2.5f * kFrame);
        // A wait can end up to a frame late and the next one starts from there, so the tolerance
        // grows by a frame with each sound.
        EXPECT_NEAR(sounds->At("in") - start, 1.2f, 3.5f * kFrame);
        EXPECT_NEAR(sounds->At("pull") - start, 1.6f, 4.5f * kFrame);
        Drop();
    }
}

// The pause of 0.5 s and the reload of 2 s end at 2.5 s, between the two checks. The weapon counts
// as reloading from the shot on, so the pause is included.
TEST_F(ReloadTest, FiringTheLastRoundReloadsByItselfHalfASecondLater) {
    Make(FireType::MachineGun, 30, 1, 50);
    weapon->Fire();
    ASSERT_EQ(weapon->bulletsLeft, 0);
    EXPECT_TRUE(weapon->isReloading);
    h.StepSeconds(2.4f);
    EXPECT_EQ(weapon->bulletsLeft, 0);
    h.StepSeconds(0.2f);
    EXPECT_EQ(weapon->bulletsLeft, 30);
    EXPECT_EQ(weapon->reserveBulletsLeft, 20);
}

// Shells move one at a time, and the entry follows after each. 5 + 10 takes three shells to reach
// 8 and works the pump; 6 + 1 and 0 + 2 run out of reserve below 8 and do not.
TEST_F(ReloadTest, TheShotgunLoadsShellByShellAndWorksThePumpOnlyAtEight) {
    struct Case {
        int magazine, reserve, wantMagazine;
        bool pump;
    };
    for (Case c : {Case{6, 1, 7, false}, Case{5, 10, 8, true}, Case{0, 2, 2, false}}) {
        SCOPED_TRACE(std::to_string(c.magazine) + "+" + std::to_string(c.reserve));
        Make(FireType::Shotgun, 8, c.magazine, c.reserve);
        const int shells = c.wantMagazine - c.magazine;
        weapon->ReloadRemote();
        h.Step();
        EXPECT_TRUE(weapon->ShotGunReload);
        EXPECT_FALSE(weapon->isReloading);  // the shotgun may fire between shells
        EXPECT_TRUE(clips->IsPlaying("reload"));
        // One shell every 0.4 s after the 0.5 s opening.
        h.StepSeconds(0.5f + 0.4f * 0.5f);
        EXPECT_EQ(weapon->bulletsLeft, c.magazine);
        EXPECT_TRUE(clips->IsPlaying("reload2"));
        EXPECT_FLOAT_EQ(clips->GetState("reload2")->speed, 0.75f);
        // Now at 1.1 s, between the first shell and the second one due at 1.3 s.
        h.StepSeconds(0.4f);
        EXPECT_EQ(weapon->bulletsLeft, c.magazine + 1);
        EXPECT_EQ(entry->bulletsPerClip, c.magazine + 1);
        EXPECT_EQ(entry->reserveBullets, c.reserve - 1);
        // The remaining shells and a margin of 0.1 s; for three shells this ends at 2.0 s, after
        // the last went in at 1.7 s.
        h.StepSeconds(0.4f * (shells - 1) + 0.1f);
        EXPECT_EQ(weapon->bulletsLeft, c.wantMagazine);
        EXPECT_EQ(weapon->reserveBulletsLeft, c.reserve - shells);
        EXPECT_TRUE(clips->IsPlaying("reload3"));
        h.StepSeconds(0.6f);
        EXPECT_EQ(sounds->At("pull") >= 0, c.pump);
        // The closing movement belongs to the reload, so the flag outlasts the last shell.
        EXPECT_TRUE(weapon->ShotGunReload);
        h.StepSeconds(0.75f);
        EXPECT_FALSE(weapon->ShotGunReload);
        EXPECT_EQ(weapon->bulletsLeft, c.wantMagazine);
        Drop();
    }
}

// The number of shells is fixed when the opening ends: 8 - 6 = 2. The shot leaves 5, the two
// shells make 7, and the reserve drops from 10 to 8.
TEST_F(ReloadTest, AShotBetweenShellsIsNotMadeUpByTheSameReload) {
    Make(FireType::Shotgun, 8, 6, 10);
    weapon->ReloadRemote();
    h.StepSeconds(0.7f);  // opening done, first shell on its way
    weapon->Fire();
    EXPECT_EQ(weapon->bulletsLeft, 5);
    h.StepSeconds(3);
    // Two shells were planned when the opening ended; the shot is not replaced.
    EXPECT_FALSE(weapon->ShotGunReload);
    EXPECT_EQ(weapon->bulletsLeft, 7);
    EXPECT_EQ(weapon->reserveBulletsLeft, 8);
}

TEST_F(ReloadTest, ASwitchCancelsAReloadWithoutRefillingAndTheNextRequestStartsOver) {
    for (FireType type : {FireType::MachineGun, FireType::Shotgun}) {
        SCOPED_TRACE(static_cast<int>(type));
        const int size = type == FireType::Shotgun ? 8 : 30;
        Make(type, size, 3, 40);
        weapon->ReloadRemote();
        // Before the first sound at 0.5 s and before any round has moved, so the cancelled reload
        // must leave no trace.
        h.StepSeconds(0.3f);
        // Taken away and out again: every deploy ends the weapon's sequences.
        weapon->node()->SetActive(false);
        weapon->node()->SetActive(true);
        weapon->Deploy();
        EXPECT_FALSE(weapon->isReloading);
        EXPECT_FALSE(weapon->ShotGunReload);
        const size_t soundsBefore = sounds->heard.size();
        // Enough for either weapon to refill completely if the old sequence were still running.
        h.StepSeconds(4);
        EXPECT_EQ(weapon->bulletsLeft, 3);
        EXPECT_EQ(weapon->reserveBulletsLeft, 40);
        EXPECT_EQ(sounds->heard.size(), soundsBefore);
        // Starting over takes the whole reload again.
        weapon->ReloadRemote();
        // Just before the first rounds are due: the shotgun's first shell comes at 0.9 s, the
        // rifle's refill at 2 s. Time spent on the cancelled reload must not count.
        h.StepSeconds(type == FireType::Shotgun ? 0.8f : 1.9f);
        EXPECT_EQ(weapon->bulletsLeft, 3);
        h.StepSeconds(type == FireType::Shotgun ? 2.5f : 0.2f);
        // The full size is reached although the entry held 3 at the second deploy, so the capacity
        // must not be read from it again.
        EXPECT_EQ(weapon->bulletsLeft, size);
        Drop();
    }
}

TEST_F(ReloadTest, PlantingPlaysTheReloadSoundsAndStoppingEndsThem) {
    GameSettings& gs = GameSettings::Get();
    for (bool stopEarly : {false, true}) {
        SCOPED_TRACE(stopEarly);
        Make(FireType::C4, 1, 1, 0);
        gs.AnimOn = true;
        weapon->C4Fire2();
        EXPECT_TRUE(clips->IsPlaying("fire"));
        EXPECT_FLOAT_EQ(clips->GetState("fire")->speed, 0.7f);
        // Falls between the first sound at 0.5 s and the second at 1.2 s, so stopping here leaves
        // just one of the three.
        h.StepSeconds(1.0f);
        if (stopEarly) weapon->C4idle2();
        // Brings the total to 2.5 s, past the last sound at 1.6 s, so silence after an early stop
        // is a real result.
        h.StepSeconds(1.5f);
        const std::vector<std::string> heard = {"out", "in", "pull"};
        EXPECT_EQ(sounds->Names(), stopEarly ? std::vector<std::string>{"out"} : heard);
        Drop();
    }
    gs.AnimOn = false;
}

// One magazine is 30 rounds: 40 becomes 70, then 100 is cut to the starting 90. A refill that is
// cut short still returns true; false means the reserve was already full.
TEST_F(ReloadTest, RefillAddsOneMagazineUpToTheStartingReserve) {
    Make(FireType::MachineGun, 30, 30, 90);
    EXPECT_FALSE(weapon->RefillAmmo());
    EXPECT_EQ(weapon->reserveBulletsLeft, 90);
    weapon->reserveBulletsLeft = 40;
    EXPECT_TRUE(weapon->RefillAmmo());
    EXPECT_EQ(weapon->reserveBulletsLeft, 70);
    EXPECT_TRUE(weapon->RefillAmmo());
    EXPECT_EQ(weapon->reserveBulletsLeft, 90);
    EXPECT_EQ(entry->reserveBullets, 90);
    EXPECT_FALSE(weapon->RefillAmmo());
}

}  // namespace
}  // namespace sf::test
