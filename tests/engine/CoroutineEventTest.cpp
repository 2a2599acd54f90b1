// Frame-stepped routines and multicast events.
#include "engine/core/Event.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

// Each routine writes to `log` as it passes a point, so a test can tell how far it ran and, for
// Outer, in which frame.
class Runner : public eng::Component {
public:
    std::vector<std::string> log;
    // Read through `this` each time the wait in Outer checks its condition, so a test can set it
    // between frames.
    bool ready = false;

    eng::Coroutine Inner() {
        log.push_back("inner start");
        co_await eng::NextFrame{};
        log.push_back("inner end");
    }
    eng::Coroutine Outer() {
        log.push_back("outer start " + std::to_string(eng::Time::frameCount()));
        // Inner runs up to its first wait straight away, and Outer goes on in the same frame in
        // which Inner ends.
        co_await Inner();
        log.push_back("outer after inner " + std::to_string(eng::Time::frameCount()));
        co_await eng::WaitUntil{[this] { return ready; }};
        log.push_back("outer ready " + std::to_string(eng::Time::frameCount()));
    }
    eng::Coroutine Immediate() {
        log.push_back("immediate");
        // The co_return is what makes this function a coroutine, although it never suspends.
        co_return;
    }
    // Has no end of its own, so the number of ticks equals the number of times it was run or
    // resumed.
    eng::Coroutine Forever() {
        for (;;) {
            log.push_back("tick");
            co_await eng::NextFrame{};
        }
    }
};

class CoroutineTest : public test::EngineTest {};

TEST_F(CoroutineTest, NestedRoutinesRunTheirFirstPartInsideTheStartCallAndResumeOncePerFrame) {
    auto* r = eng::GameObject::Create("R")->AddComponent<Runner>();
    Frames(1);  // frame 1
    r->StartCoroutine(r->Outer());
    EXPECT_THAT(r->log, ElementsAre("outer start 1", "inner start"));
    Frames(1);  // frame 2: inner finishes, outer continues in the same frame
    EXPECT_THAT(r->log, ElementsAre("outer start 1", "inner start", "inner end", "outer after inner 2"));
    // Frames 3 to 5 check the condition while it is false, and nothing is logged.
    Frames(3);
    EXPECT_EQ(r->log.size(), 4u) << "waiting for the condition";
    r->ready = true;
    Frames(1);
    EXPECT_EQ(r->log.back(), "outer ready 6");
    // The finished routines no longer count, neither Outer nor the Inner it awaited.
    EXPECT_EQ(world().coroutineCount(), 0u);
}

TEST_F(CoroutineTest, ARoutineThatNeverWaitsFinishesInsideTheStartCall) {
    auto* r = eng::GameObject::Create("R")->AddComponent<Runner>();
    r->StartCoroutine(r->Immediate());
    EXPECT_THAT(r->log, ElementsAre("immediate"));
    EXPECT_EQ(world().coroutineCount(), 0u);
}

TEST_F(CoroutineTest, StopDeactivationAndDestructionEndRoutines) {
    auto* a = eng::GameObject::Create("A")->AddComponent<Runner>();
    auto* b = eng::GameObject::Create("B")->AddComponent<Runner>();
    auto* c = eng::GameObject::Create("C")->AddComponent<Runner>();
    // Each start logs one tick inside the call and the next frame logs a second, which is where
    // the expected size of 2 comes from.
    auto handle = a->StartCoroutine(a->Forever());
    b->StartCoroutine(b->Forever());
    c->StartCoroutine(c->Forever());
    Frames(1);
    a->StopCoroutine(handle);
    b->gameObject()->SetActive(false);
    // This destruction waits for the end of the next frame. After that `c` points to a dead
    // component, so its log is not read; the coroutine count at the end covers it.
    eng::Object::Destroy(c->gameObject());
    Frames(3);
    EXPECT_EQ(a->log.size(), 2u);
    EXPECT_EQ(b->log.size(), 2u);
    b->gameObject()->SetActive(true);
    Frames(2);
    EXPECT_EQ(b->log.size(), 2u) << "reactivation does not bring a stopped routine back";
    EXPECT_EQ(world().coroutineCount(), 0u);
}

// A plain struct, not an engine object, so the event cannot tell when it dies; here the listeners
// are declared after the event and live as long as the test needs them.
struct Listener {
    std::vector<std::string>* log;
    eng::Event<void(int)>* ev;
    std::string name;
    void OnValue(int v) { log->push_back(name + ":" + std::to_string(v)); }
    void OnValueAndLeave(int v) {
        OnValue(v);
        // Takes its own entry out while Invoke is still going through the handlers.
        ev->Remove(this, &Listener::OnValueAndLeave);
    }
};

TEST(Event, MemberSubscriptionsAreUndoneByTheSameObjectAndFunction) {
    std::vector<std::string> log;
    eng::Event<void(int)> ev;
    Listener a{&log, &ev, "a"}, b{&log, &ev, "b"};
    ev.Add(&a, &Listener::OnValue);
    ev.Add(&b, &Listener::OnValue);
    // A lambda has no object and member function to be found by, so the token is what removes it.
    auto token = ev.Add([&](int v) { log.push_back("lambda:" + std::to_string(v)); });
    ev.Invoke(1);
    EXPECT_TRUE(ev.Remove(&a, &Listener::OnValue));
    // The pair was removed just above, so a second Remove finds nothing and returns false.
    EXPECT_FALSE(ev.Remove(&a, &Listener::OnValue));
    EXPECT_TRUE(ev.Remove(token));
    ev.Invoke(2);
    EXPECT_THAT(log, ElementsAre("a:1", "b:1", "lambda:1", "b:2"));
}

