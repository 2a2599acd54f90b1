// Camera management: the registry of virtual cameras by mode, mode switches and their blends around the
// brain's first cut, and the shake and swing extensions.
#include "engine/camera/BasicMultiChannelPerlin.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/render/Camera.h"
#include "engine/serialize/Reflect.h"
#include "src/camera/CameraList.h"
#include "src/camera/CameraManager.h"
#include "src/camera/CameraShake.h"
#include "src/camera/CameraSwingX.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace {

using CamManager::CameraData;
using CamManager::CameraList;
using CamManager::CameraManager;
using CamManager::CameraMode;
using eng::CameraBlendDefinition;
using Style = eng::CameraBlendDefinition::Style;
using eng::Json;
using eng::VirtualCamera;

// Sets reflected fields of an object from JSON; {"ref": i} stands for refs[i].
void SetFields(eng::Object* obj, const Json& fields, const std::vector<eng::Object*>& refs = {}) {
    // Read problems collect in ctx.errors instead of stopping the walk, so a single run reports
    // the trouble of every field it reads.
    eng::ReadContext ctx;
    ctx.file = "test";
    // The id is a plain index into refs. With refs {brain, run}, {"ref": 1} gives run; a negative
    // index or one past the end gives null.
    ctx.resolveRef = [&](int64_t id) -> eng::Object* {
        return id >= 0 && id < static_cast<int64_t>(refs.size()) ? refs[static_cast<size_t>(id)] : nullptr;
    };
    // The walk goes over the fields of the object's runtime type, not over the JSON keys. A field
    // without a key keeps its default, and a key that matches no field is passed over silently, so
    // names here must be spelt exactly as reflected.
    const eng::TypeInfo& type = obj->GetType();
    type.ForEachField(type.FromObject(obj), [&](const eng::FieldInfo& f, void* self) {
        if (auto it = fields.find(f.name); it != fields.end()) {
            // Push and Pop must stay paired around the read, or this field's name would still be
            // on the context while the next one is read.
            ctx.Push(f.name);
            f.read(self, *it, ctx);
            ctx.Pop();
        }
    });
    // ADD_FAILURE is not fatal: each error is recorded and the calling test carries on.
    for (const std::string& e : ctx.errors)
        ADD_FAILURE() << e;
}

// Builds a component on a new object whose fields are set before it comes to life.
template <class T>
T* Make(const char* name, const Json& fields, const std::vector<eng::Object*>& refs = {}) {
    // The order matters. The object is inactive while the component is added and filled, so the
    // component wakes in SetActive(true) and finds fields such as m_DefaultMode already in place.
    // Adding it to an active object would wake it with defaults.
    auto* go = eng::GameObject::Create(name);
    go->SetActive(false);
    T* c = go->AddComponent<T>();
    SetFields(c, fields, refs);
    go->SetActive(true);
    return c;
}

// Gives each test one output camera with its brain and three virtual cameras. No manager is made
// here, because tests differ in the default mode and registry it must wake with; they call
// Manager() for that.
class CameraManagerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* go = eng::GameObject::Create("Main Camera");
        camera = go->AddComponent<eng::Camera>();
        brain = go->AddComponent<eng::CameraBrain>();
        // Set before any manager exists, so this is the blend a manager finds and remembers. The
        // tests look for EaseInOut over 1.5 s when they check that it came back.
        brain->SetDefaultBlend({Style::EaseInOut, 1.5f});
        brain->CameraCutEvent.Add([this](eng::CameraBrain*) { ++cuts; });
        run = Cam("RunCamera", 0);
        fight = Cam("FightCamera", 5);
        goal = Cam("GoalCamera", 10);
    }
    // The differing x positions keep the cameras apart, and the equal priority 0 means that none
    // outranks another until a manager or a test changes it.
    VirtualCamera* Cam(const char* name, float x) {
        auto* go = eng::GameObject::Create(name);
        go->transform()->SetPosition({x, 0, 0});
        auto* v = go->AddComponent<VirtualCamera>();
        v->SetPriority(0);
        return v;
    }
    // A manager wired to the brain, with the given default mode and editor-set registry (mode, camera).
    CameraManager* Manager(CameraMode defaultMode,
                           const std::vector<std::pair<CameraMode, VirtualCamera*>>& list = {}) {
        // The brain takes index 0, which m_Camera below relies on; the cameras follow from index
        // 1.
        std::vector<eng::Object*> refs{brain};
        Json entries = Json::array();
        for (const auto& [mode, vcam] : list) {
            // The camera is pushed before its index is taken, so size() - 1 points at it. For the
            // list {run, goal}, run becomes ref 1 and goal ref 2.
            refs.push_back(vcam);
            entries.push_back({{"m_Mode", static_cast<int>(mode)}, {"m_VCam", {{"ref", refs.size() - 1}}}});
        }
        // Make activates the manager before returning, so a default mode found in the list has
        // already been selected when the caller gets the pointer.
        return Make<CameraManager>("CameraManager",
                                   {{"m_DefaultMode", static_cast<int>(defaultMode)},
                                    {"m_Camera", {{"ref", 0}}},
                                    {"m_CameraDataList", entries}},
                                   refs);
    }
    // gtest builds a new fixture object for each test, so the pointers are filled again in SetUp
    // and the cut count starts at 0.
    eng::Camera* camera = nullptr;
    eng::CameraBrain* brain = nullptr;
    VirtualCamera *run = nullptr, *fight = nullptr, *goal = nullptr;
    int cuts = 0;
};

