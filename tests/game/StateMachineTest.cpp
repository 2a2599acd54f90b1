// The two state machines: StateFuncManager (game manager, player group, units, boss) and
// Common::StateManagment::StateManager (fade manager).
#include "engine/core/Log.h"
#include "src/common/StateFuncManager.h"
#include "src/common/StateManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Zero is also the state in which a StateManager<int> starts, so the StateManager tests below
// compare with a plain 0 where no state has been set yet.
constexpr int kNone = 0;
constexpr int kA = 1;
constexpr int kB = 2;
constexpr int kC = 3;
// Neither fixture puts this value in its table, so a look-up finds no entry at all. That is a
// different case from kNone, which StateFuncManager's table holds with an empty function.
constexpr int kUnregistered = 99;

// ---------------------------------------------------------------------------------------------------
// StateFuncManager

// States None (empty function), A, B and C. Each function records its call and returns the state set in
// `next` for it (itself when not set).
class StateFuncManagerTest : public ::testing::Test {
protected:
    using Manager = StateFuncManager<int>;

    Manager::FuncList Table() {
        Manager::FuncList funcs;
        funcs[kNone] = nullptr;
        for (int s : {kA, kB, kC}) {
            // The state is captured by value because the loop variable is gone when the function
            // runs. Through `this` the function reads the fixture's maps at call time, so a test
            // may fill `next` after the machine has been built.
            funcs[s] = [this, s] {
                calls.push_back(s);
                // The count check keeps operator[] from inserting an empty function, and calling
                // an empty std::function would throw.
                if (onRun.count(s)) onRun[s]();
                // Looked up with find because operator[] would insert 0 for a missing state, and
                // the function would then return kNone instead of its own state.
                auto it = next.find(s);
                return it == next.end() ? s : it->second;
            };
        }
        return funcs;
    }

    std::vector<int> calls;
    std::map<int, int> next;
    std::map<int, std::function<void()>> onRun;  // extra work done inside a state's function
    // Declared last, so the containers its functions use are built before it and destroyed after
    // it.
    Manager sm{kNone, Table()};
};

TEST_F(StateFuncManagerTest, StartsIdleInTheNoneState) {
    EXPECT_EQ(sm.CurrentState(), kNone);
    EXPECT_EQ(sm.NoneState(), kNone);
    sm.Update();
    sm.Update();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(sm.CurrentState(), kNone);
}

TEST_F(StateFuncManagerTest, StaysWhenTheFunctionReturnsItsOwnStateOrNone) {
    struct Case {
        const char* name;
        int returned;
    };
    for (const Case& c : {Case{"own state", kA}, Case{"none state", kNone}}) {
        SCOPED_TRACE(c.name);
        calls.clear();
        next[kA] = c.returned;
        // In the second round the machine is already in A. Passing through B makes entering A a
        // real change, and B's function does not run because no Update comes between the two
        // calls.
        sm.Change(kB);
        sm.Change(kA);
        sm.Update();
        sm.Update();
        EXPECT_EQ(calls, (std::vector<int>{kA, kA}));
        // In the second case the function returned 0, yet the machine is still in A: the none
        // state coming from a function means "stay", not "go to None".
        EXPECT_EQ(sm.CurrentState(), kA);
        EXPECT_EQ(sm.BeforeFrameState(), kA);
    }
}

TEST_F(StateFuncManagerTest, ReturnedStatesAdvanceOneStatePerUpdate) {
    next[kA] = kB;
    next[kB] = kC;
    sm.Change(kA);

    sm.Update();
    EXPECT_EQ(calls, (std::vector<int>{kA}));
    // The machine is already in B although B's function has not run; a returned state takes effect
    // at once but gets its first run in the next Update.
    EXPECT_EQ(sm.CurrentState(), kB);
    EXPECT_EQ(sm.BeforeState(), kA);

    sm.Update();
    EXPECT_EQ(calls, (std::vector<int>{kA, kB}));
    EXPECT_EQ(sm.CurrentState(), kC);
    EXPECT_EQ(sm.BeforeState(), kB);

    sm.Update();
    EXPECT_EQ(calls, (std::vector<int>{kA, kB, kC}));
    EXPECT_EQ(sm.CurrentState(), kC);
    EXPECT_EQ(sm.BeforeState(), kB);  // staying is not a change
}

