// Component hooks and the frame order: who runs when, and what a frame does with fixed steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/engine/EngineTestSupport.h"

namespace sf::test {
namespace {

// Steps a context frame by frame and reads the order of hook calls from a shared journal. Most
// tests attach recorders, clear the journal at the moment of interest, act or step, and compare
// the lines written since. Small local components stand in where a recorder is not enough, such as
// reading the delta time inside a fixed step. The later tests apply the same stepping to
// templates, delayed destruction and scene loads, with Ref handles showing when an object is gone.
class LifecycleTest : public ::testing::Test, public EngineFixtureBase {};

// Fills a recorder's fields before it wakes, as a template builder does.
Recorder* AddRecorder(Context& ctx, Node* node, std::vector<std::string>& journal,
                      const std::string& label) {
    // While waking is suspended, AddComponent returns before Awake and OnEnable have run;
    // ResumeAwake then runs them with the fields set. Without this both lines would be lost,
    // because a recorder with a null journal writes nothing.
    ctx.world.SuspendAwake();
    auto* r = node->AddComponent<Recorder>();
    r->journal = &journal;
    r->label = label;
    ctx.world.ResumeAwake();
    return r;
}

TEST_F(LifecycleTest, HooksRunCreatedThenStartedThenFirstUpdate) {
    Node* n = ctx->world.CreateNode("n");
    AddRecorder(*ctx, n, journal, "a");
    // Both hooks ran as the component was added, before any frame was stepped.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    journal.clear();
    Frame(0.02f);
    // One fixed step in a 0.02 s frame; Start comes before both the fixed step and the update.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update",
                                                 "a.LateUpdate", "a.OnGUI"}));
}

TEST_F(LifecycleTest, ComponentCreatedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    struct Spawner : Component {
        std::vector<std::string>* journal;
        bool spawned = false;
        void Update() override {
            // One spawn is enough; a second recorder in the next frame would add its own lines to
            // the journal.
            if (spawned) return;
            spawned = true;
            context().world.SuspendAwake();
            auto* r = node()->AddComponent<Recorder>();
            r->journal = journal;
            r->label = "late";
            context().world.ResumeAwake();
        }
    };
    Node* n = ctx->world.CreateNode("n");
    n->AddComponent<Spawner>()->journal = &journal;
    // A frame of zero length still runs Update but no fixed step, which keeps FixedUpdate lines
    // out of the journal.
    Frame(0.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"late.Awake", "late.OnEnable"}))
        << "a component added mid-update gets no frame hooks before it has started";
    journal.clear();
    Frame(0.0f);
    EXPECT_EQ(journal.front(), "late.Start");
    EXPECT_EQ(journal[1], "late.Update");
}

TEST_F(LifecycleTest, PerFrameHooksRunInCreationOrder) {
    Node* parent = ctx->world.CreateNode("parent");
    Node* child = ctx->world.CreateNode("child", parent);
    // The child's recorder is added first on purpose: the order follows the creation of the
    // components, not the parent before its child.
    AddRecorder(*ctx, child, journal, "first");
    AddRecorder(*ctx, parent, journal, "second");
    Frame(0.0f);
    std::vector<std::string> updates;
    // The leading dot matters: it lets "first.Update" through but not "first.FixedUpdate" or
    // "first.LateUpdate".
    for (auto& j : journal)
        if (j.ends_with(".Update")) updates.push_back(j);
    EXPECT_EQ(updates, (std::vector<std::string>{"first.Update", "second.Update"}));
}

// One row of the table: frame lengths in seconds and the fixed steps expected in each. The lists
// are indexed together, so they need the same length.
struct FixedCase {
    std::vector<float> frames;
    std::vector<int> stepsPerFrame;
};

class FixedStepTest : public ::testing::TestWithParam<FixedCase>, public EngineFixtureBase {};