// Follows the blend through the manager's start: the brain's own blend is remembered, a
// zero-length cut stands in its place, and the first cut event puts the remembered one back.
TEST_F(CameraManagerTest, CreationCutsToTheFirstViewAndTheFirstCutRestoresTheBlend) {
    CameraManager* m = Manager(CameraMode::Run);  // the default mode is not registered yet
    EXPECT_EQ(brain->defaultBlend(), CameraBlendDefinition(Style::Cut, 0.0f));
    EXPECT_EQ(m->CurrentVirtualCamera(), nullptr);
    EXPECT_EQ(m->OutputCamera(), camera);
    // No camera holds the mode yet, so even an unforced registration is accepted.
    EXPECT_TRUE(m->TryAddVCam(CameraMode::Run, run, false));
    EXPECT_EQ(brain->defaultBlend(), CameraBlendDefinition(Style::Cut, 0.0f))
        << "registering is not a switch";

    engine->Step();  // the brain takes its first camera: a cut
    EXPECT_EQ(cuts, 1);
    EXPECT_EQ(brain->defaultBlend(), CameraBlendDefinition(Style::EaseInOut, 1.5f));

    // A value other than the remembered one. A manager still reacting to cuts would put EaseInOut
    // over 1.5 s back at the second cut, and the last check would show it.
    brain->SetDefaultBlend({Style::Linear, 3.0f});
    // With all three cameras off, the brain has nothing to show after the Step. Turning run on
    // again then gives it nothing to blend from, which makes the second cut.
    goal->gameObject()->SetActive(false);
    fight->gameObject()->SetActive(false);
    run->gameObject()->SetActive(false);
    engine->Step();
    run->gameObject()->SetActive(true);
    engine->Step();
    EXPECT_EQ(cuts, 2);
    EXPECT_EQ(brain->defaultBlend(), CameraBlendDefinition(Style::Linear, 3.0f))
        << "only the first cut counts";
}

TEST_F(CameraManagerTest, ARegisteredDefaultModeIsSelectedOnCreationWithTheRememberedBlend) {
    CameraManager* m = Manager(CameraMode::Goal, {{CameraMode::Run, run}, {CameraMode::Goal, goal}});
    EXPECT_EQ(m->CurrentCameraMode(), CameraMode::Goal);
    EXPECT_EQ(m->CurrentVirtualCamera(), goal);
    EXPECT_EQ(goal->priority(), CameraManager::ACTIVE_PRIORITY);
    EXPECT_EQ(run->priority(), CameraManager::NEGATIVE_PRIORITY);
    // The blend is back before any Step here, because selecting the registered default mode has
    // already set it. When the default mode has no camera, the first cut has to do this.
    EXPECT_EQ(brain->defaultBlend(), CameraBlendDefinition(Style::EaseInOut, 1.5f));
    engine->Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), goal);
    EXPECT_FALSE(brain->IsBlending()) << "the first view is a cut";
    EXPECT_EQ(cuts, 1);

    // A switch with its own style and time writes them to the brain's default blend at once; the
    // brain starts the blend on the next Step, hence the check after it.
    m->SetMode(CameraMode::Run, Style::EaseOut, 1.0f);
    EXPECT_EQ(brain->defaultBlend(), CameraBlendDefinition(Style::EaseOut, 1.0f));
    engine->Step();
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_FLOAT_EQ(brain->ActiveBlend().duration, 1.0f);
    // Without a style and time the switch goes back to the blend remembered at creation, not to
    // the EaseOut over 1 s used just before.
    m->SetMode(CameraMode::Goal);
    EXPECT_EQ(brain->defaultBlend(), CameraBlendDefinition(Style::EaseInOut, 1.5f)) << "the remembered blend";
}