TEST_F(StateFuncManagerTest, ChangeWithoutImmediatelyWaitsForTheNextUpdate) {
    sm.Change(kA);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(sm.CurrentState(), kA);
    EXPECT_EQ(sm.BeforeState(), kNone);
    sm.Update();
    EXPECT_EQ(calls, (std::vector<int>{kA}));
}

TEST_F(StateFuncManagerTest, ImmediateChangeRunsTheEntryStateInsideTheCall) {
    next[kA] = kB;  // an entry state handing over to its loop state
    sm.Change(kA, true);
    // The immediate run covers one function, not the chain: A ran and chose B, but B waits for the
    // Update below.
    EXPECT_EQ(calls, (std::vector<int>{kA}));
    EXPECT_EQ(sm.CurrentState(), kB);
    EXPECT_EQ(sm.BeforeState(), kA);

    sm.Update();
    EXPECT_EQ(calls, (std::vector<int>{kA, kB}));
}

TEST_F(StateFuncManagerTest, ChangeToAnUnregisteredStateKeepsThePreviousFunctionRunning) {
    // Returning A here would differ from the unregistered state and pull the machine back to A, as
    // the next test shows; kNone keeps it where it is.
    next[kA] = kNone;  // A's function stays wherever the machine is
    sm.Change(kA);
    sm.Update();

    sm.Change(kUnregistered, true);
    EXPECT_EQ(calls, (std::vector<int>{kA}));  // immediately has no effect
    EXPECT_EQ(sm.CurrentState(), kUnregistered);
    EXPECT_EQ(sm.BeforeState(), kA);

    sm.Update();
    sm.Update();
    EXPECT_EQ(calls, (std::vector<int>{kA, kA, kA}));
    EXPECT_EQ(sm.CurrentState(), kUnregistered);
}

TEST_F(StateFuncManagerTest, OldFunctionReturningItsStateLeavesAnUnregisteredState) {
    sm.Change(kA);
    sm.Change(kUnregistered);
    sm.Update();  // A's function runs and returns A, which differs from the current state
    EXPECT_EQ(calls, (std::vector<int>{kA}));
    EXPECT_EQ(sm.CurrentState(), kA);
    EXPECT_EQ(sm.BeforeState(), kUnregistered);
}

TEST_F(StateFuncManagerTest, RegisteredEmptyFunctionMakesTheMachineIdle) {
    sm.Change(kA);
    sm.Update();
    // Unlike an unregistered state, None has an entry in the table. Its empty function replaces
    // A's, so the two updates that follow add no call.
    sm.Change(kNone);
    sm.Update();
    sm.Update();
    EXPECT_EQ(calls, (std::vector<int>{kA}));
    EXPECT_EQ(sm.CurrentState(), kNone);
}

TEST_F(StateFuncManagerTest, BeforeFrameStateDiffersOnlyDuringTheFirstRunAfterAChange) {
    std::vector<std::pair<int, int>> seen;  // (BeforeFrameState, CurrentState) inside A's function
    onRun[kA] = [&] { seen.emplace_back(sm.BeforeFrameState(), sm.CurrentState()); };
    // B never runs, yet the first recorded pair names it: the state before is the one that was
    // left last, not the one whose function ran last.
    sm.Change(kB);
    sm.Change(kA);
    sm.Update();
    sm.Update();
    sm.Update();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(kB, kA));
    EXPECT_EQ(seen[1], std::make_pair(kA, kA));
    EXPECT_EQ(seen[2], std::make_pair(kA, kA));
}

