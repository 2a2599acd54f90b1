// Scene, template and settings files; scene loading by name; objects that survive scene loads.
#include "engine/core/SceneManager.h"
#include "engine/resources/Resources.h"
#include "tests/EngineFixture.h"
#include "tests/engine/TestComponents.h"

#include <gmock/gmock.h>

using test::Probe;
using testing::HasSubstr;

namespace {

class SceneFileTest : public test::EngineTest {
protected:
    // Replaces the base SetUp instead of extending it: the engine is booted with the fixture
    // folder as its data root, where the scenes, templates and settings named below are found.
    void SetUp() override { Boot(test::HeadlessConfig({test::FixturesDir() + "/engine"})); }
    // Gives the first probe whose object has this name, or null. When several share a name, as
    // after the reload further down, which one comes back depends on the world's order, so a test
    // that cares keeps its own pointer.
    Probe* ProbeOn(const std::string& name) {
        for (Probe* p : world().FindObjectsOfType<Probe>(true))
            if (p->gameObject()->name() == name) return p;
        return nullptr;
    }
};

TEST_F(SceneFileTest, ASceneFileBuildsObjectsFieldsAndReferences) {
    ASSERT_TRUE(engine->LoadSceneNow("Main"));
    Probe* manager = ProbeOn("Manager");
    Probe* target = ProbeOn("Target");
    ASSERT_TRUE(manager && target);
    EXPECT_EQ(manager->m_Count, 7);
    EXPECT_EQ(manager->m_Label, "boss");
    EXPECT_FLOAT_EQ(manager->m_Speed, 1.0f) << "missing fields keep their defaults";
    // Manager points at Target's object and Target points back at Manager's component. Whichever
    // comes first in the file refers to something later, so references can be resolved only once
    // the objects exist.
    EXPECT_EQ(manager->m_Target.get(), target->gameObject());
    EXPECT_EQ(target->m_Other.get(), manager);
    ASSERT_EQ(target->m_Points.size(), 2u);
    EXPECT_EQ(target->m_Points[0]->gameObject()->name(), "Point");
    EXPECT_EQ(target->m_Points[1].get(), target->transform()) << "an object id given for a transform slot";
    EXPECT_FALSE(target->m_Points[0]->gameObject()->activeSelf());
    EXPECT_NEAR(glm::distance(target->transform()->position(), eng::Vector3(1, 2, 3)), 0.0f, 1e-5f);
    // The direction shows that the rotation from the file was applied; the small tolerance leaves
    // room for float rounding.
    EXPECT_NEAR(glm::distance(target->transform()->forward(), eng::Vector3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_TRUE(manager->awoken());
}

TEST_F(SceneFileTest, APlacedTemplateGetsItsOverridesAndKeepsItsInnerReferences) {
    ASSERT_TRUE(engine->LoadSceneNow("Main"));
    Probe* unit = ProbeOn("PlacedUnit");
    ASSERT_NE(unit, nullptr);
    // The count is the placement's override, while the two references below come from inside the
    // template and must lead to objects of the copy.
    EXPECT_EQ(unit->m_Count, 42);
    EXPECT_EQ(unit->m_Other.get(), unit) << "a self reference points at the copy";
    ASSERT_TRUE(unit->m_Target);
    EXPECT_EQ(unit->m_Target->transform()->parent(), unit->transform()) << "reference into the copy";
}

TEST_F(SceneFileTest, InstantiateCopiesATemplateAndRemapsReferencesIntoTheCopy) {
    auto prefab = eng::Resources::Load<eng::Prefab>("Prefabs/Unit");
    ASSERT_TRUE(prefab);
    // The journal lives as long as the process, so it is emptied here; the comparison below must
    // see the steps of this one copy.
    test::Journal().clear();
    eng::GameObject* a = eng::Instantiate(prefab->root());
    // Both lines already carry the name "Unit(Clone)", so the copy is renamed before its Awake
    // runs.
    EXPECT_THAT(test::Journal(), testing::ElementsAre("Unit(Clone).Awake", "Unit(Clone).OnEnable"))
        << "the copy is awake before Instantiate returns";
    // This copy is made from a live object, not from the template. Its references must move on
    // again, to b's own parts, and the name gets a second "(Clone)".
    eng::GameObject* b = eng::Instantiate(a);
    auto* pa = a->GetComponent<Probe>();
    auto* pb = b->GetComponent<Probe>();
    EXPECT_EQ(pa->m_Other.get(), pa);
    EXPECT_EQ(pb->m_Other.get(), pb);
    EXPECT_EQ(pb->m_Target->transform()->parent(), b->transform());
    EXPECT_NE(pb->m_Target.get(), pa->m_Target.get());
    EXPECT_EQ(b->name(), "Unit(Clone)(Clone)");
    EXPECT_EQ(prefab->root()->scene(), nullptr) << "the template itself lives in no scene";
    EXPECT_FALSE(prefab->root()->GetComponent<Probe>()->awoken());
    // A reference leaving the copied tree keeps pointing at the original target.
    auto* outside = eng::GameObject::Create("Outside");
    // The target now lies outside the tree under a. Remapping covers references into the copied
    // tree, so the copy c shares this target with a.
    pa->m_Target = outside;
    eng::GameObject* c = eng::Instantiate(a);
    EXPECT_EQ(c->GetComponent<Probe>()->m_Target.get(), outside);
}

TEST_F(SceneFileTest, BrokenScenesReportEveryProblemWithFileObjectAndField) {
    eng::Log::Capture cap;
    // A single load has to report the problems of both objects: an unknown type in A, and a wrong
    // value type, a dangling reference and an unknown field in B. The loader must therefore go on
    // after the first error and drop the result at the end.
    EXPECT_FALSE(engine->LoadSceneNow("Broken"));
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error,
                             "Scenes/Broken.json: object 'A': /objects/0/components/0/type: unknown "
                             "component type \"NoSuchComponent\""))
        << cap.Dump();
    EXPECT_TRUE(
        cap.Contains(eng::LogLevel::Error,
                     "object 'B': /objects/1/components/0/m_Count: expected an integer, got a string"))
        << cap.Dump();
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "/objects/1/components/0/m_Other: dangling reference"))
        << cap.Dump();
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "/objects/1/components/0/m_Nope: unknown field of Probe"))
        << cap.Dump();
    EXPECT_EQ(world().activeScene()->rootCount(), 0) << "nothing of a broken scene stays";
}

