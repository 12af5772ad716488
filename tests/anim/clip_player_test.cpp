// The clip player on a small rig (Root > Hips > Spine > Arm): play and cross-fade weights,
// wrap modes, layers with mixing masks, lengths, the state-enter hook, late bone overrides,
// and the clip file reader's refusals.
#include <gtest/gtest.h>

#include <memory>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/BoneOverride.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/anim/StateEnterListener.h"
#include "platform/engine/Node.h"
#include "tests/harness/TestDevice.h"

namespace sf::test {
namespace {

// A clip that moves one bone's x from `from` to `to` over `length` seconds.
std::shared_ptr<AnimationClip> Slide(const std::string& name, const std::string& bone, float from,
                                     float to, float length, WrapMode wrap) {
    // The clip has one track with two position keys and no rotation keys, so x moves in a straight
    // line: from 0 to 10 over 1 s it is 2.5 at 0.25 s. Equal `from` and `to` give a constant,
    // which makes blend weights readable from the result.
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->wrapMode = wrap;
    BoneTrack t;
    t.bone = bone;
    t.position = {{0, {from, 0, 0}}, {length, {to, 0, 0}}};
    c->tracks.push_back(t);
    return c;
}

struct ClipTest : ::testing::Test, TestDevice {
    Node *root, *hips, *spine, *arm;
    ClipPlayer* player;

