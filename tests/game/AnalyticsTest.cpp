// The game's side of the outside SDKs: waiting for the publisher SDK, the event facade and its error
// messages, the severity mapping, and the social-network and analytics initialisers.
#include "engine/core/Time.h"
#include "engine/sdk/AnalyticsService.h"
#include "engine/sdk/PublisherSdk.h"
#include "engine/sdk/SdkStandIns.h"
#include "engine/sdk/SocialSdk.h"
#include "src/analytics/EventSender.h"
#include "src/analytics/ExternalIntegrationManager.h"
#include "src/analytics/FacebookSdkInitialize.h"
#include "src/analytics/GameAnalyticsInitialize.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

using Analytics::ErrorSeverity;
using Analytics::EventSender;
using eng::sdk::SdkStandIns;

namespace {

class AnalyticsTest : public test::EngineTest {
protected:
    // Creating the component is enough to start the publisher: the tests find it initialised
    // straight after this call, before any frame has run. Anything that has to influence the start
    // must therefore be set before calling it.
    ExternalIntegrationManager* NewManager(const std::string& name = "ExternalIntegrationManager") {
        return eng::GameObject::Create(name)->AddComponent<ExternalIntegrationManager>();
    }
    // Parses the whole log anew on each call and keeps the entries of one SDK in logging order.
    // The result is a snapshot, so call it again after further sends. A line that is not valid
    // JSON makes parse throw and fails the test.
    std::vector<nlohmann::json> Events(const std::string& sdk) const {
        std::vector<nlohmann::json> out;
        for (const std::string& line : SdkStandIns::Get().eventLog().lines()) {
            auto e = nlohmann::json::parse(line);
            if (e["sdk"] == sdk) out.push_back(e);
        }
        return out;
    }
    std::vector<std::string> Names(const std::string& sdk) const {
        std::vector<std::string> out;
        for (auto& e : Events(sdk))
            out.push_back(e["event"].get<std::string>());
        return out;
    }
};

TEST_F(AnalyticsTest, EventsBeforeThePublisherIsReadyAreDroppedWithTheirMessage) {
    // Set before the manager exists, because creating the manager already starts the publisher.
    // With -1 no ready report arrives during the 30 frames run below.
    eng::sdk::PublisherSdk::SetReadyDelayFrames(-1);
    NewManager();
    EXPECT_FALSE(ExternalIntegrationManager::IsReadyVelmar());
    EventSender& events = EventSender::Instance();
    EXPECT_FALSE(events.IsReady());

    // The call is wrapped in a function so that it runs inside the loop, under a log capture of
    // its own, and not while the table is being built.
    struct Case {
        std::function<bool()> send;
        const char* message;
    };
    // The texts mirror the sender's own messages, including the name of the method that refused,
    // so a change of wording has to be made in both places.
    const Case cases[] = {
        {[&] { return events.SendLevelStart(1); }, "Faild to SendLevelStart(), Not ready to send an event."},
        {[&] { return events.SendLevelFail(1); }, "Faild to SendLevelFail(), Not ready to send an event."},
        {[&] { return events.SendLevelComplete(1, 0, true); },
         "Faild to SendLevelComplete(), Not ready to send an event."},
        {[&] { return events.SendErrorEvent(ErrorSeverity::Error, "x"); },
         "Faild to SendErrorEvent(), Not ready to send an event."},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the count at exactly one error per refused call. One
        // capture around the loop would add them up.
        eng::Log::Capture cap;
        EXPECT_FALSE(c.send());
        EXPECT_EQ(cap.Count(eng::LogLevel::Error), 1) << cap.Dump();
        EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, c.message)) << cap.Dump();
    }
    // Gives an event that was merely held back the time to come out. The publisher log still has
    // only its initialize entry afterwards, so refused events are dropped, not queued.
    Frames(30);
    EXPECT_EQ(Names("publisher"), std::vector<std::string>{"initialize"}) << "nothing reached the SDK";
    EXPECT_TRUE(Events("analytics").empty());
}