TEST_F(StateFuncManagerTest, FunctionMayChangeItsOwnMachineWhileRunning) {
    // The function keeps using its own captured state after switching the machine away from it.
    std::string label(64, 'x');  // long enough to live outside the callable's small buffer
    std::string seenLabel;
    Manager::FuncList funcs;
    funcs[kNone] = nullptr;
    // The functions are built before the machine they act on, so they reach it through this
    // pointer, which has to be set before the first Change.
    Manager* self = nullptr;
    funcs[kA] = [&self, &seenLabel, label] {
        self->Change(kB, true);
        // By now the nested Change has made another function current. Reading the captured label
        // still works only if the machine keeps the running callable alive until it returns.
        seenLabel = label;
        return kNone;
    };
    funcs[kB] = [] { return kC; };
    Manager machine(kNone, std::move(funcs));
    self = &machine;

    machine.Change(kA);
    machine.Update();
    EXPECT_EQ(seenLabel, label);
    // B ran nested inside A and chose C; A's "stay" then leaves the machine in C.
    EXPECT_EQ(machine.CurrentState(), kC);
}

TEST_F(StateFuncManagerTest, MovedMachineKeepsItsCurrentFunction) {
    next[kA] = kB;
    sm.Change(kA);
    // The pending change moves along with the machine: A was set but not yet run, and its first
    // run happens in the new object. The functions point to the fixture, not to the old machine,
    // so they stay valid.
    Manager moved(std::move(sm));
    moved.Update();
    EXPECT_EQ(calls, (std::vector<int>{kA}));
    EXPECT_EQ(moved.CurrentState(), kB);
}

TEST(StateFuncManagerEnumTest, WorksWithAScopedEnumeration) {
    enum class Phase { None, Init, Loop };
    int loops = 0;
    StateFuncManager<Phase>::FuncList funcs;
    funcs[Phase::None] = nullptr;
    funcs[Phase::Init] = [] { return Phase::Loop; };
    funcs[Phase::Loop] = [&loops] {
        ++loops;
        return Phase::None;
    };
    StateFuncManager<Phase> sm(Phase::None, std::move(funcs));
    // Init runs inside this call and hands over to Loop, whose own function has not run yet, so
    // the two updates below bring the counter to exactly 2.
    sm.Change(Phase::Init, true);
    EXPECT_EQ(sm.CurrentState(), Phase::Loop);
    sm.Update();
    sm.Update();
    EXPECT_EQ(loops, 2);
    EXPECT_EQ(sm.CurrentState(), Phase::Loop);
}

// ---------------------------------------------------------------------------------------------------
// StateManager

using Common::StateManagment::StateManager;

// States A, B, C registered; each records its call and returns the state set in `next` (itself when
// not set).
class StateManagerTest : public ::testing::Test {
protected:
    StateManagerTest() {
        // State 0 is left out on purpose of the table, so a fresh machine has no function for the
        // state it starts in.
        for (int s : {kA, kB, kC})
            sm.AddState(s, Func(s));
    }

    StateManager<int>::StateFunc Func(int s) {
        return [this, s] {
            calls.push_back(s);
            auto it = next.find(s);
            return it == next.end() ? s : it->second;
        };
    }

    std::vector<int> calls;
    std::map<int, int> next;
    StateManager<int> sm;
};

TEST_F(StateManagerTest, DoesNothingUntilSetToADifferentRegisteredState) {
    // The current function is looked up when a state is set, so adding an entry for the state the
    // machine is already in does not start it.
    sm.AddState(0, Func(0));  // the starting state, registered after the start
    sm.Update();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(sm.CurrState(), 0);

    sm.SetCurrState(kA);
    sm.Update();
    EXPECT_EQ(calls, (std::vector<int>{kA}));
}