TEST(Event, HandlersMayUnsubscribeThemselvesAndOthersWhileRaised) {
    std::vector<std::string> log;
    eng::Event<void(int)> ev;
    Listener a{&log, &ev, "a"}, b{&log, &ev, "b"}, c{&log, &ev, "c"};
    ev.Add(&a, &Listener::OnValueAndLeave);
    ev.Add([&](int) { ev.Remove(&c, &Listener::OnValue); });
    ev.Add(&c, &Listener::OnValue);
    ev.Add([&](int v) {
        if (v == 1) ev.Add(&b, &Listener::OnValue);  // joins from the next raise
    });
    // In raise 1 `a` logs and leaves, the first lambda removes `c` before its turn, and the last
    // one adds `b`, which does not hear this raise. Raise 2 therefore reaches `b` alone among the
    // listeners.
    ev.Invoke(1);
    ev.Invoke(2);
    EXPECT_THAT(log, ElementsAre("a:1", "b:2"));
    // The two lambdas and `b` remain.
    EXPECT_EQ(ev.Count(), 3u);
}

// An engine object that listens: its handlers hold it weakly.
class Hearer : public eng::Component {
public:
    std::vector<std::string>* log = nullptr;
    eng::Event<void(int)>* ev = nullptr;
    eng::Object* victim = nullptr;
    void OnValue(int v) { log->push_back(name() + ":" + std::to_string(v)); }
    // Destroys another listener outright in the middle of a raise.
    void OnValueAndDestroy(int v) {
        OnValue(v);
        // The pointer is cleared before the destruction, so a later raise does not destroy the
        // same object twice.
        if (victim) eng::Object::DestroyImmediate(std::exchange(victim, nullptr));
    }
};

class EventTest : public test::EngineTest {
protected:
    Hearer* Make(const char* name) {
        auto* h = eng::GameObject::Create(name)->AddComponent<Hearer>();
        h->SetName(name);
        h->log = &log;
        h->ev = &ev;
        return h;
    }
    std::vector<std::string> log;
    eng::Event<void(int)> ev;
};

TEST_F(EventTest, ADestroyedSubscriberIsSkippedAndDroppedWithoutItsRemove) {
    Hearer* a = Make("a");
    Hearer* b = Make("b");
    ev.Add(a, &Hearer::OnValue);
    ev.Add(b, &Hearer::OnValue);
    eng::Object::Destroy(a->gameObject());
    ev.Invoke(1);  // destruction is pending until the frame ends: a still hears
    Frames(1);
    // This raise skips the dead subscriber and drops its entry, leaving `b` as the one counted
    // below.
    ev.Invoke(2);
    EXPECT_THAT(log, ElementsAre("a:1", "b:1", "b:2"));
    EXPECT_EQ(ev.Count(), 1u) << "the destroyed subscriber's entry is gone after the raise";
    EXPECT_FALSE(ev.Remove(a, &Hearer::OnValue)) << "a stale address matches nothing";
}

TEST_F(EventTest, RemoveStillUndoesAnEngineObjectsSubscription) {
    Hearer* a = Make("a");
    ev.Add(a, &Hearer::OnValue);
    // Two handlers of one object are separate entries, and Remove must match the function as well
    // as the object. With no victim set this one just logs, so the single "a:1" shows that OnValue
    // was gone.
    ev.Add(a, &Hearer::OnValueAndDestroy);
    EXPECT_TRUE(ev.Remove(a, &Hearer::OnValue));
    EXPECT_FALSE(ev.Remove(a, &Hearer::OnValue));
    ev.Invoke(1);
    EXPECT_TRUE(ev.Remove(a, &Hearer::OnValueAndDestroy));
    ev.Invoke(2);
    EXPECT_THAT(log, ElementsAre("a:1"));
    EXPECT_TRUE(ev.empty());
}

TEST_F(EventTest, ASubscriberDestroyedDuringARaiseIsNotCalledInThatRaise) {
    Hearer* a = Make("a");
    Hearer* b = Make("b");
    Hearer* c = Make("c");
    a->victim = b;
    ev.Add(a, &Hearer::OnValueAndDestroy);
    ev.Add([&](int v) {
        if (v == 1) ev.Add(c, &Hearer::OnValue);  // joins from the next raise
    });
    // Subscribed after `a`, so `b` is destroyed before its turn comes in the first raise.
    ev.Add(b, &Hearer::OnValue);
    ev.Invoke(1);
    eng::Object::DestroyImmediate(c);  // destroyed before it ever heard anything
    ev.Invoke(2);
    EXPECT_THAT(log, ElementsAre("a:1", "a:2"));
    // What is left is the handler of `a` and the lambda; the entries of `b` and `c` were dropped.
    EXPECT_EQ(ev.Count(), 2u);
}

}  // namespace