TEST_F(AnalyticsTest, TheManagerStartsThePublisherAndTheFacadeSendsOnceItIsReady) {
    NewManager();
    EXPECT_TRUE(eng::sdk::PublisherSdk::IsInitialized());
    EventSender& events = EventSender::Instance();
    // With the default delay the ready report comes in the third frame. Two frames stop just short
    // of it, and the single frame further down crosses the line.
    Frames(2);
    EXPECT_FALSE(ExternalIntegrationManager::IsReadyVelmar());
    {
        // This send is refused and logs an error. The block ends its capture before the later one
        // opens, which has to count no errors at all.
        eng::Log::Capture cap;
        EXPECT_FALSE(events.SendLevelStart(3));
    }
    Frames(1);
    ASSERT_TRUE(ExternalIntegrationManager::IsReadyVelmar()) << "the ready listener ran";
    EXPECT_TRUE(events.IsReady());

    eng::Log::Capture cap;
    EXPECT_TRUE(events.SendLevelStart(3));
    EXPECT_TRUE(events.SendLevelComplete(3, 120, true));
    EXPECT_TRUE(events.SendLevelFail(4));
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 0) << cap.Dump();
    auto published = Events("publisher");
    // Five entries are initialize, ready and the three accepted sends, so the sends start at index
    // 2. The refused SendLevelStart(3) from before readiness is not among them.
    ASSERT_EQ(published.size(), 5u);
    EXPECT_EQ(published[2]["event"], "level_started");
    EXPECT_EQ(published[2]["level"], 3);
    EXPECT_EQ(published[3]["event"], "level_completed");
    EXPECT_EQ(published[3]["level"], 3);
    EXPECT_FALSE(published[3].contains("score")) << "score and flag are not passed on";
    EXPECT_FALSE(published[3].contains("levelName"));
    EXPECT_EQ(published[4]["event"], "level_failed");
    EXPECT_EQ(published[4]["level"], 4);
}

TEST_F(AnalyticsTest, ErrorSeveritiesMapByNumberAndUnknownOnesAreUndefined) {
    NewManager();
    Frames(3);
    ASSERT_TRUE(EventSender::Instance().IsReady());
    struct Case {
        int severity;
        const char* expected;
    };
    // Besides the values 0 to 5, the table tries one number above them and one below zero. Both
    // end up with the same text as 0, so an unexpected number still produces an event and the send
    // still returns true.
    const Case cases[] = {{0, "undefined"}, {1, "debug"},    {2, "info"},      {3, "warning"},
                          {4, "error"},     {5, "critical"}, {7, "undefined"}, {-1, "undefined"}};
    for (const Case& c : cases) {
        EXPECT_TRUE(EventSender::Instance().SendErrorEvent(static_cast<ErrorSeverity>(c.severity), "boom"));
        // The log grows at its end, so the last analytics entry belongs to the send just made.
        // Error events are looked up under the analytics SDK, while the level events above are
        // found under the publisher.
        auto e = Events("analytics").back();
        EXPECT_EQ(e["event"], "error_event");
        EXPECT_EQ(e["severity"], c.expected) << "severity " << c.severity;
        EXPECT_EQ(e["message"], "boom");
    }
}

TEST_F(AnalyticsTest, ASecondManagerDestroysItselfLogsTwiceAndStartsNothing) {
    ExternalIntegrationManager* first = NewManager("First");
    Frames(1);
    eng::Log::Capture cap;
    ExternalIntegrationManager* second = NewManager("Second");
    int destLines = 0;
    // Counts exact matches by hand because the test needs the number of these lines, not just
    // their presence. The text ends in the object's name, which is why the two managers are named
    // differently.
    for (auto& e : cap.Entries())
        if (e.level == eng::LogLevel::Info && e.text == "dest Second") ++destLines;
    EXPECT_EQ(destLines, 2) << cap.Dump();
    // The duplicate is only marked for destruction at this point, so a reference to it can still
    // be taken. The reference turns false once the object is gone, whereas the plain pointer could
    // not be asked.
    eng::Ref<ExternalIntegrationManager> secondRef(second);
    Frames(1);
    EXPECT_FALSE(secondRef) << "its object went at the end of the frame";
    EXPECT_EQ(ExternalIntegrationManager::Instance(), first);
    // This makes four frames in all, one more than the publisher needs for its report.
    Frames(2);
    EXPECT_TRUE(ExternalIntegrationManager::IsReadyVelmar()) << "the duplicate did not reset the flag";
    // A single initialize entry shows that the duplicate did not start the publisher a second
    // time.
    EXPECT_EQ(Names("publisher"), (std::vector<std::string>{"initialize", "ready"}));
}

TEST_F(AnalyticsTest, ReadinessCountsEvenWhenTheManagerWentBeforeTheReport) {
    ExternalIntegrationManager* m = NewManager();
    // Removes the manager in the frame that created it, before the publisher has reported.
    // Readiness is asked through a static call, so it can still be read with no manager left.
    world().DestroyImmediate(m->gameObject());
    Frames(3);
    EXPECT_TRUE(ExternalIntegrationManager::IsReadyVelmar());
}