TEST_F(CameraManagerTest, ForcedRegistrationReplacesTheModesCameraAndUnforcedKeepsIt) {
    CameraManager* m = Manager(CameraMode::Run, {{CameraMode::Run, run}});
    EXPECT_EQ(run->priority(), CameraManager::ACTIVE_PRIORITY);

    // A refused registration must leave both sides alone: the mode keeps run, and the priority of
    // fight is not touched.
    EXPECT_FALSE(m->TryAddVCam(CameraMode::Run, fight, false));
    VirtualCamera* v = nullptr;
    EXPECT_TRUE(m->TryGetVCam(CameraMode::Run, v));
    EXPECT_EQ(v, run) << "the older camera stays";
    EXPECT_EQ(fight->priority(), 0);

    EXPECT_TRUE(m->TryAddVCam(CameraMode::Run, fight, true));
    EXPECT_TRUE(m->TryGetVCam(CameraMode::Run, v));
    EXPECT_EQ(v, fight);
    EXPECT_EQ(run->priority(), CameraManager::NEGATIVE_PRIORITY) << "the replaced camera drops";

    // 7 is a marker value. If the manager still held an entry for run, the priority reset during
    // the switch would overwrite it.
    run->SetPriority(7);  // the replaced camera is no longer registered: switches leave it alone
    m->SetMode(CameraMode::Run);
    EXPECT_EQ(fight->priority(), CameraManager::ACTIVE_PRIORITY);
    EXPECT_EQ(run->priority(), 7);
    // A second forced registration shows that entries do not pile up. Had the one for fight stayed
    // in front, the lookup would return fight instead of goal.
    EXPECT_TRUE(m->TryAddVCam(CameraMode::Run, goal, true));
    EXPECT_TRUE(m->TryGetVCam(CameraMode::Run, v));
    EXPECT_EQ(v, goal) << "one entry per mode after forced registrations";
    // A replaced camera is expected at NEGATIVE_PRIORITY above and at 0 here, so changing that
    // constant also affects this check.
    EXPECT_EQ(fight->priority(), 0);
}

TEST_F(CameraManagerTest, SelectingAnUnregisteredModeChangesNothingNotEvenTheBlend) {
    CameraManager* m = Manager(CameraMode::Run, {{CameraMode::Run, run}});
    // Linear over 0.7 s differs from the remembered blend and from the cut passed below. If either
    // refused switch wrote its blend before looking up the mode, the last check would fail.
    m->SetMode(CameraMode::Run, Style::Linear, 0.7f);
    m->SetMode(CameraMode::Goal);
    m->SetMode(CameraMode::GoalInFight, Style::Cut, 0.0f);
    EXPECT_EQ(m->CurrentCameraMode(), CameraMode::Run);
    EXPECT_EQ(m->CurrentVirtualCamera(), run);
    EXPECT_EQ(run->priority(), CameraManager::ACTIVE_PRIORITY);
    EXPECT_EQ(brain->defaultBlend(), CameraBlendDefinition(Style::Linear, 0.7f));
}

TEST_F(CameraManagerTest, DestroyedCamerasAreSkippedByLookupsAndSwitches) {
    CameraManager* m = Manager(CameraMode::Run, {{CameraMode::Run, run}, {CameraMode::Goal, goal}});
    // The Step lets the destruction take effect before the manager is asked about the mode.
    eng::Object::Destroy(goal->gameObject());
    engine->Step();
    // Starts at a live camera on purpose: null after the failed lookup proves that the lookup
    // clears its output and does not merely leave it alone.
    VirtualCamera* v = run;
    EXPECT_FALSE(m->TryGetVCam(CameraMode::Goal, v));
    EXPECT_EQ(v, nullptr);
    m->SetMode(CameraMode::Goal);
    EXPECT_EQ(m->CurrentCameraMode(), CameraMode::Run);
    m->SetMode(CameraMode::Run);  // the priority reset passes over the dead entry
    EXPECT_TRUE(m->TryAddVCam(CameraMode::Goal, fight, false)) << "a dead entry does not block the mode";
    EXPECT_TRUE(m->TryGetVCam(CameraMode::Goal, v));
    EXPECT_EQ(v, fight);
}

