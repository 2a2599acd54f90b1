// The outside-SDK stand-ins: readiness and completions reported later through callbacks on the main
// thread, per-engine state, and the event log (events.jsonl) with one JSON object per line.
#include "engine/sdk/AnalyticsService.h"
#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/PublisherSdk.h"
#include "engine/sdk/SdkStandIns.h"
#include "engine/sdk/SocialSdk.h"
#include "engine/serialize/Reflect.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using eng::sdk::AnalyticsService;
using eng::sdk::PublisherSdk;
using eng::sdk::SdkStandIns;
using eng::sdk::SocialSdk;

namespace {

class SdkStandInTest : public test::EngineTest {
protected:
    // The log's lines parsed, in order.
    std::vector<nlohmann::ordered_json> Events() const {
        // ordered_json keeps the keys in the order they were written, which the key order test
        // relies on; plain nlohmann::json would sort them.
        std::vector<nlohmann::ordered_json> out;
        for (const std::string& line : SdkStandIns::Get().eventLog().lines())
            out.push_back(nlohmann::ordered_json::parse(line));
        return out;
    }
    // The events of one SDK as "event" names.
    std::vector<std::string> Names(const std::string& sdk) const {
        std::vector<std::string> out;
        // Events builds a fresh list for this call, and the range loop keeps that temporary alive
        // until it ends.
        for (auto& e : Events())
            if (e["sdk"] == sdk) out.push_back(e["event"].get<std::string>());
        return out;
    }
    std::string LogPath() const { return engine->persistentDataPath + "/events.jsonl"; }
};

// Frames run by the fixture start at 1; Initialize here runs at frame 0 (as in the first scene's load).
TEST_F(SdkStandInTest, PublisherReportsReadyThroughItsListenerAfterTheConfiguredFrames) {
    struct Case {
        int delay;
        int readyFrame;  // the frame during which the listener runs
    };
    // A delay of 3 is heard in frame 3 and a delay of 1 in frame 1. A delay of 0 is also heard in
    // frame 1, because the listener must not run inside Initialize, which happens at frame 0.
    for (Case c : {Case{3, 3}, Case{1, 1}, Case{0, 1}, Case{5, 5}}) {
        SCOPED_TRACE(c.delay);
        // Each case gets a new engine, so the readiness, delay and listeners of the case before
        // are gone.
        Boot(test::HeadlessConfig());
        // The case that equals the default runs without the setter, so the default itself is
        // tested too.
        if (c.delay != PublisherSdk::DEFAULT_READY_DELAY_FRAMES) PublisherSdk::SetReadyDelayFrames(c.delay);
        std::vector<int> calledAt;
        std::thread::id caller;
        PublisherSdk::AddReadyListener([&] {
            calledAt.push_back(eng::Time::frameCount());
            caller = std::this_thread::get_id();
        });
        PublisherSdk::Initialize();
        EXPECT_TRUE(PublisherSdk::IsInitialized());
        EXPECT_FALSE(PublisherSdk::IsReady()) << "never inside Initialize";
        EXPECT_TRUE(calledAt.empty());
        // Three frames more than needed, so that a second call of the listener would show up in
        // calledAt.
        Frames(c.readyFrame + 3);
        EXPECT_EQ(calledAt, std::vector<int>{c.readyFrame}) << "once, at the configured frame";
        EXPECT_EQ(caller, std::this_thread::get_id()) << "on the main thread";
        EXPECT_TRUE(PublisherSdk::IsReady());
    }
}

TEST_F(SdkStandInTest, PublisherListenersAddedLateOrTwiceAndRepeatedInitialisation) {
    int early = 0, late = 0;
    PublisherSdk::AddReadyListener([&] { ++early; });
    PublisherSdk::Initialize();
    PublisherSdk::Initialize();  // recorded, changes nothing
    Frames(3);
    EXPECT_EQ(early, 1);
    // The publisher is already ready here, so its one announcement has passed. The late listener
    // gets a call of its own on the next frame, and the early one is not called again.
    PublisherSdk::AddReadyListener([&] { ++late; });
    EXPECT_EQ(late, 0) << "a listener added when ready hears it on the next frame, not inside the call";
    Frames(1);
    EXPECT_EQ(late, 1);
    Frames(5);
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 1);
    EXPECT_EQ(Names("publisher"), (std::vector<std::string>{"initialize", "initialize", "ready"}));
    // The second Initialize still leaves a line, marked as a repeat, but there is a single "ready"
    // after the two calls.
    EXPECT_EQ(Events()[1]["repeat"], true);
}

TEST_F(SdkStandInTest, APublisherSetNeverToBeReadyStaysUnready) {
    // A negative delay means the publisher does not become ready; 100 frames pass to show that it
    // is not merely late.
    PublisherSdk::SetReadyDelayFrames(-1);
    bool called = false;
    PublisherSdk::AddReadyListener([&] { called = true; });
    PublisherSdk::Initialize();
    Frames(100);
    EXPECT_FALSE(called);
    EXPECT_FALSE(PublisherSdk::IsReady());
}

