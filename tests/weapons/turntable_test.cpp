// The preview turntables: a sideways drag in its own half of the screen spins the object about
// the vertical axis; a touch in the other half, or one that does not move, leaves it. And the
// sound a clip state plays when it begins.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Node.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Screen.h"
#include "tests/harness/TestDevice.h"
#include "weapons/Fare.h"
#include "weapons/PlaySoundScript.h"

namespace sf::test {
namespace {

struct Turntable : ::testing::Test, TestDevice {
    ScriptedInput* script = nullptr;
    Turntable() {
        Screen& screen = ctx->AddService<Screen>();
        screen.SetWindowSize(1000, 461);
        screen.SetResolution(1000, 461, true);
        auto s = std::make_unique<ScriptedInput>();
        script = s.get();
        ctx->AddService<Input>(std::move(s), &screen);
    }
    void Frame() { runner->Step(0.02f); }
};

TEST_F(Turntable, ADragInItsOwnHalfTurnsTheObject) {
    struct Case {
        bool rightHand;  // FareT
        float x;         // where the finger goes down
        float dragX;
        float yaw;  // expected, degrees
    };
    const Case cases[] = {
        {false, 200, 40, -10},  // left half: the left turntable turns against the drag
        {false, 700, 40, 0},    // right half: not the left one's
        {true, 700, -20, 5},   {true, 200, 40, 0}, {false, 200, 0, 0},  // held still
    };
    for (const Case& c : cases) {
        ContextScope scope(*ctx);
        Node* n = ctx->world.CreateNode("Preview");
        if (c.rightHand)
            n->AddComponent<FareT>();
        else
            n->AddComponent<Fare>();
        script->FingerDown(0, {c.x, 200});
        Frame();
        script->FingerMove(0, {c.x + c.dragX, 200});
        Frame();
        script->FingerUp(0, {c.x + c.dragX, 200});
        Frame();
        float yaw = Mathf::DeltaAngle(0, n->rotation().eulerAngles().y);
        EXPECT_NEAR(yaw, c.yaw, 0.01f) << c.rightHand << " at " << c.x << " by " << c.dragX;
        EXPECT_NEAR(n->rotation().eulerAngles().x, 0, 0.01f);
        ctx->world.Destroy(n);
        Frame();
    }
}

TEST_F(Turntable, AStateWithASoundPlaysItOnTheObjectsSourceWhenItBegins) {
    ContextScope scope(*ctx);
    Node* n = ctx->world.CreateNode("Soldier");
    auto* source = n->AddComponent<AudioSource>();
    auto* clips = n->AddComponent<ClipPlayer>();
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "bolt";
    clip->length = 1;
    clips->AddClip(clip, "bolt");
    clips->AddClip(clip, "idle");
    auto* sound = n->AddComponent<PlaySoundScript>();
    sound->soundClip = std::make_shared<AudioClip>("click", 22050, 1, std::vector<int16_t>(2205));
    clips->AddStateEnterListener("bolt", sound);
    clips->Play("idle");
    Frame();
    EXPECT_EQ(source->clip, nullptr);
    clips->Play("bolt");
    Frame();
    EXPECT_EQ(source->clip, sound->soundClip);
}

}  // namespace
}  // namespace sf::test