TEST_F(CameraManagerTest, ListRegistrationStopsAtTheFirstRefusal) {
    CameraManager* m = Manager(CameraMode::Run, {{CameraMode::Goal, goal}});
    // Only the middle entry collides, since Goal is already held by goal. That lets the test tell
    // the entry before the refusal from the one after it.
    CameraList list({CameraData(CameraMode::Run, run), CameraData(CameraMode::Goal, fight),
                     CameraData(CameraMode::GoalInFight, fight)});
    VirtualCamera* v = nullptr;
    EXPECT_TRUE(list.TryGetCamera(CameraMode::Goal, v));
    EXPECT_EQ(v, fight);
    EXPECT_EQ(list.CameraDataList().size(), 3u);

    // False does not mean that nothing happened: Run was registered before Goal was refused, and
    // it stays registered.
    EXPECT_FALSE(m->TryAddVCamList(list, false));
    EXPECT_TRUE(m->TryGetVCam(CameraMode::Run, v));
    EXPECT_EQ(v, run);
    EXPECT_TRUE(m->TryGetVCam(CameraMode::Goal, v));
    EXPECT_EQ(v, goal);
    EXPECT_FALSE(m->TryGetVCam(CameraMode::GoalInFight, v)) << "registration stopped before it";

    // Forcing lets the same list run to its end. Goal changes from goal to fight, and fight then
    // serves two modes at once.
    EXPECT_TRUE(m->TryAddVCamList(list, true));
    EXPECT_TRUE(m->TryGetVCam(CameraMode::GoalInFight, v));
    EXPECT_TRUE(m->TryGetVCam(CameraMode::Goal, v));
    EXPECT_EQ(v, fight);
}

TEST_F(CameraManagerTest, RegisteringFromAListWithoutTheModeRecordsAnEntryThatIsNeverFound) {
    CameraManager* m = Manager(CameraMode::Run);
    CameraList empty;
    VirtualCamera* v = run;
    EXPECT_FALSE(empty.TryGetCamera(CameraMode::Goal, v));
    EXPECT_EQ(v, nullptr);
    // True says only that an entry was recorded. The list lookup yields null for this mode, and
    // the manager registers that null.
    EXPECT_TRUE(m->TryAddVCam(CameraMode::Goal, empty, false));
    EXPECT_FALSE(m->TryGetVCam(CameraMode::Goal, v));
    // An entry without a camera is treated like one whose camera was destroyed, so an unforced
    // registration can still claim the mode.
    EXPECT_TRUE(m->TryAddVCam(CameraMode::Goal, goal, false)) << "the empty entry does not count";
}

TEST_F(CameraManagerTest, ExtensionsOfRegisteredCamerasAreFoundByMode) {
    auto* swing = run->gameObject()->AddComponent<CameraExt::CameraSwingX>();
    CameraManager* m = Manager(CameraMode::Run, {{CameraMode::Run, run}, {CameraMode::Goal, goal}});
    EXPECT_EQ(m->GetExtension<CameraExt::CameraSwingX>(CameraMode::Run), swing);
    EXPECT_EQ(m->GetCurrentVirtualCameraExtension<CameraExt::CameraSwingX>(), swing);
    EXPECT_EQ(m->GetExtension<CameraExt::CameraSwingX>(CameraMode::Goal), nullptr) << "no such component";
    EXPECT_EQ(m->GetExtension<CameraExt::CameraSwingX>(CameraMode::GoalInFight), nullptr) << "not registered";
    // The extension type is deduced from this pointer. It holds swing when the failing lookup for
    // Goal starts, so the final null shows that the output was cleared.
    CameraExt::CameraSwingX* found = nullptr;
    EXPECT_TRUE(m->TryGetCurrentVirtualCameraExtension(found));
    EXPECT_EQ(found, swing);
    EXPECT_FALSE(m->TryGetExtension(CameraMode::Goal, found));
    EXPECT_EQ(found, nullptr);
}