TEST_F(SdkStandInTest, EveryEventIsOneJsonLineWithTimeFrameSdkAndEventFirst) {
    PublisherSdk::Initialize();
    // Readiness comes in frame 3 with the default delay, so "ready" becomes the second line, and
    // the events made before the next frame carry frame 3 as well.
    Frames(3);
    int completed = 0;
    PublisherSdk::LevelStarted(3);
    PublisherSdk::LevelCompleted(3, [&] { ++completed; });
    PublisherSdk::LevelFailed(4);
    // The quotes in the message have to be escaped in the log, otherwise the line would not parse
    // back into the same text.
    AnalyticsService::NewErrorEvent(AnalyticsService::Severity::Warning, "road \"7\" missing");
    EXPECT_EQ(completed, 0);
    Frames(1);
    EXPECT_EQ(completed, 1) << "the completion action runs on the next frame";

    // The file holds exactly the lines, each a flat object with its keys in this order.
    std::ifstream in(LogPath());
    std::vector<std::string> fileLines;
    for (std::string line; std::getline(in, line);)
        fileLines.push_back(line);
    // The file is read while the engine is still running, so each line must have reached it when
    // the event was recorded, not at shutdown.
    EXPECT_EQ(fileLines, SdkStandIns::Get().eventLog().lines());
    // The six lines are initialize, ready, level_started, level_completed, level_failed and the
    // analytics error. Running the completion action adds no line.
    ASSERT_EQ(fileLines.size(), 6u);

    auto events = Events();
    for (auto& e : events) {
        std::vector<std::string> keys;
        for (auto it = e.begin(); it != e.end(); ++it)
            keys.push_back(it.key());
        ASSERT_GE(keys.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 4),
                  (std::vector<std::string>{"t", "frame", "sdk", "event"}));
        EXPECT_TRUE(e["t"].is_number());
        EXPECT_TRUE(e["frame"].is_number_integer());
    }
    EXPECT_EQ(events[0].dump(), R"({"t":0.0,"frame":0,"sdk":"publisher","event":"initialize"})");
    // Three frames make 0.05 seconds, a sixtieth of a second each, so time and frame in the log
    // agree.
    EXPECT_EQ(events[1].dump(), R"({"t":0.05,"frame":3,"sdk":"publisher","event":"ready"})");
    EXPECT_EQ(events[2].dump(),
              R"({"t":0.05,"frame":3,"sdk":"publisher","event":"level_started","level":3})");
    EXPECT_EQ(events[3]["event"], "level_completed");
    EXPECT_EQ(events[4]["event"], "level_failed");
    EXPECT_EQ(events[4]["level"], 4);
    EXPECT_EQ(events[5]["sdk"], "analytics");
    EXPECT_EQ(events[5]["severity"], "warning");
    EXPECT_EQ(events[5]["message"], "road \"7\" missing");
}

TEST_F(SdkStandInTest, LevelEventsBeforeReadyAreMarked) {
    // Initialize was not called, yet the event is recorded, with "ready" set to false. Once the
    // publisher is ready the key is left out, as the level_started line in the test above shows.
    PublisherSdk::LevelStarted(1);
    EXPECT_EQ(Events().back()["ready"], false);
}

TEST_F(SdkStandInTest, SeverityAndConsentNames) {
    using S = AnalyticsService::Severity;
    struct Case {
        S severity;
        const char* name;
    };
    // The last case casts a number without a name into the enum; it must give "undefined", so a
    // name can be printed for it too.
    for (Case c : {Case{S::Undefined, "undefined"}, Case{S::Debug, "debug"}, Case{S::Info, "info"},
                   Case{S::Warning, "warning"}, Case{S::Error, "error"}, Case{S::Critical, "critical"},
                   Case{static_cast<S>(9), "undefined"}})
        EXPECT_STREQ(AnalyticsService::SeverityName(c.severity), c.name);
    EXPECT_STREQ(AnalyticsService::ConsentName(AnalyticsService::TrackingConsent::NotDetermined),
                 "not_determined");
}

TEST_F(SdkStandInTest, SocialSdkCompletesLaterAndCanFail) {
    int completions = 0;
    std::vector<bool> shown;
    // The first callback reports that initialising has ended, the second is told when the game is
    // hidden or shown again. Neither may run inside Init.
    SocialSdk::Init([&] { ++completions; }, [&](bool isGameShown) { shown.push_back(isGameShown); });
    EXPECT_FALSE(SocialSdk::IsInitialized());
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(SocialSdk::IsInitialized());
    SocialSdk::ActivateApp();
    SocialSdk::SimulateGameShown(false);
    SocialSdk::SimulateGameShown(true);
    // The simulated changes reach the callback at once, without a frame in between. Both are
    // logged as "hide", whichever value they carry.
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
    EXPECT_EQ(Names("social"),
              (std::vector<std::string>{"initialize", "init_complete", "activate_app", "hide", "hide"}));
    EXPECT_EQ(Events()[1]["initialized"], true);

    // The new engine starts with fresh SDK state, so the two settings must come after the boot to
    // count, and before Init to affect it.
    Boot(test::HeadlessConfig());
    SocialSdk::SetInitSucceeds(false);
    SocialSdk::SetInitDelayFrames(2);
    bool done = false;
    SocialSdk::Init([&] { done = true; }, nullptr);
    Frames(1);
    EXPECT_FALSE(done);
    Frames(1);
    // The completion callback also runs when initialising failed. It says that the attempt is
    // over, and IsInitialized says how it went.
    EXPECT_TRUE(done);
    EXPECT_FALSE(SocialSdk::IsInitialized());
    EXPECT_EQ(Events().back()["initialized"], false);
    SocialSdk::SimulateGameShown(true);  // no hide callback given: harmless
}

