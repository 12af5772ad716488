// The multi-device harness: separate worlds, one clock, the current context while stepping.
#include <gtest/gtest.h>

#include "tests/harness/Harness.h"

namespace sf::test {
namespace {

// Steps several devices in one harness and checks that each keeps its own world, preferences and
// data folder. This component notes the current context at each update, so a test can compare the
// notes with the device that owns the node.
struct WhoAmI : Component {
    std::vector<Context*> seen;
    void Update() override { seen.push_back(Context::Current()); }
};

TEST(HarnessTest, DevicesStepTogetherEachCurrentWhileItSteps) {
    Harness h(3, [](Context& ctx, int index) {
        ctx.world.CreateNode("device" + std::to_string(index))->AddComponent<WhoAmI>();
        ctx.prefs.SetInt("index", index);
    });
    h.Step(5);
    for (int i = 0; i < h.size(); ++i) {
        auto* w = h[i].world.Find("device" + std::to_string(i))->GetComponent<WhoAmI>();
        ASSERT_EQ(w->seen.size(), 5u);
        for (Context* c : w->seen)
            EXPECT_EQ(c, &h[i]);
        EXPECT_EQ(h[i].time.frameCount(), 5);
        // The modulus matches the three devices made above, so each world is searched for its
        // neighbour's node.
        EXPECT_EQ(h[i].world.Find("device" + std::to_string((i + 1) % 3)), nullptr)
            << "worlds are separate";
        EXPECT_EQ(h[i].prefs.GetInt("index", -1), i) << "stores are separate";
    }
    EXPECT_NEAR(h[0].time.time(), 5 * h.frameSeconds(), 1e-5);
    Context& late = h.Add();
    h.StepSeconds(0.5f);
    // The device added late counts only its own frames: 0.5 s gives 30, at 60 frames a second.
    EXPECT_EQ(late.time.frameCount(), 30);
    EXPECT_NE(late.data.root(), h[0].data.root());
}

TEST(HarnessTest, StepUntilStopsWhenTheConditionHolds) {
    Harness h(1);
    bool held = h.StepUntil([&] { return h[0].time.frameCount() >= 10; }, 100);
    EXPECT_TRUE(held);
    EXPECT_EQ(h[0].time.frameCount(), 10);
    // A condition that never holds uses up its five steps and returns false.
    EXPECT_FALSE(h.StepUntil([] { return false; }, 5));
}

}  // namespace
}  // namespace sf::test