TEST_P(FixedStepTest, AccumulatorGivesWholeStepsAndCarriesTheRest) {
    struct Counter : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* c = ctx->world.CreateNode("c")->AddComponent<Counter>();
    const FixedCase& fc = GetParam();
    for (size_t i = 0; i < fc.frames.size(); ++i) {
        // The steps are checked twice, by the hook calls counted in this frame and by the runner's
        // own figure.
        int before = c->steps;
        Frame(fc.frames[i]);
        EXPECT_EQ(c->steps - before, fc.stepsPerFrame[i]) << "frame " << i;
        EXPECT_EQ(runner->fixedStepsLastFrame(), fc.stepsPerFrame[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, FixedStepTest,
                         ::testing::Values(
                             // 0.05 s with a 0.02 s step: 2 steps, 0.01 carried; then 0.06 -> 3.
                             FixedCase{{0.05f, 0.05f}, {2, 3}},
                             // Short frames add up to one step every other frame.
                             FixedCase{{0.01f, 0.01f, 0.01f, 0.01f}, {0, 1, 0, 1}},
                             // A stall is clamped to the maximum frame time (1/3 s -> 16 steps).
                             FixedCase{{5.0f}, {16}}));

TEST_F(LifecycleTest, FixedStepsFollowScaledTimeAndDeltaTimeReadsTheFixedStepInside) {
    struct Probe : Component {
        std::vector<float> seen;
        void FixedUpdate() override { seen.push_back(time().deltaTime()); }
    };
    auto* p = ctx->world.CreateNode("p")->AddComponent<Probe>();
    ctx->time.SetTimeScale(0.5f);
    Frame(0.08f);  // 0.04 s of game time
    ASSERT_EQ(p->seen.size(), 2u);
    // The same call gives two answers: the fixed step of 0.02 inside FixedUpdate, and the scaled
    // frame time, 0.08 * 0.5 = 0.04, once the frame is over.
    EXPECT_FLOAT_EQ(p->seen[0], 0.02f);
    EXPECT_FLOAT_EQ(ctx->time.deltaTime(), 0.04f);
    ctx->time.SetTimeScale(0.0f);
    Frame(0.08f);
    EXPECT_EQ(p->seen.size(), 2u) << "paused time runs no fixed steps";
}

TEST_F(LifecycleTest, DisabledComponentsAndInactiveNodesGetNoFrameHooks) {
    Node* n = ctx->world.CreateNode("n");
    Recorder* r = AddRecorder(*ctx, n, journal, "a");
    Frame();
    journal.clear();
    r->SetEnabled(false);
    // OnDisable is written by the SetEnabled call itself, without waiting for a frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.OnDisable"}));
    Frame();
    EXPECT_EQ(journal.size(), 1u);
    // The component is enabled again first, so that from here on only the inactive node holds its
    // hooks back.
    r->SetEnabled(true);
    n->SetActive(false);
    journal.clear();
    Frame();
    EXPECT_TRUE(journal.empty());
    n->SetActive(true);
    // Coming back writes OnEnable alone; Awake is not repeated.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.OnEnable"}));
}

// The world stops calling hooks a class leaves empty; what a class does use keeps running in
// creation order, for copies made later and for switched-off copies switched on again.
TEST_F(LifecycleTest, HooksAClassLeavesEmptyAreDroppedWithoutLosingTheOnesItUses) {
    struct OnlyLate : Component {
        std::vector<std::string>* journal;
        std::string label;
        void LateUpdate() override { journal->push_back(label + ".LateUpdate"); }
    };
    // Waking need not be suspended here: the class overrides only LateUpdate, which first runs in
    // a later frame, after both fields are set.
    auto add = [&](Node* n, const std::string& label) {
        auto* c = n->AddComponent<OnlyLate>();
        c->journal = &journal;
        c->label = label;
    };
    Node* early = ctx->world.CreateNode("early");
    Node* off = ctx->world.CreateNode("off");
    off->SetActive(false);
    add(off, "off");  // never ran a hook when its class's empty ones were found
    add(early, "a");
    AddRecorder(*ctx, early, journal, "r");
    // Two frames with the recorder and one OnlyLate active come before the late arrivals, so the
    // world has already had hooks to drop.
    Frame();
    Frame();
    journal.clear();
    Node* late = ctx->world.CreateNode("late");
    add(late, "b");
    off->SetActive(true);
    // Without fixed steps a settled frame writes six lines, three from the recorder and one from
    // each of the three OnlyLate components; that is why the last six are compared.
    Frame(0.0f);
    Frame(0.0f);
    // Second frame: everyone has started; the recorder keeps all of its hooks.
    EXPECT_EQ(std::vector<std::string>(journal.end() - 6, journal.end()),
              (std::vector<std::string>{"r.Update", "off.LateUpdate", "a.LateUpdate",
                                        "r.LateUpdate", "b.LateUpdate", "r.OnGUI"}));
}

// A component kept from starting (switched off, its node made inactive or moved under an
// inactive parent) starts when it can run again, before its first update, and components that
// become ready in the same frame start in creation order whatever order they were freed in.
TEST_F(LifecycleTest, AComponentKeptFromStartingStartsWhenItCanRunAgainInCreationOrder) {
    struct Case {
        const char* name;
        std::function<void(Node*, Recorder*, bool)> hold;  // true holds, false frees
    };
    // Captured by reference, because each round makes a new shelf after the table of cases has
    // been built.
    Node* shelf = nullptr;
    const std::vector<Case> cases = {
        {"disabled", [](Node*, Recorder* r, bool hold) { r->SetEnabled(!hold); }},
        {"inactive", [](Node* n, Recorder*, bool hold) { n->SetActive(!hold); }},
        {"moved under an inactive parent",
         [&shelf](Node* n, Recorder*, bool hold) { n->SetParent(hold ? shelf : nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        shelf = ctx->world.CreateNode("shelf");
        shelf->SetActive(false);
        Node* first = ctx->world.CreateNode("first");
        Node* second = ctx->world.CreateNode("second");
        Recorder* a = AddRecorder(*ctx, first, journal, "a");
        Recorder* b = AddRecorder(*ctx, second, journal, "b");
        // The holds come after Awake and OnEnable but before the first frame, so both components
        // are awake and not yet started.
        c.hold(first, a, true);
        c.hold(second, b, true);
        Frame(0.0f);
        Frame(0.0f);
        journal.clear();
        // Something else changes the world meanwhile; neither may start yet.
        ctx->world.CreateNode("other");
        Frame(0.0f);
        EXPECT_TRUE(std::find(journal.begin(), journal.end(), "a.Start") == journal.end());
        // Freed in the reverse of creation order, so a start order taken from the freeing would
        // show up as b before a.
        c.hold(second, b, false);
        c.hold(first, a, false);
        // Freeing may write lines of its own; only what the next frame writes counts.
        journal.clear();
        Frame(0.0f);
        std::vector<std::string> starts;
        for (const std::string& line : journal)
            if (line.ends_with(".Start") || line.ends_with(".Update")) starts.push_back(line);
        EXPECT_EQ(starts, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update"}));
        // The next round labels its recorders a and b again, so this round's must be gone before
        // they can write into its journal.
        for (Node* n : {shelf, first, second})
            ctx->world.Destroy(n);
        Frame(0.0f);
    }
}

TEST_F(LifecycleTest, ComponentOnInactiveNodeWakesWhenActivated) {
    Node* parent = ctx->world.CreateNode("parent");
    Node* child = ctx->world.CreateNode("child", parent);
    // The parent is switched off before the recorder is added, so even ResumeAwake does not wake
    // it.
    parent->SetActive(false);
    AddRecorder(*ctx, child, journal, "a");
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag stays on; only the state derived from its parents is off.
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

TEST_F(LifecycleTest, TemplateCopiesAreNamedCloneAndWakeAfterTheyAreBuilt) {
    std::string nameSeenInAwake;
    struct Namer : Component {
        std::string* seen;
        void Awake() override { *seen = node()->name + "@" + ToString(node()->position()); }
    };
    ctx->templates.Register("Crate", [&](Context& c) {
        Node* root = c.world.CreateNode("Crate");
        // Awake dereferences this pointer, which is set only after AddComponent returns. That
        // works because a template's components wake after its builder has finished.
        root->AddComponent<Namer>()->seen = &nameSeenInAwake;
        c.world.CreateNode("Lid", root);
        return root;
    });
    Node* copy = ctx->templates.Instantiate("Crate", {1, 2, 3}, Quat::Euler(0, 90, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Crate(Clone)");
    // The new name and the requested position are both in place by the time Awake runs.
    EXPECT_EQ(nameSeenInAwake, "Crate(Clone)@(1.00, 2.00, 3.00)");
    EXPECT_NE(copy->FindChild("Lid"), nullptr);
    // An unknown name gives null and a log line.
    EXPECT_EQ(ctx->templates.Instantiate("Nope"), nullptr);
    EXPECT_TRUE(ctx->log.Contains("Instantiate: no template named 'Nope'"));
}

TEST_F(LifecycleTest, DestroyedHandlesReadAbsentInTheSameFrame) {
    Node* n = ctx->world.CreateNode("n");
    Node* child = ctx->world.CreateNode("child", n);
    Recorder* r = AddRecorder(*ctx, child, journal, "a");
    Ref<Node> nodeRef = n;
    Ref<Node> childRef = child;
    Ref<Recorder> compRef = r;
    // Destroying the parent takes the child and its recorder along: the handles read false and the
    // closing hooks are written before this call returns.
    ctx->world.Destroy(n);
    EXPECT_FALSE(nodeRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(ctx->world.Find("n"), nullptr);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}));
    // The memory stays until the frame ends, so the raw pointer is still safe to read now.
    EXPECT_EQ(child->name, "child");
    Frame();
    // A new object may reuse the slot; the old handle must not see it.
    Node* other = ctx->world.CreateNode("other");
    EXPECT_FALSE(nodeRef);
    EXPECT_TRUE(Ref<Node>(other));
}

TEST_F(LifecycleTest, DestroyWithDelayWaitsForGameTime) {
    Node* n = ctx->world.CreateNode("n");
    Ref<Node> ref = n;
    ctx->world.Destroy(n, 0.1f);
    Frame(0.05f);
    EXPECT_TRUE(ref);
    Frame(0.05f);
    // The second frame brings game time to the 0.1 s limit, where float rounding could fall either
    // way; this short one takes it clearly past, to 0.11 s.
    Frame(0.01f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheNode) {
    Node* n = ctx->world.CreateNode("n");
    Recorder* a = AddRecorder(*ctx, n, journal, "a");
    AddRecorder(*ctx, n, journal, "b");
    ctx->world.Destroy(a);
    // The destroyed component is missing from the node's list at once, before the frame ends.
    EXPECT_EQ(n->GetComponents<Recorder>().size(), 1u);
    EXPECT_EQ(n->GetComponent<Recorder>()->label, "b");
    Frame();
    EXPECT_TRUE(n->alive());
}

TEST_F(LifecycleTest, SceneLoadKeepsKeptObjectsAndDestroysTheRest) {
    ctx->scenes.Register(0, "Splash", [](Context& c) { c.world.CreateNode("SplashLogo"); });
    ctx->scenes.Register(2, "Menu", [](Context& c) { c.world.CreateNode("MenuRoot"); });
    ASSERT_TRUE(ctx->scenes.LoadNow(0));
    Node* lobby = ctx->world.CreateNode("Lobby");
    lobby->DontDestroyOnLoad();
    // LoadNow has already built its scene, so the logo can be found without stepping a frame.
    Ref<Node> logo = ctx->world.Find("SplashLogo");
    ASSERT_TRUE(logo);
    ASSERT_TRUE(ctx->scenes.Load("Menu"));
    EXPECT_TRUE(logo) << "a load takes effect at the end of the frame";
    Frame();
    EXPECT_FALSE(logo);
    EXPECT_NE(ctx->world.Find("Lobby"), nullptr);
    EXPECT_NE(ctx->world.Find("MenuRoot"), nullptr);
    EXPECT_EQ(ctx->scenes.activeIndex(), 2);
    // Load reports an unregistered name by returning false.
    EXPECT_FALSE(ctx->scenes.Load("Missing"));
}

TEST_F(LifecycleTest, BackgroundLoadReportsProgressOverSeveralFrames) {
    ctx->scenes.Register(1, "Loading", [](Context& c) { c.world.CreateNode("Bar"); });
    ctx->scenes.Register(2, "Menu", [](Context& c) { c.world.CreateNode("MenuRoot"); });
    auto op = ctx->scenes.LoadAsync(2);
    // Starts below zero so that a first progress of 0 passes the check that progress never goes
    // back.
    float last = -1;
    int frames = 0;
    // The limit of 20 frames turns a load that never finishes into a failed check instead of an
    // endless loop.
    while (!op->isDone && frames < 20) {
        Frame();
        EXPECT_GE(op->progress, last);
        last = op->progress;
        ++frames;
    }
    EXPECT_TRUE(op->isDone);
    EXPECT_GT(frames, 2) << "spread over several frames";
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_NE(ctx->world.Find("MenuRoot"), nullptr);

    auto held = ctx->scenes.LoadAsync(1);
    // With activation held back the load waits at a progress of 0.9 and is not done, however many
    // frames pass; once allowed, one frame completes it.
    held->allowSceneActivation = false;
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_FALSE(held->isDone);
    EXPECT_NEAR(held->progress, 0.9f, 1e-5f);
    held->allowSceneActivation = true;
    Frame();
    EXPECT_TRUE(held->isDone);
    EXPECT_EQ(ctx->scenes.activeName(), "Loading");
}

}  // namespace
}  // namespace sf::test
