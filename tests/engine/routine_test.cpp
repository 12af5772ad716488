// Routines and delayed calls: when steps run, how stops land, and what ends them.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/EngineTestSupport.h"

namespace sf::test {
namespace {

// Each test starts routines on a fresh host component, steps the engine with Frame() and then
// reads the text log the routines left behind. Steps that run inside StartRoutine are checked
// before the first frame; everything later depends on how many frames were run and how long they
// were.
class RoutineTest : public ::testing::Test, public EngineFixtureBase {
protected:
    // Routines and the GUI pass write to the same list, so their order within a frame can be read
    // from it.
    struct Host : Component {
        std::vector<std::string> steps;
        int guiPasses = 0;
        // Each pass adds an entry, so comparing the whole list is only practical before the first
        // frame or after a single one; the other tests count one word.
        void OnGUI() override {
            ++guiPasses;
            steps.push_back("gui");
        }
        Routine Countdown(double seconds) {
            steps.push_back("begin");
            co_await WaitForSeconds(seconds);
            steps.push_back("end");
        }
        // Tick 0 comes with the start and tick i in the i-th frame after it. The wait also follows
        // the last tick, so the routine ends one frame after that tick.
        Routine Ticker(int n) {
            for (int i = 0; i < n; ++i) {
                steps.push_back("tick" + std::to_string(i));
                co_await NextFrame();
            }
        }
        Routine AtEndOfFrame() {
            co_await WaitForEndOfFrame();
            steps.push_back("eof");
        }
        // The flag is read through the pointer at each check, so it has to outlive the waiting
        // routine.
        Routine UntilFlag(bool* flag) {
            co_await WaitUntil([flag] { return *flag; });
            steps.push_back("until");
        }
        // Must be started under the name "self" for its own stop to find it.
        Routine StopsItself() {
            steps.push_back("self1");
            // The stop does not cut off the running step; it takes hold at the next wait, which is
            // never resumed.
            StopRoutine("self");
            co_await NextFrame();
            steps.push_back("self2");
        }
        // Ticker(2) is waited for as a whole, including the frame it spends after its last tick.
        Routine Outer() {
            steps.push_back("outer1");
            co_await Ticker(2);
            steps.push_back("outer2");
        }
    };
    Host* host = nullptr;
    void SetUp() override { host = ctx->world.CreateNode("host")->AddComponent<Host>(); }
    int Count(const std::string& s) const {
        return static_cast<int>(std::count(host->steps.begin(), host->steps.end(), s));
    }
};

TEST_F(RoutineTest, RunsToFirstWaitAtOnceAndResumesAfterScaledSeconds) {
    host->StartRoutine("cd", host->Countdown(0.1));
    EXPECT_EQ(host->steps, (std::vector<std::string>{"begin"}));
    // The scale changes while the wait is already running and must still count. Each 0.02 s frame
    // is now 0.01 s of game time. Two frames follow the first nine because the tenth would land
    // right on 0.1, where rounding could decide.
    ctx->time.SetTimeScale(0.5f);
    for (int i = 0; i < 9; ++i)
        Frame(0.02f);  // 0.09 s of game time
    EXPECT_EQ(Count("end"), 0);
    Frame(0.02f);
    Frame(0.02f);  // 0.11 s
    EXPECT_EQ(Count("end"), 1);
    EXPECT_FALSE(host->IsRoutineRunning("cd"));
}

TEST_F(RoutineTest, AZeroSecondWaitStillWaitsAFrame) {
    host->StartRoutine("cd", host->Countdown(0.0));
    EXPECT_EQ(Count("end"), 0);
    Frame();
    EXPECT_EQ(Count("end"), 1);
}

TEST_F(RoutineTest, StopByNameLandsBeforeTheNextStep) {
    host->StartRoutine("t", host->Ticker(10));
    Frame();
    // Tick 0 was logged by the start itself, so one frame brings tick 1.
    EXPECT_EQ(Count("tick1"), 1);
    host->StopRoutine("t");
    // The name is free at once, without waiting for a frame.
    EXPECT_FALSE(host->IsRoutineRunning("t"));
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(Count("tick2"), 0);
}

TEST_F(RoutineTest, ARoutineCanStopItself) {
    host->StartRoutine("self", host->StopsItself());
    Frame();
    Frame();
    EXPECT_EQ(Count("self1"), 1);
    EXPECT_EQ(Count("self2"), 0);
}

TEST_F(RoutineTest, StopAllEndsEveryRoutineOfTheComponentOnly) {
    auto* other = ctx->world.CreateNode("other")->AddComponent<Host>();
    host->StartRoutine("a", host->Ticker(5));
    host->StartRoutine("b", host->Countdown(0.05));
    other->StartRoutine("c", other->Ticker(5));
    host->StopAllRoutines();
    // Tick 4 of the untouched ticker falls in the fourth frame, so five frames are enough to see
    // it through.
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(Count("tick1"), 0);
    EXPECT_EQ(Count("end"), 0);
    // Count() reads only `host`, so the other component's log is counted directly.
    EXPECT_EQ(std::count(other->steps.begin(), other->steps.end(), "tick4"), 1);
}

TEST_F(RoutineTest, EndOfFrameWaitResumesAfterTheGuiPass) {
    host->StartRoutine(host->AtEndOfFrame());
    Frame();
    EXPECT_EQ(host->steps, (std::vector<std::string>{"gui", "eof"}));
}

TEST_F(RoutineTest, WaitUntilYieldsAtLeastOnceEvenWhenAlreadyTrue) {
    bool flag = true;
    host->StartRoutine(host->UntilFlag(&flag));
    // The condition holds from the start, yet nothing may be logged before a frame has run.
    EXPECT_EQ(Count("until"), 0);
    Frame();
    EXPECT_EQ(Count("until"), 1);

    bool later = false;
    // A second routine with a false flag: two frames must leave the count at 1, and the first
    // frame after the flag is set must raise it.
    host->StartRoutine(host->UntilFlag(&later));
    Frame();
    Frame();
    EXPECT_EQ(Count("until"), 1);
    later = true;
    Frame();
    EXPECT_EQ(Count("until"), 2);
}

TEST_F(RoutineTest, DeactivationAndDestructionEndRoutinesButDisablingDoesNot) {
    host->StartRoutine("t", host->Ticker(100));
    host->SetEnabled(false);
    Frame();
    EXPECT_EQ(Count("tick1"), 1) << "a disabled component's routines go on";
    // Off and on again with no frame between: the routine ends at the deactivation itself, and
    // reactivating the node does not bring it back.
    host->node()->SetActive(false);
    host->node()->SetActive(true);
    Frame();
    EXPECT_EQ(Count("tick2"), 0);
    EXPECT_FALSE(host->IsRoutineRunning("t"));

    // The name can be used again once the earlier routine has ended.
    host->StartRoutine("t", host->Ticker(100));
    size_t before = host->steps.size();
    ctx->world.Destroy(host->node());
    Frame();
    // The check goes through the scheduler because `host` belongs to the destroyed node by now.
    EXPECT_EQ(ctx->scheduler.routineCount(), 0u);
    (void)before;
}

TEST_F(RoutineTest, StartingOnAnInactiveNodeIsRefused) {
    host->node()->SetActive(false);
    // Ticker(3) is called before the refusal, so making a routine must not run any of its body;
    // only an accepted start does. A refused start returns 0.
    EXPECT_EQ(host->StartRoutine("t", host->Ticker(3)), 0u);
    EXPECT_TRUE(host->steps.empty());
    EXPECT_TRUE(
        ctx->log.Contains("Routine 't' couldn't be started because the node 'host' is inactive"));
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToTheEndFirst) {
    host->StartRoutine(host->Outer());
    EXPECT_EQ(host->steps, (std::vector<std::string>{"outer1", "tick0"}));
    Frame();
    EXPECT_EQ(Count("tick1"), 1);
    EXPECT_EQ(Count("outer2"), 0);
    // Tick 1 came in the first frame, and the inner routine's last wait ends in the second. The
    // outer one goes on in that same frame.
    Frame();
    EXPECT_EQ(Count("outer2"), 1);
}

// Fixture for calls made by name after a delay. The target only counts its pings, so a test runs
// frames past a due time and compares the count.
class InvokeTest : public ::testing::Test, public EngineFixtureBase {
protected:
    struct Target : Component {
        int pings = 0;
        void Awake() override {
            // Invoke finds the method by this name; a name never bound ends in the log line
            // checked further down.
            Method("Ping", [this](const CallInfo&) { ++pings; });
        }
    };
    Target* target = nullptr;
    void SetUp() override { target = ctx->world.CreateNode("t")->AddComponent<Target>(); }
};

TEST_F(InvokeTest, InvokeRunsOnceAfterTheDelay) {
    target->Invoke("Ping", 0.1f);
    EXPECT_TRUE(target->IsInvoking("Ping"));
    // Four frames make 0.08 s, short of the delay, and six make 0.12 s, clearly past it. The ten
    // frames after that show that the call does not repeat.
    for (int i = 0; i < 4; ++i)
        Frame(0.02f);
    EXPECT_EQ(target->pings, 0);
    Frame(0.02f);
    Frame(0.02f);
    EXPECT_EQ(target->pings, 1);
    EXPECT_FALSE(target->IsInvoking("Ping"));
    for (int i = 0; i < 10; ++i)
        Frame(0.02f);
    EXPECT_EQ(target->pings, 1);
}

TEST_F(InvokeTest, InvokeRepeatingKeepsItsRateUntilCancelled) {
    target->InvokeRepeating("Ping", 0.0f, 0.1f);
    for (int i = 0; i < 50; ++i)
        Frame(0.01f);  // 0.5 s: calls at 0, 0.1, ..., 0.5 at most
    // The call due at 0.5 s may or may not be reached, depending on how fifty float steps of 0.01
    // add up, so both 5 and 6 pass.
    EXPECT_GE(target->pings, 5);
    EXPECT_LE(target->pings, 6);
    target->CancelInvoke("Ping");
    // Without a name the question covers every pending call of the component.
    EXPECT_FALSE(target->IsInvoking());
    int before = target->pings;
    // Another 0.3 s would have brought about three more calls.
    for (int i = 0; i < 30; ++i)
        Frame(0.01f);
    EXPECT_EQ(target->pings, before);
}

TEST_F(InvokeTest, CancelAllAndUnknownMethod) {
    target->Invoke("Ping", 0.01f);
    target->InvokeRepeating("Ping", 0.01f, 0.01f);
    // Without a name both the single and the repeating call are dropped. The 0.05 s frame passes
    // the due time of both.
    target->CancelInvoke();
    Frame(0.05f);
    EXPECT_EQ(target->pings, 0);
    target->Invoke("Missing", 0.0f);
    Frame();
    EXPECT_TRUE(ctx->log.Contains("Trying to Invoke method: Missing couldn't be called."));
}

TEST_F(InvokeTest, DestroyingTheOwnerCancelsItsCalls) {
    target->InvokeRepeating("Ping", 0.0f, 0.01f);
    Frame();
    ctx->world.Destroy(target);
    // The calls are gone as soon as Destroy returns. The pointer is read before another frame
    // runs, so this relies on the object outliving the call.
    EXPECT_FALSE(target->IsInvoking());
}

}  // namespace
}  // namespace sf::test