TEST_F(CameraManagerTest, AManagerGoneBeforeTheFirstCutIsNotCalledBack) {
    CameraManager* m = Manager(CameraMode::Run);
    // The cameras go off before the Step that removes the manager; otherwise the brain could make
    // its first cut in that very Step and the count would not stay 0.
    for (VirtualCamera* v : {run, fight, goal})
        v->gameObject()->SetActive(false);
    eng::Object::Destroy(m->gameObject());
    engine->Step();
    EXPECT_EQ(cuts, 0);
    goal->gameObject()->SetActive(true);
    engine->Step();  // the brain's first cut: the manager must not be called
    EXPECT_EQ(cuts, 1);
    // The zero-length cut set at the manager's creation is still there, which shows that its cut
    // handler did not run.
    EXPECT_EQ(brain->defaultBlend(), CameraBlendDefinition(Style::Cut, 0.0f)) << "nobody restored it";
}

TEST(CameraSceneTest, TheSceneFileWiresTheManagerTheCamerasAndTheirExtensions) {
    // This test starts its own engine, because the rig comes from a scene file in the mounted
    // folder and not from the objects the other fixture builds.
    auto engine = std::make_unique<eng::Engine>(test::HeadlessConfig({test::FixturesDir() + "/anim"}));
    ASSERT_TRUE(engine->Start());
    // Capturing starts before the scene loads, so the error count at the end covers loading as
    // well as the steps.
    eng::Log::Capture cap;
    ASSERT_TRUE(engine->LoadSceneNow("CameraRig")) << cap.Dump();
    CameraManager* m = CameraManager::Instance();
    ASSERT_NE(m, nullptr);
    auto* brain = eng::FindObjectOfType<eng::CameraBrain>();
    VirtualCamera* runCam = nullptr;
    VirtualCamera* goalCam = nullptr;
    ASSERT_TRUE(m->TryGetVCam(CameraMode::Run, runCam));
    ASSERT_TRUE(m->TryGetVCam(CameraMode::Goal, goalCam));
    EXPECT_EQ(m->CurrentVirtualCamera(), runCam);
    // No Step has run yet: the scene registers a camera for its default mode, so the blend is
    // already back in place.
    EXPECT_EQ(brain->defaultBlend(), CameraBlendDefinition(Style::EaseOut, 0.75f));
    EXPECT_EQ(m->OutputCamera(), brain->GetComponent<eng::Camera>());
    ASSERT_NE(goalCam->GetNoise(), nullptr) << "the shake added its noise stage";
    EXPECT_TRUE(goalCam->GetNoise()->noiseProfile());

    engine->Step();
    EXPECT_EQ(brain->transform()->position(), eng::Vector3(0, 4, -5)) << "the group plus the run offset";
    EXPECT_FLOAT_EQ(m->OutputCamera()->fieldOfView(), 50.0f);
    // Moving the swing to 1 shifts the view by one unit along x, from (0, 4, -5) to (1, 4, -5),
    // while y and z stay.
    m->GetCurrentVirtualCameraExtension<CameraExt::CameraSwingX>()->SetValue(1.0f);
    engine->Step();
    EXPECT_EQ(brain->transform()->position(), eng::Vector3(1, 4, -5));
    m->SetMode(CameraMode::Goal);
    engine->Step();
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_FLOAT_EQ(brain->ActiveBlend().duration, 0.75f);
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 0) << cap.Dump();
}

// ---- Extensions ----

class CameraExtensionTest : public CameraManagerTest {};

// Quarter-second steps are exact in binary, so the counted time carries no rounding error. Two
// steps leave the 0.5 s shake running and the third ends it.
TEST_F(CameraExtensionTest, AShakeLastsItsTimeAndEndsOnTheFrameTheTimeIsReached) {
    auto* go = eng::GameObject::Create("ShakeCamera");
    go->SetActive(false);
    auto* vcam = go->AddComponent<VirtualCamera>();
    auto* shake = go->AddComponent<CameraExt::CameraShake>();
    SetFields(
        shake,
        {{"m_Time", 0.5}, {"m_AmplitudeGain", 2.0}, {"m_FrequencyGain", 3.0}, {"m_PivotOffset", {0, 0, 1}}});
    go->SetActive(true);
    // The noise stage can be fetched only after activation, because the shake adds it when it
    // wakes.
    eng::BasicMultiChannelPerlin* noise = vcam->GetNoise();
    ASSERT_NE(noise, nullptr) << "added on creation";
    // Frequency and pivot are handed to the noise once, at the start. Only the amplitude switches
    // between 0 and the set gain as shakes begin and end.
    EXPECT_FLOAT_EQ(noise->amplitudeGain(), 0.0f) << "silent until a shake";
    EXPECT_FLOAT_EQ(noise->frequencyGain(), 3.0f);
    EXPECT_EQ(noise->pivotOffset(), eng::Vector3(0, 0, 1));

    shake->StartShake();
    EXPECT_TRUE(shake->IsShake());
    EXPECT_FLOAT_EQ(noise->amplitudeGain(), 2.0f);
    engine->Step(0.25f);
    engine->Step(0.25f);
    EXPECT_TRUE(shake->IsShake()) << "0.5 s counted, not yet past";
    engine->Step(0.25f);
    EXPECT_FALSE(shake->IsShake());
    EXPECT_FLOAT_EQ(noise->amplitudeGain(), 0.0f);

    // A finished shake can be started again, and StopShake silences the noise at once, without
    // waiting for a Step.
    shake->StartShake();
    shake->StopShake();
    EXPECT_FALSE(shake->IsShake());
    EXPECT_FLOAT_EQ(noise->amplitudeGain(), 0.0f);
}

