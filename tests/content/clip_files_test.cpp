// The shipped clips: every view-model clip of every weapon the tables sell and every soldier
// clip loads, names only bones its model has, lasts as long as the table's timings say, moves
// something and plays to its end.
#include <gtest/gtest.h>

#include <map>

#include "content/src/ClipFiles.h"
#include "content/src/WeaponTable.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/render/Models.h"
#include "platform/render/WeaponModels.h"
#include "tests/render/RenderFixture.h"

namespace sf::test {
namespace {

// Loads clips through a helper that reports null, then plays each on a real node tree and compares
// poses with a snapshot. The weapon and soldier tests skip a null clip, so one bad file doesn't
// keep the rest from being tested. Clips of one model share its nodes and its ClipPlayer, so
// PlayThrough takes a new snapshot on each call and stops the player at the end. The last test
// builds no model and checks how files are refused.
struct ClipFilesTest : RenderFixture, ::testing::Test {
    // Uses EXPECT because ASSERT macros compile only in void functions; callers must handle the
    // null themselves.
    std::shared_ptr<AnimationClip> Load(const std::string& file) {
        auto clip = content::LoadClipFile(file, ctx->log);
        EXPECT_NE(clip, nullptr) << file;
        return clip;
    }
    // Plays the clip on the model from start to end, checking that it moves a bone and that a
    // clip played once is over when its length has passed.
    void PlayThrough(Node* model, const std::shared_ptr<AnimationClip>& clip) {
        SCOPED_TRACE(clip->name);
        for (const auto& track : clip->tracks)
            EXPECT_NE(model->FindDescendant(track.bone), nullptr) << track.bone;
        std::map<const Node*, std::pair<Vec3, Quat>> rest;
        // Must come before the first Sample, or the baseline would already hold the clip's own
        // pose.
        Record(model, rest);
        auto* player = model->GetComponent<ClipPlayer>();
        if (!player) player = model->AddComponent<ClipPlayer>();
        player->AddClip(clip);
        ASSERT_TRUE(player->Play(clip->name));
        bool moved = false;
        // Eight equal steps cover the whole length, 0.1 s each for a 0.8 s clip. Checking after
        // each one catches clips that end in their starting pose.
        for (int step = 1; step <= 8; ++step) {
            player->Advance(clip->length / 8);
            player->Sample();
            moved = moved || Moved(model, rest);
        }
        EXPECT_TRUE(moved);
        // Rounding can leave the eight steps a hair short of the length, so extra time carries a
        // one-shot clip past its end; a looping one must still be playing.
        player->Advance(0.05f);
        EXPECT_EQ(player->IsPlaying(clip->name), clip->wrapMode == WrapMode::Loop);
        player->Stop();
    }
    static void Record(const Node* n, std::map<const Node*, std::pair<Vec3, Quat>>& out) {
        out[n] = {n->localPosition(), n->localRotation()};
        for (const Node* c : n->children())
            Record(c, out);
    }
    // The tolerances keep rounding noise from counting as motion. at() throws for a node Record
    // never saw, so the tree must not grow in between.
    static bool Moved(const Node* n, const std::map<const Node*, std::pair<Vec3, Quat>>& rest) {
        const auto& [p, q] = rest.at(n);
        if (Vec3::Distance(n->localPosition(), p) > 0.002f ||
            Quat::Angle(n->localRotation(), q) > 0.5f)
            return true;
        for (const Node* c : n->children())
            if (Moved(c, rest)) return true;
        return false;
    }
};

TEST_F(ClipFilesTest, EveryWeaponsViewClipsFitItsModelAndItsTimings) {
    // Keyed by name, so a weapon both teams sell is tested once, with the second team's spec.
    std::map<std::string, content::WeaponSpec> weapons;
    for (int team : {1, 2}) {
        content::WeaponTable t;
        ASSERT_TRUE(content::LoadWeaponTable(team, t, ctx->log));
        for (const auto* list : {&t.primaryWeapons, &t.secondaryWeapons, &t.specialWeapons,
                                 &t.Grenade, &t.Flash, &t.C4})
            for (const auto& w : *list)
                if (w.name.rfind("NO", 0) != 0) weapons[w.name] = w;
    }
    ASSERT_GE(weapons.size(), 20u);
    for (const auto& [name, w] : weapons) {
        SCOPED_TRACE(name);
        const auto* look = WeaponModels::FindLook(name);
        ASSERT_NE(look, nullptr);
        Node* model = WeaponModels::BuildViewModel(*ctx, *look, name);
        std::map<std::string, float> lengths;
        for (const std::string& clipName : content::ViewClipNames(w.fireType)) {
            auto clip = Load(content::ViewClipFile(name, clipName));
            if (!clip) continue;
            EXPECT_EQ(clip->name, clipName);
            lengths[clipName] = clip->length;
            PlayThrough(model, clip);
        }
        // operator[] yields 0 for a clip that failed to load, so a missing deploy clip fails here
        // too unless the table's time is about 0.
        EXPECT_NEAR(lengths["deploy"], w.timeToDeploy, 1e-3);
        if (w.fireType != FireType::C4) {
            // A fireRate of 0.04 expects 0.06, while 0.1 expects 0.1.
            EXPECT_NEAR(lengths["fire"], std::max(0.06f, w.fireRate), 1e-3);
        }
        if (lengths.count("reload_empty")) {
            EXPECT_NEAR(lengths["reload"], w.reloadTime, 1e-3);
            EXPECT_NEAR(lengths["reload_empty"], w.reloadTime, 1e-3);
        }
        if (lengths.count("reload2")) {
            EXPECT_NEAR(lengths["reload2"], w.reloadTime, 1e-3);
        }
    }
}

TEST_F(ClipFilesTest, EverySoldierClipMovesTheSoldierAndEnds) {
    Node* soldier = Models::BuildSoldier(*ctx, "Soldier", renderer->GetMaterial("U"),
                                         renderer->GetMaterial("S"));
    for (const std::string& name : content::SoldierClipNames())
        if (auto clip = Load(content::SoldierClipFile(name))) PlayThrough(soldier, clip);
}

TEST_F(ClipFilesTest, AMissingOrEscapingClipFileIsRefusedWithItsName) {
    ctx->log.Clear();
    EXPECT_EQ(content::LoadClipFile("clips/soldier/nothing.json", ctx->log), nullptr);
    EXPECT_TRUE(ctx->log.Contains("Clip clips/soldier/nothing.json not loaded: cannot read it"));
    EXPECT_EQ(content::LoadClipFile("../CMakeLists.txt", ctx->log), nullptr);
    std::string error;
    // The same file passes below with a limit of 1,048,576 bytes, so the limit alone causes this
    // refusal.
    EXPECT_FALSE(content::ReadBoundedContentFile("weapons/TeamA.json", 100, &error));
    EXPECT_EQ(error, "larger than 100 bytes");
    EXPECT_TRUE(content::ReadBoundedContentFile("weapons/TeamA.json", 1 << 20, &error));
}

}  // namespace
}  // namespace sf::test