// A component that hears the consent answer.
struct ConsentProbe : eng::Component, eng::sdk::ITrackingConsentListener {
    MR_TYPE(ConsentProbe, eng::Component)
    std::vector<std::string> heard;
    // One of these four is called per answer. Each leaves its own word, so the list shows which
    // one ran and how often.
    void GameAnalyticsATTListenerNotDetermined() override { heard.push_back("not_determined"); }
    void GameAnalyticsATTListenerRestricted() override { heard.push_back("restricted"); }
    void GameAnalyticsATTListenerDenied() override { heard.push_back("denied"); }
    void GameAnalyticsATTListenerAuthorized() override { heard.push_back("authorized"); }
};

TEST_F(SdkStandInTest, AnalyticsInitialisesAndAnswersConsentToLiveListenersOnly) {
    AnalyticsService::Initialize();
    AnalyticsService::Initialize();
    EXPECT_TRUE(AnalyticsService::IsInitialized());
    // The count is of calls, not of changes of state: the second call finds the service
    // initialised and is still counted.
    EXPECT_EQ(AnalyticsService::InitializeCount(), 2);

    auto* probe = eng::GameObject::Create("Consent")->AddComponent<ConsentProbe>();
    // The answer is set before the request. The request itself calls nothing; the listener hears
    // the answer one frame later.
    AnalyticsService::SetTrackingConsentAnswer(AnalyticsService::TrackingConsent::Denied);
    AnalyticsService::RequestTrackingAuthorization(probe);
    EXPECT_TRUE(probe->heard.empty());
    Frames(1);
    EXPECT_EQ(probe->heard, std::vector<std::string>{"denied"});

    AnalyticsService::RequestTrackingAuthorization(probe);
    // The listener is destroyed between request and answer. The service has to notice this, since
    // calling through the old pointer would reach a dead object.
    world().DestroyImmediate(probe->gameObject());
    Frames(1);  // the answer finds its listener gone and is dropped
    EXPECT_EQ(Events().back()["status"], "denied");
}

TEST_F(SdkStandInTest, AttributionObjectRecordsItsStartOnce) {
    // Nothing calls the SDK here: the component records its start by itself, and further frames
    // must not add a second line.
    eng::GameObject::Create("AppsFlyerObject")->AddComponent<eng::sdk::AttributionSdk>();
    Frames(3);
    EXPECT_EQ(Names("attribution"), std::vector<std::string>{"initialize"});
}

TEST_F(SdkStandInTest, StateBelongsToOneEngine) {
    PublisherSdk::Initialize();
    SocialSdk::Init(nullptr, nullptr);
    Frames(3);
    ASSERT_TRUE(PublisherSdk::IsReady());
    // The publisher was ready before this boot and the social SDK had been started, so each value
    // below would differ if anything were carried over.
    Boot(test::HeadlessConfig());
    EXPECT_FALSE(PublisherSdk::IsInitialized());
    EXPECT_FALSE(PublisherSdk::IsReady());
    EXPECT_FALSE(SocialSdk::IsInitialized());
    EXPECT_EQ(PublisherSdk::ReadyDelayFrames(), PublisherSdk::DEFAULT_READY_DELAY_FRAMES);
    EXPECT_TRUE(SdkStandIns::Get().eventLog().lines().empty());
}

TEST_F(SdkStandInTest, AnUnwritableLogWarnsOnceAndKeepsTheLinesInMemory) {
    const std::string blocker = engine->persistentDataPath + "/not-a-folder";
    // A plain file stands where the log's folder should be. This blocks opening the log whatever
    // rights the user running the tests has, which a write-protected folder would not.
    std::ofstream(blocker) << "x";
    engine->persistentDataPath = blocker;  // the log goes to "<file>/events.jsonl": cannot be opened
    eng::Log::Capture cap;
    PublisherSdk::Initialize();
    AnalyticsService::Initialize();
    // Two events are recorded but one warning is given, so the failure is remembered and not
    // reported again for each line.
    EXPECT_EQ(cap.Count(eng::LogLevel::Warning), 1) << cap.Dump();
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, "events.jsonl")) << cap.Dump();
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 0);
    EXPECT_EQ(SdkStandIns::Get().eventLog().lines().size(), 2u);
}

MR_DEFINE_TYPE(ConsentProbe)

}  // namespace