TEST_F(CameraExtensionTest, AShakeOfZeroTimeEndsOnTheFirstFrameAfterItStarted) {
    auto* go = eng::GameObject::Create("ShakeCamera");
    go->SetActive(false);
    auto* vcam = go->AddComponent<VirtualCamera>();
    // Added while the object is still inactive, so the stage is there when the shake wakes and
    // looks for one.
    eng::BasicMultiChannelPerlin* existing = vcam->AddNoise();
    auto* shake = go->AddComponent<CameraExt::CameraShake>();
    SetFields(shake, {{"m_Time", 0.0}, {"m_AmplitudeGain", 1.0}});
    go->SetActive(true);
    EXPECT_EQ(vcam->GetNoise(), existing) << "found, not added";
    EXPECT_EQ(go->GetComponents<eng::BasicMultiChannelPerlin>().size(), 1u);
    shake->StartShake();
    engine->Step();
    EXPECT_FALSE(shake->IsShake());
}

TEST_F(CameraExtensionTest, AShakeWithoutAVirtualCameraDoesNothing) {
    // The object is active, so the shake wakes inside AddComponent, with no virtual camera beside
    // it. The closing Step runs its per-frame work in that state too.
    auto* shake = eng::GameObject::Create("Loose")->AddComponent<CameraExt::CameraShake>();
    shake->StartShake();
    EXPECT_FALSE(shake->IsShake());
    engine->Step();
}

TEST_F(CameraExtensionTest, TheSwingMovesTheCameraAlongItsReferencesXAxis) {
    auto* reference = eng::GameObject::Create("Road")->transform();
    reference->SetRotation(eng::Quat::Euler(0, 90, 0));  // its x axis points along world -z
    auto* go = eng::GameObject::Create("SwingCamera");
    go->SetActive(false);
    auto* vcam = go->AddComponent<VirtualCamera>();
    // Outranks the fixture's three cameras, which stay at 0, so the brain shows this one and its
    // position reveals the swing.
    vcam->SetPriority(100);
    auto* swing = go->AddComponent<CameraExt::CameraSwingX>();
    SetFields(swing, {{"m_RotReference", {{"ref", 0}}}, {"m_LeftPosX", -2.0}, {"m_RightPosX", 4.0}},
              {reference});
    go->SetActive(true);
    EXPECT_FLOAT_EQ(swing->Value(), 0.5f);
    struct Case {
        float set, value, offset;
    };
    // The value is held within 0 to 1 and then runs from the left to the right position: offset =
    // -2 + 6 * value. So 0.5 gives 1, 1.7 becomes 1 and gives 4, -0.3 becomes 0 and gives -2, and
    // 0.25 gives -0.5.
    const Case cases[] = {
        {0.5f, 0.5f, 1.0f}, {1.7f, 1.0f, 4.0f}, {-0.3f, 0.0f, -2.0f}, {0.25f, 0.25f, -0.5f}};
    for (const Case& c : cases) {
        swing->SetValue(c.set);
        EXPECT_FLOAT_EQ(swing->Value(), c.value);
        engine->Step();
        // The swing shows in the brain's output, not in the virtual camera. An offset of 4 along
        // the reference's x axis therefore appears as world z = -4, with x staying at 0.
        const eng::Vector3 p = brain->transform()->position();
        EXPECT_NEAR(p.x, 0.0f, 1e-4f) << c.set;
        EXPECT_NEAR(p.z, -c.offset, 1e-4f) << c.set;
        EXPECT_EQ(vcam->transform()->position(), eng::Vector3(0.0f)) << "the aim and body are untouched";
    }
}

}  // namespace