TEST_F(SceneFileTest, MalformedJsonAndMissingScenesAreErrorsWithPosition) {
    eng::Log::Capture cap;
    // Three ways to fail, each with its own message: text that does not parse, a name with no
    // scene behind it, and a name that climbs out of the store.
    EXPECT_FALSE(engine->LoadSceneNow("BadJson"));
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "Scenes/BadJson.json: invalid JSON at byte"))
        << cap.Dump();
    EXPECT_FALSE(engine->LoadSceneNow("Missing"));
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "Scene 'Missing' cannot be loaded")) << cap.Dump();
    EXPECT_FALSE(engine->LoadSceneNow("../Main"));
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "is not a path inside the resource store")) << cap.Dump();
}

TEST_F(SceneFileTest, LoadSceneLandsAtTheNextFrameAndKeepsSurvivors) {
    ASSERT_TRUE(engine->LoadSceneNow("Main"));
    Probe* manager = ProbeOn("Manager");
    eng::Object::DontDestroyOnLoad(manager->gameObject());
    // A Ref turns false once its object is destroyed. The plain pointers cannot show this, and a
    // pointer to the old Target must not be used after the load.
    eng::Ref<Probe> managerRef(manager), targetRef(ProbeOn("Target"));

    eng::SceneManager::LoadScene("Main");
    EXPECT_TRUE(targetRef) << "the caller runs on until the load lands";
    // One frame carries out the whole change: the old objects go, the new ones are built, and the
    // new Target has had its Start by the end of it.
    Frames(1);
    EXPECT_TRUE(managerRef) << "a survivor lives on";
    EXPECT_FALSE(targetRef) << "the rest is created anew";
    Probe* newTarget = ProbeOn("Target");
    ASSERT_NE(newTarget, nullptr);
    EXPECT_TRUE(newTarget->started());
    EXPECT_EQ(eng::SceneManager::GetActiveScene()->name(), "Main");
    int managers = 0;
    for (Probe* p : world().FindObjectsOfType<Probe>())
        if (p->gameObject()->name() == "Manager") ++managers;
    EXPECT_EQ(managers, 2) << "the reloaded copy meets the survivor (singletons resolve this themselves)";
}