TEST_F(StateManagerTest, UpdateRunsOneFunctionAndTakesItsResult) {
    next[kA] = kB;
    sm.SetCurrState(kA);
    sm.Update();
    EXPECT_EQ(sm.CurrState(), kB);
    EXPECT_EQ(sm.PrevState(), kA);
    EXPECT_TRUE(sm.IsChangedState());
    sm.Update();
    EXPECT_EQ(calls, (std::vector<int>{kA, kB}));
    EXPECT_EQ(sm.CurrState(), kB);
    EXPECT_FALSE(sm.IsChangedState());
}

TEST_F(StateManagerTest, SameValueTwiceClearsTheChangedFlag) {
    sm.SetCurrState(kA);
    EXPECT_TRUE(sm.IsChangedState());
    EXPECT_EQ(sm.PrevState(), 0);
    // Setting the same state again still records the previous one: the pair goes from (0, 1) to
    // (1, 1), and with equal values the flag is clear.
    sm.SetCurrState(kA);
    EXPECT_FALSE(sm.IsChangedState());
    EXPECT_EQ(sm.PrevState(), kA);
}

TEST_F(StateManagerTest, ImmediateExecutionRunsTheChainUntilAStateSettles) {
    next[kA] = kB;
    next[kB] = kC;
    sm.SetImmediateExecution(true);
    sm.SetCurrState(kA);
    // One Update runs three functions here: A changes to B, B changes to C, and C returns itself,
    // which ends the loop. Without immediate execution this would take three updates.
    sm.Update();
    EXPECT_EQ(calls, (std::vector<int>{kA, kB, kC}));
    EXPECT_EQ(sm.CurrState(), kC);
}

TEST_F(StateManagerTest, ImmediateExecutionStopsAtAnUnregisteredState) {
    next[kA] = kUnregistered;
    sm.SetImmediateExecution(true);
    sm.SetCurrState(kA);
    sm.Update();
    // The second Update shows that A's function is not kept for a state without an entry.
    // StateFuncManager behaves the other way and goes on running the old function.
    sm.Update();
    EXPECT_EQ(calls, (std::vector<int>{kA}));
    EXPECT_EQ(sm.CurrState(), kUnregistered);

    sm.SetCurrState(kB);  // a registered state starts it again
    sm.Update();
    EXPECT_EQ(calls, (std::vector<int>{kA, kB}));
}

TEST_F(StateManagerTest, ImmediateCycleIsCutOffWithAnError) {
    next[kA] = kB;
    next[kB] = kA;
    sm.SetImmediateExecution(true);
    sm.SetCurrState(kA);

    eng::Log::Capture cap;
    sm.Update();  // returns instead of looping forever
    EXPECT_EQ(static_cast<int>(calls.size()), StateManager<int>::MAX_IMMEDIATE_CHANGES);
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 1) << cap.Dump();
    // State 1 is kA. Which of the two states the message names depends on whether the limit is odd
    // or even, so changing the limit may change this text.
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "stopping at state [1]")) << cap.Dump();

    calls.clear();  // the next frame tries again from where it stopped
    sm.Update();
    EXPECT_EQ(static_cast<int>(calls.size()), StateManager<int>::MAX_IMMEDIATE_CHANGES);
}

TEST_F(StateManagerTest, DuplicateRegistrationLogsAndKeepsTheFirstFunction) {
    eng::Log::Capture cap;
    // The rejected function records nothing and returns C, so if it had replaced the first one,
    // the call list would stay empty and the machine would end in C.
    sm.AddState(kA, [] { return kC; });
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 1);
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "既に状態が登録されています. State[1]")) << cap.Dump();

    sm.SetCurrState(kA);
    sm.Update();
    EXPECT_EQ(calls, (std::vector<int>{kA}));
    EXPECT_EQ(sm.CurrState(), kA);
}