// ---------------------------------------------------------------------------------------------------
// Social-network SDK

class FacebookSdkInitializeTest : public AnalyticsTest {
protected:
    // Calls _Boot by hand, so the initialisation request is in the log as soon as this returns and
    // the tests can look at the state before the first frame.
    FacebookSdkInitialize* StartSdk() {
        auto* f = eng::GameObject::Create("FacebookSdk")->AddComponent<FacebookSdkInitialize>();
        f->_Boot();
        return f;
    }
};

TEST_F(FacebookSdkInitializeTest, InitialisesThenActivatesTheAppAndSurvivesSceneLoads) {
    FacebookSdkInitialize* f = StartSdk();
    EXPECT_EQ(f->gameObject()->scene(), world().persistentScene());
    // Only the request is logged so far. The completion comes with the next frame, and the
    // activation follows it.
    EXPECT_EQ(Names("social"), std::vector<std::string>{"initialize"});
    Frames(1);
    EXPECT_TRUE(eng::sdk::SocialSdk::IsInitialized());
    EXPECT_EQ(Names("social"), (std::vector<std::string>{"initialize", "init_complete", "activate_app"}));
}

TEST_F(FacebookSdkInitializeTest, AnInitialisedSdkIsOnlyToldOfTheActivation) {
    StartSdk();
    Frames(1);
    // A second component finds the SDK initialised. It adds its activation at once, with no new
    // initialize entry and no frame in between.
    StartSdk();
    EXPECT_EQ(Names("social"),
              (std::vector<std::string>{"initialize", "init_complete", "activate_app", "activate_app"}));
}

TEST_F(FacebookSdkInitializeTest, AFailedInitialisationIsOnlyLogged) {
    eng::sdk::SocialSdk::SetInitSucceeds(false);
    eng::Log::Capture cap;
    StartSdk();
    Frames(1);
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Info, "Failed to Initialize the Facebook SDK")) << cap.Dump();
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 0);
    // The SDK logs init_complete for a failed start too, so the missing activate_app is what tells
    // the two outcomes apart.
    EXPECT_EQ(Names("social"), (std::vector<std::string>{"initialize", "init_complete"}));
}

TEST_F(FacebookSdkInitializeTest, TheGamePausesWhileTheSdkCoversIt) {
    StartSdk();
    Frames(1);
    eng::sdk::SocialSdk::SimulateGameShown(false);
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    eng::sdk::SocialSdk::SimulateGameShown(true);
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
}

TEST_F(FacebookSdkInitializeTest, CallbacksForAGoneComponentAreSkipped) {
    FacebookSdkInitialize* f = StartSdk();
    // The component goes while its initialisation is still pending, so both the completion and the
    // later hide report arrive after its end.
    world().DestroyImmediate(f->gameObject());
    Frames(1);
    eng::sdk::SocialSdk::SimulateGameShown(false);
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    // The SDK side still logs completion and hiding. The skipped callbacks show in the missing
    // activate_app and in the time scale staying at 1.
    EXPECT_EQ(Names("social"), (std::vector<std::string>{"initialize", "init_complete", "hide"}));
}

// ---------------------------------------------------------------------------------------------------
// Analytics service

TEST_F(AnalyticsTest, TheAnalyticsInitialiserStartsTheServiceAtStartAndOnEveryConsentAnswer) {
    auto* ga = eng::GameObject::Create("GameAnalytics")->AddComponent<GameAnalyticsInitialize>();
    ga->_Start();
    EXPECT_TRUE(eng::sdk::AnalyticsService::IsInitialized());
    ga->GameAnalyticsATTListenerNotDetermined();
    ga->GameAnalyticsATTListenerRestricted();
    ga->GameAnalyticsATTListenerDenied();
    ga->GameAnalyticsATTListenerAuthorized();
    // One start plus four consent answers make 5. The service is initialised again for each
    // answer, even though it was already running.
    EXPECT_EQ(eng::sdk::AnalyticsService::InitializeCount(), 5);

    eng::sdk::AnalyticsService::SetTrackingConsentAnswer(
        eng::sdk::AnalyticsService::TrackingConsent::Authorized);
    // Takes the route through the service instead of calling a listener method directly. The one
    // answer, delivered within a frame, raises the count from 5 to 6.
    eng::sdk::AnalyticsService::RequestTrackingAuthorization(ga);
    Frames(1);
    EXPECT_EQ(eng::sdk::AnalyticsService::InitializeCount(), 6)
        << "the service's answer reaches the listener";
}

}  // namespace