TEST_F(SceneFileTest, SettingsAssetsLoadWithTheirTemplates) {
    auto s = eng::Resources::Load<test::TestSettings>("Settings/Test");
    ASSERT_TRUE(s);
    // The default in TestSettings is 2.0, so 4.5 can only have come from the file.
    EXPECT_FLOAT_EQ(s->m_Speed, 4.5f);
    EXPECT_EQ(s->m_Lanes, 3);
    ASSERT_TRUE(s->m_Unit);
    EXPECT_EQ(s->m_Unit->root()->name(), "Unit");
    // The same shared pointer comes back, not an equal second object, so a change made through one
    // holder is seen by the others.
    EXPECT_EQ(eng::Resources::Load<test::TestSettings>("Settings/Test"), s) << "assets are cached by path";
}

TEST_F(SceneFileTest, StorePathsThatLeaveTheStoreAreRefused) {
    // A path must already be in its plain form. "Data//Hello" and "./Data/Hello" would lead to the
    // existing asset if tidied up, yet they are refused like parent steps, absolute paths,
    // backslashes and drive letters.
    const char* bad[] = {"../Data/Hello", "/etc/passwd",  "Data/../../x", "Data\\Hello", "",
                         "Data//Hello",   "./Data/Hello", "C:/x"};
    for (const char* path : bad) {
        std::string error;
        // Refusal is a null result plus a text in error, told apart from a file that was simply
        // not found by its wording.
        EXPECT_EQ(eng::Resources::LoadAsset(path, eng::TextAsset::StaticType(), &error), nullptr) << path;
        EXPECT_THAT(error, HasSubstr("leaves the resource store")) << path;
    }
    auto hello = eng::Resources::Load<eng::TextAsset>("Data/Hello");
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->text(), "hello store\n");
}

TEST_F(SceneFileTest, AsynchronousLoadsAreDoneAtOnceOrAfterTheConfiguredFrames) {
    auto now = eng::Resources::LoadAsync<eng::TextAsset>("Data/Hello");
    EXPECT_TRUE(now->isDone()) << "done at the first poll";
    ASSERT_TRUE(now->asset());

    auto cfg = test::HeadlessConfig({test::FixturesDir() + "/engine"});
    // With a delay of 2 the request is still open after one frame and done after the second. The
    // delay is part of the engine's configuration, hence the new boot.
    cfg.asyncLoadFrames = 2;
    Boot(cfg);
    auto later = eng::Resources::LoadAsync<eng::TextAsset>("Data/Hello");
    EXPECT_FALSE(later->isDone());
    Frames(1);
    EXPECT_FALSE(later->isDone());
    Frames(1);
    EXPECT_TRUE(later->isDone());
    // The request holds its result as the base asset type. The cast is correct because the load
    // was asked for as a TextAsset.
    EXPECT_EQ(std::static_pointer_cast<eng::TextAsset>(later->asset())->text(), "hello store\n");
    auto missing = eng::Resources::LoadAsync<eng::TextAsset>("Data/Nope");
    // A missing asset takes the same two frames and also ends as done, so callers have to look at
    // the asset or the error and not at isDone alone.
    Frames(2);
    EXPECT_TRUE(missing->isDone());
    EXPECT_EQ(missing->asset(), nullptr);
    EXPECT_THAT(missing->error(), HasSubstr("was not found"));
}

}  // namespace