    ClipTest() {
        ctx->AddService<AnimationSystem>(*ctx);
        root = ctx->world.CreateNode("Body");
        hips = ctx->world.CreateNode("Hips", root);
        spine = ctx->world.CreateNode("Spine", hips);
        arm = ctx->world.CreateNode("Arm", spine);
        // The player sits on the root, and the clips name the bones below it by node name.
        player = root->AddComponent<ClipPlayer>();
    }
    void Frame(float s) { runner->Step(s); }
};

TEST_F(ClipTest, WrapModesMapStateTimeOntoTheClip) {
    struct Case {
        WrapMode mode;
        float after;  // seconds played of a 1 s clip from 0 to 10
        float x;
        bool playing;
    };
    // The slide covers 10 units in 1 s, so x is ten times the clip time. At 1.25 s Loop has
    // wrapped to 0.25 s (2.5), PingPong is on its way back at 0.75 s (7.5), and ClampForever holds
    // the end (10) and still counts as playing. Once applied its last pose at 0.75 s, before the
    // frame that ended it, hence 7.5.
    const Case cases[] = {
        {WrapMode::Loop, 1.25f, 2.5f, true},       {WrapMode::PingPong, 1.25f, 7.5f, true},
        {WrapMode::ClampForever, 1.25f, 10, true}, {WrapMode::Once, 0.5f, 5, true},
        {WrapMode::Once, 1.25f, 7.5f, false},  // ended at 1 s: the last applied pose stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WrapModeName(c.mode));
        // The hips are put back, so a pose left by the previous mode cannot pass for this one's.
        hips->SetLocalPosition({});
        player->AddClip(Slide("slide", "Hips", 0, 10, 1, c.mode));
        ASSERT_TRUE(player->Play("slide"));
        Frame(0.25f);  // the first frame after Play plays 0.25 s
        // `t` starts at 0.25 for the frame already played; 1.25 s thus takes four more, five in
        // all. The margin keeps rounding from adding a sixth.
        for (float t = 0.25f; t + 1e-4f < c.after; t += 0.25f)
            Frame(0.25f);
        EXPECT_NEAR(hips->localPosition().x, c.x, 1e-3f);
        EXPECT_EQ(player->IsPlaying("slide"), c.playing);
    }
}

TEST_F(ClipTest, CrossFadeMovesWeightsAndStopsTheFadedClip) {
    // Both clips hold a constant x, 4 and 8, so the position shows nothing but the weights.
    player->AddClip(Slide("a", "Hips", 4, 4, 1, WrapMode::Loop));
    player->AddClip(Slide("b", "Hips", 8, 8, 1, WrapMode::Loop));
    player->Play("a");
    Frame(0.1f);
    EXPECT_NEAR(hips->localPosition().x, 4, 1e-4f);
    ASSERT_TRUE(player->CrossFade("b", 0.4f));
    // A quarter of the 0.4 s fade has passed: 0.75 * 4 + 0.25 * 8 = 5. After 0.3 s the weights are
    // swapped and x is 7; after 0.5 s the fade is over, "a" has stopped and x is 8.
    Frame(0.1f);
    EXPECT_NEAR((*player)["a"]->weight, 0.75f, 1e-4f);
    EXPECT_NEAR((*player)["b"]->weight, 0.25f, 1e-4f);
    EXPECT_NEAR(hips->localPosition().x, 5, 1e-3f);
    Frame(0.2f);
    EXPECT_NEAR(hips->localPosition().x, 7, 1e-3f);
    Frame(0.2f);
    EXPECT_FALSE(player->IsPlaying("a"));
    EXPECT_NEAR((*player)["b"]->weight, 1, 1e-5f);
    EXPECT_NEAR(hips->localPosition().x, 8, 1e-4f);
    EXPECT_FALSE(player->CrossFade("missing"));
    EXPECT_FALSE(player->Play("missing"));
}

TEST_F(ClipTest, AMaskedHigherLayerOverridesOnlyItsBranch) {
    auto walk = std::make_shared<AnimationClip>();
    walk->name = "walk";
    walk->wrapMode = WrapMode::Loop;
    // Both clips have a key for all three bones, walk at 1 and aim at 3, so each bone's x tells
    // which clip reached it.
    for (const char* b : {"Hips", "Spine", "Arm"})
        walk->tracks.push_back({b, {{0, {1, 0, 0}}}, {}});
    auto aim = std::make_shared<AnimationClip>();
    aim->name = "aim";
    aim->wrapMode = WrapMode::Loop;
    for (const char* b : {"Hips", "Spine", "Arm"})
        aim->tracks.push_back({b, {{0, {3, 0, 0}}}, {}});
    player->AddClip(walk);
    AnimationState* a = player->AddClip(aim);
    a->layer = 3;
    // The mask takes the spine and, by default, what hangs below it; the hips lie above it and
    // keep the walk's 1.
    a->AddMixingTransform(spine);
    player->Play("walk");
    player->Play("aim");  // another layer: walk keeps playing
    EXPECT_TRUE(player->IsPlaying("walk"));
    Frame(0.1f);
    EXPECT_NEAR(hips->localPosition().x, 1, 1e-4f);
    EXPECT_NEAR(spine->localPosition().x, 3, 1e-4f);
    EXPECT_NEAR(arm->localPosition().x, 3, 1e-4f);
    // At half weight the upper layer leaves half to the one below.
    a->weight = 0.5f;
    // Half of aim and half of walk: 0.5 * 3 + 0.5 * 1 = 2.
    Frame(0.1f);
    EXPECT_NEAR(spine->localPosition().x, 2, 1e-4f);
    // Without recursion the mask holds that bone only.
    a->weight = 1;
    a->ClearMixingTransforms();
    a->AddMixingTransform(spine, false);
    Frame(0.1f);
    // The arm is no longer under the mask, so it falls back to the walk's 1 although aim has a
    // track for it.
    EXPECT_NEAR(arm->localPosition().x, 1, 1e-4f);
}

TEST_F(ClipTest, WeightNotClaimedBlendsBackToTheRestPose) {
    // Turned before the clip is added and before the first frame, so 90 degrees is the rest pose
    // that the unclaimed weight returns to.
    spine->SetLocalRotation(Quat::Euler(0, 90, 0));
    auto c = std::make_shared<AnimationClip>();
    c->name = "turn";
    c->wrapMode = WrapMode::Loop;
    c->tracks.push_back({"Spine", {}, {{0, Quat::Euler(0, 0, 0)}}});
    AnimationState* s = player->AddClip(c);
    player->Play("turn");
    s->weight = 0.5f;
    Frame(0.1f);
    // The clip asks for 0 degrees at weight 0.5 and the rest pose supplies the other half, which
    // gives 45.
    EXPECT_NEAR(spine->localEulerAngles().y, 45, 0.05f);
}

TEST_F(ClipTest, LengthsRewindAndSample) {
    // The name given to AddClip replaces the clip's own, so "slide" is not found afterwards.
    player->AddClip(Slide("slide", "Hips", 0, 10, 2, WrapMode::Loop), "named");
    EXPECT_TRUE(player->HasClip("named"));
    EXPECT_FALSE(player->HasClip("slide"));
    EXPECT_FLOAT_EQ(player->ClipLength("named"), 2);
    // An unknown name gives length 0 rather than an error.
    EXPECT_FLOAT_EQ(player->ClipLength("missing"), 0);
    player->Play("named");
    for (int i = 0; i < 4; ++i)
        Frame(0.25f);
    // Four frames make 1 s of a 2 s clip, half of the way to 10.
    EXPECT_NEAR(hips->localPosition().x, 5, 1e-3f);
    player->Rewind("named");
    // Sample applies the rewound time at once; no frame is stepped before the check.
    player->Sample();
    EXPECT_NEAR(hips->localPosition().x, 0, 1e-3f);
    player->Stop();
    EXPECT_FALSE(player->isPlaying());
}

// Clips added after sampling has begun bind their bones and blend with the ones before; a
// clip replaced under the same name drives its own bone, not the old one's.
TEST_F(ClipTest, ClipsAddedOrReplacedWhilePlayingDriveTheirOwnBones) {
    player->AddClip(Slide("hips", "Hips", 0, 10, 1, WrapMode::ClampForever));
    player->Play("hips");
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_NEAR(hips->localPosition().x, 5, 1e-3f);
    // A second layer's clip on a bone nobody bound yet.
    AnimationState* armState = player->AddClip(Slide("arm", "Arm", 0, 4, 1, WrapMode::Loop));
    // On a layer of its own, "arm" can be started without stopping "hips".
    armState->layer = 1;
    player->Play("arm");
    Frame(0.25f);
    // The arm's clip has played 0.25 s of its 1 s, so x is 4 * 0.25 = 1, while the hips are at
    // 0.75 s and stand at 7.5.
    EXPECT_NEAR(arm->localPosition().x, 1, 1e-3f);
    EXPECT_NEAR(hips->localPosition().x, 7.5f, 1e-3f);
    // "hips" now moves the spine instead; the hips go back to rest.
    player->AddClip(Slide("hips", "Spine", 0, 2, 1, WrapMode::ClampForever));
    player->Play("hips");
    player->Play("arm");
    Frame(0.25f);
    Frame(0.25f);
    // The replacement starts from its beginning: 0.5 s of a slide from 0 to 2 gives 1.
    EXPECT_NEAR(spine->localPosition().x, 1, 1e-3f);
    // The hips must keep the 7.5 written before the replacement; a track still bound to them would
    // move them.
    EXPECT_NEAR(hips->localPosition().x, 7.5f, 1e-3f) << "no clip touches the hips any more";
}

// Records the names of the states entered, in order. Being a component, it belongs to a node and
// can be destroyed through the world while still registered.
class EnterCounter : public Component, public StateEnterListener {
public:
    std::vector<std::string> entered;
    void OnStateEnter(ClipPlayer&, AnimationState& s) override { entered.push_back(s.name()); }
};

// Writes a fixed position after the bones are evaluated. `bone` must be set before the first
// frame, since it is used without a check.
class ArmPin : public Component, public BoneOverride {
public:
    Node* bone = nullptr;
    void OnBonesEvaluated() override { bone->SetLocalPosition({-1, 0, 0}); }
};

TEST_F(ClipTest, StateEnterFiresWhenAStateBeginsNotWhileItPlays) {
    auto* counter = root->AddComponent<EnterCounter>();
    player->AddClip(Slide("idle", "Hips", 0, 0, 1, WrapMode::Loop));
    player->AddClip(Slide("fire", "Hips", 0, 0, 0.2f, WrapMode::Once));
    player->AddStateEnterListener("fire", counter);
    player->AddStateEnterListener("", counter);
    player->Play("idle");
    // "idle" is already playing, so this second Play must not count as an entry.
    player->Play("idle");
    player->CrossFade("fire", 0.1f);
    Frame(0.3f);  // fire ends
    player->Play("fire");
    // The counter is registered twice, and both registrations hear "fire". One entry for "idle",
    // two for the cross-fade into "fire" and two for its new start after it ended make five.
    EXPECT_EQ(counter->entered, (std::vector<std::string>{"idle", "fire", "fire", "fire", "fire"}));
    // A destroyed listener is skipped.
    ctx->world.Destroy(counter);
    player->Stop();
    player->Play("idle");
    EXPECT_EQ(counter->entered.size(), 5u);
}

TEST_F(ClipTest, LateOverridesRunAfterTheClipsAreApplied) {
    auto* pin = root->AddComponent<ArmPin>();
    pin->bone = arm;
    player->AddClip(Slide("wave", "Arm", 5, 5, 1, WrapMode::Loop));
    player->Play("wave");
    Frame(0.1f);
    // The clip writes 5 and the override then writes -1, so the later write wins; with the
    // component disabled the clip's 5 shows again.
    EXPECT_NEAR(arm->localPosition().x, -1, 1e-5f);
    pin->SetEnabled(false);
    Frame(0.1f);
    EXPECT_NEAR(arm->localPosition().x, 5, 1e-5f);
}

TEST(ClipFileTest, ReadsOurFormatAndRefusesMalformedClips) {
    // A key is its time followed by three numbers: a position, or Euler angles in degrees for a
    // rotation.
    auto clip = AnimationClip::FromJson(
        R"({"name":"walk","wrap":"loop","tracks":[{"bone":"Hips/Spine",
            "position":[[0,0,1,0],[0.5,0,2,0]],"rotation":[[0,0,90,0]]}]})");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->wrapMode, WrapMode::Loop);
    EXPECT_FLOAT_EQ(clip->length, 0.5f);  // from the last key when no length is given
    // Halfway between y = 1 at 0 s and y = 2 at 0.5 s.
    EXPECT_NEAR(clip->tracks[0].SamplePosition(0.25f)->y, 1.5f, 1e-5f);
    EXPECT_NEAR(clip->tracks[0].SampleRotation(0)->eulerAngles().y, 90, 1e-3f);
    // Writing the clip out and reading it back must keep its keys.
    auto again = AnimationClip::FromJson(clip->ToJson());
    ASSERT_NE(again, nullptr);
    EXPECT_NEAR(again->tracks[0].SamplePosition(0.5f)->y, 2, 1e-5f);

    // In order: a document that is not an object, an unknown wrap mode, a negative length, a track
    // without a bone, key times running backwards, a key one number short, and text in place of a
    // number.
    const char* bad[] = {
        "[1,2]",
        R"({"wrap":"sideways"})",
        R"({"length":-1})",
        R"({"tracks":[{"position":[[0,1,2,3]]}]})",
        R"({"tracks":[{"bone":"Hips","position":[[0.5,0,0,0],[0.2,0,0,0]]}]})",
        R"({"tracks":[{"bone":"Hips","position":[[0,0,0]]}]})",
        R"({"tracks":[{"bone":"Hips","rotation":[[0,"x",0,0]]}]})",
    };
    for (const char* text : bad) {
        // Fresh for each text, so a message from the previous one cannot satisfy the check.
        std::string error;
        EXPECT_EQ(AnimationClip::FromJson(text, &error), nullptr) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
}  // namespace sf::test