TEST(StateManagerKeyTest, DuplicateMessageShowsEnumerationsAsNumbers) {
    // FadeOut has the value 4 although it is the second enumerator, so the message has to show the
    // value and not the position.
    enum class Fade { Idle = 0, FadeOut = 4 };
    StateManager<Fade> sm;
    sm.AddState(Fade::FadeOut, [] { return Fade::Idle; });
    eng::Log::Capture cap;
    sm.AddState(Fade::FadeOut, [] { return Fade::Idle; });
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "既に状態が登録されています. State[4]")) << cap.Dump();
}

TEST_F(StateManagerTest, RegistrationAndRemovalDoNotTouchTheCurrentFunction) {
    sm.SetCurrState(kA);
    sm.RemoveState(kA);
    EXPECT_FALSE(sm.ExistState(kA));
    sm.Update();
    EXPECT_EQ(calls, (std::vector<int>{kA}));  // removed, but still current

    sm.SetCurrState(kUnregistered);
    sm.AddState(kUnregistered, Func(kUnregistered));
    sm.Update();
    EXPECT_EQ(calls, (std::vector<int>{kA}));  // registered after it became current: not yet

    // Setting the unregistered state again directly would not be a change. The detour through B
    // forces a new look-up, which now finds the function; B itself is left before any Update can
    // run it.
    sm.SetCurrState(kB);
    sm.SetCurrState(kUnregistered);
    sm.Update();
    EXPECT_EQ(calls, (std::vector<int>{kA, kUnregistered}));
}

TEST_F(StateManagerTest, ClearStatesForgetsEveryKey) {
    EXPECT_TRUE(sm.ExistState(kB));
    sm.ClearStates();
    for (int s : {kA, kB, kC})
        EXPECT_FALSE(sm.ExistState(s));
    sm.SetCurrState(kB);
    sm.Update();
    EXPECT_TRUE(calls.empty());
}

TEST(StateManagerMapTest, ConstructorTakesAFilledTable) {
    std::vector<int> calls;
    StateManager<int>::StateFuncMap funcs;
    funcs[kA] = [&] {
        calls.push_back(kA);
        return kB;
    };
    funcs[kB] = [&] {
        calls.push_back(kB);
        return kB;
    };
    StateManager<int> sm(funcs);
    EXPECT_TRUE(sm.ExistState(kA));
    sm.SetImmediateExecution(true);
    sm.SetCurrState(kA);
    sm.Update();
    EXPECT_EQ(calls, (std::vector<int>{kA, kB}));
}

TEST(StateManagerMapTest, FunctionMayRemoveItselfWhileRunning) {
    StateManager<int> sm;
    std::string label(64, 'y');
    std::string seenLabel;
    sm.AddState(kA, [&sm, &seenLabel, label] {
        // This empties the table that holds the running function. The captured label is read
        // afterwards, so the machine must run a callable that outlives its table entry.
        sm.ClearStates();
        seenLabel = label;
        // B has no entry, but the returned value still becomes the current state.
        return kB;
    });
    sm.SetCurrState(kA);
    sm.Update();
    EXPECT_EQ(seenLabel, label);
    EXPECT_EQ(sm.CurrState(), kB);
}

// The changed flag is the one overridable operation; the immediate loop must ask the override.
class NeverChanged : public StateManager<int> {
public:
    bool IsChangedState() const override { return false; }
};

TEST(StateManagerOverrideTest, ImmediateLoopAsksTheOverriddenChangedFlag) {
    NeverChanged sm;
    int runs = 0;
    sm.AddState(kA, [&] {
        ++runs;
        return kB;
    });
    sm.AddState(kB, [&] {
        ++runs;
        return kA;
    });
    sm.SetImmediateExecution(true);
    sm.SetCurrState(kA);
    sm.Update();
    // A changes the state to B, but the override reports no change, so the loop ends after one
    // run. With the real flag, A and B would alternate until the limit.
    EXPECT_EQ(runs, 1);
}

}  // namespace
