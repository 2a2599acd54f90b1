// Effects: pooled one-shot particle effects played through the EffectManager; the end of an instance
// once its counted particle systems have stopped, taking back an instance that something else switched
// off, reuse order, colours, missing templates, destruction; and the game's own effect templates.
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "src/effects/EffectDataList.h"
#include "src/effects/EffectManager.h"
#include "src/effects/EffectPlayPointList.h"
#include "src/effects/EffectPlayer.h"
#include "src/effects/ParticleEndJudge.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Effect::EffectDataList;
using Effect::EffectManager;
using Effect::EffectPlayer;
using Effect::EffectPlayPointList;
using Effect::EffectType;
using Effect::ParticleEndJudge;
using eng::GameObject;
using eng::ParticleSystem;
using eng::Vector3;

// A one-shot system: one particle at the start that lives `life` seconds.
std::string OneShot(int id, const std::string& name, float life) {
    // Builds one child object as a JSON fragment. The object takes id and its particle system id +
    // 1, so callers must leave both numbers free: OneShot(10, "A", 0.2f) yields object 10 and
    // system 11, which the template refers to as 11. The parent is fixed at 1, so the fragment
    // fits only templates whose root has that id. Playing on awake is off, so the particle appears
    // when the system is started.
    return R"({"id": )" + std::to_string(id) + R"(, "parent": 1, "name": ")" + name +
           R"(", "components": [{"type": "ParticleSystem", "id": )" + std::to_string(id + 1) +
           R"(, "m_Main": {"duration": 0.05, "loop": false, "startLifetime": )" + std::to_string(life) +
           R"(, "startSpeed": 0, "playOnAwake": false}, "m_Emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 1}]}}]})";
}

// The store of these tests: type MonsterEvolution plays "Three" (systems A 0.2 s and B 0.5 s that
// count, C looping that does not); MonsterIncrease has only unusable templates.
std::map<std::string, std::string> StoreFiles() {
    // Keys are paths relative to the store's root directory, values the file contents. The
    // settings and prefabs below refer to each other by the same paths without the extension.
    std::map<std::string, std::string> files;
    // Refs 11, 21 and 31 are the particle systems of children 10, 20 and 30, in the order A, B, C
    // that the tests index as 0, 1 and 2. C emits 20 particles a second that live 0.3 s, about six
    // at a time, so it visibly has particles whenever it is running.
    files["Prefabs/Effects/Three.json"] =
        R"({"objects": [
          {"id": 1, "name": "Three", "components": [{"type": "EffectPlayer", "id": 2, "m_ParticleDataList": [
            {"m_Particle": {"ref": 11}}, {"m_Particle": {"ref": 21}}, {"m_Particle": {"ref": 31}, "m_IsUsed": false}]}]},
          )" +
        OneShot(10, "A", 0.2f) + ",\n" + OneShot(20, "B", 0.5f) + R"(,
          {"id": 30, "parent": 1, "name": "C", "components": [{"type": "ParticleSystem", "id": 31,
            "m_Main": {"duration": 1, "loop": true, "startLifetime": 0.3, "startSpeed": 0, "playOnAwake": false},
            "m_Emission": {"rateOverTime": 20}}]}]})";
    files["Prefabs/Effects/NoPlayer.json"] = R"({"objects": [{"id": 1, "name": "NoPlayer"}]})";
    // Type 0 is MonsterEvolution and type 1 MonsterIncrease. The two records of type 1 cover both
    // ways to be unusable: no prefab at all, and a prefab whose root has no EffectPlayer.
    files["Settings/EffectDataList.json"] = R"({"type": "EffectDataList", "m_EffectDataList": [
        {"m_EffectType": 1},
        {"m_EffectType": 0, "m_EffectPrefab": "Prefabs/Effects/Three"},
        {"m_EffectType": 1, "m_EffectPrefab": "Prefabs/Effects/NoPlayer"}]})";
    files["Prefabs/EffectManager.json"] = R"({"objects": [{"id": 1, "name": "EffectManager",
        "components": [{"type": "EffectManager", "id": 2, "m_EffectDataList": "Settings/EffectDataList"}]}]})";
    return files;
}

// Writes a small store of its own to a temporary directory, boots the engine on it and creates the
// manager from there. Most tests then follow one instance through Play, its run and its return to
// the pool, looking at the pool, the manager's queue for the next frame and the recorded end
// events.
class EffectTest : public test::EngineTest {
protected:
    void SetUp() override {
        const std::string dir = test::TempDir("-store");
        for (const auto& [path, text] : StoreFiles()) {
            // The files have to be on disk before Boot mounts the directory. Unlike the other
            // fixtures, this one boots the engine itself and does not call the base SetUp.
            std::filesystem::create_directories(std::filesystem::path(dir + "/" + path).parent_path());
            std::ofstream(dir + "/" + path) << text;
        }
        Boot(test::HeadlessConfig({dir}));
        auto prefab = eng::Resources::Load<eng::Prefab>("Prefabs/EffectManager");
        ASSERT_TRUE(prefab);
        manager = eng::Instantiate(prefab->root())->GetComponent<EffectManager>();
        ASSERT_TRUE(manager);
        ASSERT_EQ(EffectManager::Instance(), manager);
        parent = GameObject::Create("Group");
        // Away from the origin, so that a mix-up of local and world positions shows. The default
        // position (3, 1, 12) of PlayThree is (0, 1, 2) seen from this parent.
        parent->transform()->SetPosition({3, 0, 10});
    }

    // Plays the three-system effect under the group.
    EffectPlayer* PlayThree(Vector3 pos = {3, 1, 12}) {
        return manager->Play(EffectType::MonsterEvolution, pos, parent->transform());
    }
    // Counts the OnEndEvent raises of an instance.
    void CountEnds(EffectPlayer* effect) {
        // Handlers stay on an instance when it goes back to the pool. One call therefore covers
        // later runs too, and a second call on the same instance would count each end twice.
        effect->OnEndEvent.Add([this](EffectPlayer* e) { ends.push_back(e); });
    }
    // FindPool returns null for a type without a usable template; this helper dereferences the
    // result, which is fine for MonsterEvolution as its template is valid.
    const ObjectPool<EffectPlayer>& Pool() const { return *manager->FindPool(EffectType::MonsterEvolution); }
    static ParticleSystem* System(EffectPlayer* effect, size_t i) {
        return effect->ParticleDataList()[i].m_Particle.get();
    }
    // Taken back: free in the pool, inactive, under the manager.
    void ExpectPutAway(EffectPlayer* effect) const {
        EXPECT_FALSE(effect->gameObject()->activeSelf());
        EXPECT_EQ(effect->transform()->parent(), manager->transform());
        for (const auto& r : Pool().ActiveList())
            EXPECT_NE(r.get(), effect) << "still handed out";
    }

    EffectManager* manager = nullptr;
    GameObject* parent = nullptr;
    std::vector<EffectPlayer*> ends;
};

TEST_F(EffectTest, PlayPlacesAnActiveInstanceUnderTheParentWithEveryJudgeHookedUp) {
    EffectPlayer* effect = PlayThree();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->gameObject()->activeInHierarchy());
    EXPECT_EQ(effect->transform()->parent(), parent->transform());
    // Play takes a world position: the instance stands at (3, 1, 12) although its parent is at (3,
    // 0, 10).
    EXPECT_LT(eng::Vec::Distance(effect->transform()->position(), Vector3(3, 1, 12)), 1e-5f);
    EXPECT_EQ(effect->GetEffectType(), EffectType::MonsterEvolution);
    EXPECT_EQ(effect->GetEffectManager(), manager);
    EXPECT_FALSE(effect->IsEnd());

    std::set<int> ids;
    for (const EffectPlayer::ParticleData& data : effect->ParticleDataList()) {
        ParticleSystem* system = data.m_Particle.get();
        ASSERT_NE(system, nullptr);
        auto* judge = system->gameObject()->GetComponent<ParticleEndJudge>();
        ASSERT_NE(judge, nullptr) << system->gameObject()->name();
        EXPECT_EQ(judge->Id(), judge->GetInstanceID());
        // The record carries the id of the judge on its particle system. That is how a stop
        // reported by one system can be matched to its record, so the two must agree.
        EXPECT_EQ(data.Id, judge->Id());
        // The judge learns of the stop through the system's stop callback. With another stop
        // action the record would not be marked and the effect would not end.
        EXPECT_EQ(system->main().stopAction, ParticleSystem::StopAction::Callback);
        EXPECT_TRUE(system->isPlaying());
        ids.insert(data.Id);
    }
    // A set drops duplicates, so three entries mean three different ids.
    EXPECT_EQ(ids.size(), 3u) << "one judge per system";

    // Played with no parent, it goes under the manager.
    EffectPlayer* second = manager->Play(EffectType::MonsterEvolution, Vector3(0, 0, 0), nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->transform()->parent(), manager->transform());
}

TEST_F(EffectTest, EndsWhenTheCountedSystemsHaveStoppedWhateverTheUncountedOneDoes) {
    EffectPlayer* effect = PlayThree();
    ASSERT_NE(effect, nullptr);
    CountEnds(effect);

    // 20 frames are 0.33 s, past the 0.2 s life of A's particle and short of the 0.5 s of B's.
    Frames(20);  // A (0.2 s) has stopped, B (0.5 s) has not
    EXPECT_TRUE(effect->ParticleDataList()[0].IsEnd);
    EXPECT_FALSE(effect->ParticleDataList()[1].IsEnd);
    EXPECT_FALSE(effect->IsEnd());
    EXPECT_TRUE(effect->gameObject()->activeSelf());
    EXPECT_TRUE(System(effect, 2)->isPlaying()) << "C loops on";

    // 40 frames in all, 0.67 s. C is marked as unused in the template, so its looping does not
    // hold the effect back.
    Frames(20);  // B has stopped too
    EXPECT_TRUE(effect->IsEnd());
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], effect);
    ExpectPutAway(effect);
    // C was still emitting when the effect ended, so its particles must be cleared along with the
    // return to the pool.
    EXPECT_EQ(System(effect, 2)->particleCount(), 0) << "switched off with the effect";

    Frames(60);
    EXPECT_EQ(ends.size(), 1u) << "ends once";
    EXPECT_TRUE(manager->NextFrameReleaseEffect().empty());
}

TEST_F(EffectTest, SwitchedOffByItsParentItIsTakenBackAtTheNextFrameWithoutOnEndEvent) {
    EffectPlayer* effect = PlayThree();
    ASSERT_NE(effect, nullptr);
    CountEnds(effect);
    Frames(5);

    // The effect is not stopped here; it merely goes inactive with its parent. It enters the
    // manager's queue and keeps its place in the hierarchy until the manager's next frame.
    parent->SetActive(false);
    EXPECT_EQ(effect->transform()->parent(), parent->transform()) << "not before the manager's frame";
    EXPECT_EQ(manager->NextFrameReleaseEffect().size(), 1u);

    Frames(1);
    ExpectPutAway(effect);
    EXPECT_FALSE(effect->IsEnd()) << "cut off, not ended";
    EXPECT_TRUE(ends.empty());
    EXPECT_TRUE(manager->NextFrameReleaseEffect().empty());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(System(effect, i)->particleCount(), 0);

    // By now the instance sits under the manager and is switched off itself, so waking its former
    // parent must not bring it back.
    parent->SetActive(true);
    Frames(1);
    EXPECT_FALSE(effect->gameObject()->activeSelf()) << "stays taken back";

    // The taken-back instance plays again as new, and ends by itself.
    EXPECT_EQ(PlayThree(), effect);
    Frames(40);
    EXPECT_TRUE(effect->IsEnd());
    // The handler added at the start is still attached, and the cut-off run raised nothing, so the
    // one entry belongs to the second run.
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(EffectTest, AnInstanceSwitchedOffWhileOthersAreTakenBackIsTakenBackInTheSameFrame) {
    // B plays under A while A's parent is off: B goes dormant without being switched off. Taking A back
    // wakes B and switches it off again, which queues B during the manager's walk.
    EffectPlayer* a = PlayThree();
    ASSERT_NE(a, nullptr);
    parent->SetActive(false);
    EffectPlayer* b = manager->Play(EffectType::MonsterEvolution, Vector3(0, 0, 0), a->transform());
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b, a);
    // Only A is queued. B was created under an inactive parent, so it did not go from active to
    // inactive and gave no signal.
    EXPECT_EQ(manager->NextFrameReleaseEffect().size(), 1u);

    Frames(1);
    ExpectPutAway(a);
    ExpectPutAway(b);
    // The manager's walk must allow for its queue growing while it is being read: B is added
    // during the walk and must be handled in it, not left for the next frame or lost.
    EXPECT_TRUE(Pool().ActiveList().empty());
    EXPECT_TRUE(manager->NextFrameReleaseEffect().empty());
}

TEST_F(EffectTest, SecondPlayWhileTheFirstRunsMakesASecondInstanceAndFreeOnesAreReusedLowestCreatedFirst) {
    EffectPlayer* first = PlayThree();
    EffectPlayer* second = PlayThree();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // An instance in use is not shared, so the pool had to grow to two.
    EXPECT_EQ(Pool().List().size(), 2u);

    // Returns the instances in the order second, first. Handing them out again in the order of
    // their return would start with the second one; the checks below expect the order of creation.
    second->Stop(true);  // the second is given back first
    Frames(40);          // the first ends by itself
    ASSERT_TRUE(first->IsEnd());
    EXPECT_TRUE(Pool().ActiveList().empty());

    EXPECT_EQ(PlayThree(), first) << "lowest created, not last given back";
    EXPECT_EQ(PlayThree(), second);
    // Both existing instances are busy again, so this call creates another and the pool grows to
    // three.
    EffectPlayer* third = PlayThree();
    EXPECT_NE(third, nullptr);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    EXPECT_EQ(Pool().List().size(), 3u);
}

TEST_F(EffectTest, SetColorSetsTheStartColourOfEverySystemCountedOrNot) {
    EffectPlayer* effect = PlayThree();
    ASSERT_NE(effect, nullptr);
    // Gives A a start colour made of two colours. SetColor has to replace the mode as well as the
    // value, which the check of mode below would catch if it did not.
    System(effect, 0)->main().startColor =
        ParticleSystem::MinMaxGradient(eng::Color::White(), eng::Color::Black());
    const eng::Color color(0.9f, 0.2f, 0.1f, 0.8f);
    effect->SetColor(color);
    // Index 2 is C, which does not count towards the end but must be coloured like the others.
    for (size_t i = 0; i < 3; ++i) {
        const ParticleSystem::MinMaxGradient& start = System(effect, i)->main().startColor;
        EXPECT_EQ(start.mode, ParticleSystem::MinMaxGradient::Mode::Color) << i;
        EXPECT_EQ(start.color(), color) << i;
    }
}

TEST_F(EffectTest, StopTakesBackAtOnceAndRaisesOnEndEventOnlyWhenAsked) {
    // The pass with false comes first and has to return the instance silently; the pass with true
    // must return it in the same way and raise the event once.
    for (bool isCall : {false, true}) {
        SCOPED_TRACE(isCall ? "Stop(true)" : "Stop(false)");
        ends.clear();
        EffectPlayer* effect = PlayThree();
        ASSERT_NE(effect, nullptr);
        CountEnds(effect);
        Frames(3);
        effect->Stop(isCall);
        // No frame runs between Stop and this check: the return to the pool happens inside the
        // call, unlike the return of an instance cut off by its parent.
        ExpectPutAway(effect);
        EXPECT_FALSE(effect->IsEnd()) << "Stop does not end the run";
        EXPECT_EQ(ends.size(), isCall ? 1u : 0u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(System(effect, i)->particleCount(), 0);
        // The next pass gets the same pooled instance and adds its own handler. If the old one
        // stayed, Stop(true) would be counted twice.
        effect->OnEndEvent.Clear();
    }
}

TEST_F(EffectTest, AnInstanceStoppedAndPlayedAgainInOneFrameKeepsPlaying) {
    EffectPlayer* effect = PlayThree();
    ASSERT_NE(effect, nullptr);
    Frames(3);
    // Stop switches the object off, which looks like a cut-off from outside. If it were queued as
    // one, the manager's next frame would take the instance back in the middle of the new run.
    effect->Stop(false);
    EXPECT_TRUE(manager->NextFrameReleaseEffect().empty()) << "its own switching off is no cut-off";
    ASSERT_EQ(PlayThree(), effect);
    // Gives the manager two frames in which it would have acted on a stale queue entry.
    Frames(2);
    EXPECT_TRUE(effect->gameObject()->activeInHierarchy());
    EXPECT_EQ(effect->transform()->parent(), parent->transform());
}

TEST_F(EffectTest, AHandlerOfOnEndEventMayPlayTheSameInstanceAgain) {
    EffectPlayer* effect = PlayThree();
    ASSERT_NE(effect, nullptr);
    EffectPlayer* replay = nullptr;
    effect->OnEndEvent.Add([&](EffectPlayer*) {
        // Replays once only. The handler stays attached through the second run, and without this
        // condition each end would start another run.
        if (!replay) replay = PlayThree();
    });
    Frames(40);
    // Getting the same instance back shows that it was already free when the event was raised.
    // Whatever the player does after the event must not put the new run away.
    ASSERT_EQ(replay, effect) << "the freed instance is reused";
    EXPECT_TRUE(effect->gameObject()->activeInHierarchy());
    EXPECT_EQ(effect->transform()->parent(), parent->transform());
    // The first run needs a little over half a second, so after 40 frames the second is only a few
    // frames old and its end flag must have been reset.
    EXPECT_FALSE(effect->IsEnd());
    Frames(40);
    EXPECT_TRUE(effect->IsEnd()) << "the second run ends too";
    ExpectPutAway(effect);
}

TEST_F(EffectTest, TypesWithoutTemplateAndPointListsWithoutPointGiveNull) {
    auto* pointObject = GameObject::Create("Point", parent->transform());
    pointObject->transform()->SetLocalPosition({0, 2, 0});
    EffectPlayPointList points;
    // The unset point for MonsterEvolution stands before a good one, to show that the look-up
    // takes the first record of the type and does not search on.
    points.m_PointDataList = {{EffectType::MonsterIncrease, pointObject->transform()},
                              {EffectType::MonsterEvolution, nullptr},
                              {EffectType::MonsterEvolution, pointObject->transform()}};

    EXPECT_EQ(manager->Play(EffectType::MonsterIncrease, Vector3(0, 0, 0), nullptr), nullptr)
        << "only a record without template and one whose template has no EffectPlayer";
    EXPECT_EQ(manager->Play(EffectType::MonsterIncrease, points, nullptr), nullptr);
    EXPECT_EQ(manager->FindPool(EffectType::MonsterIncrease), nullptr) << "no pool for it";
    // A number outside the known types is treated like a type without template: null, no crash.
    EXPECT_EQ(manager->Play(static_cast<EffectType>(7), Vector3(0, 0, 0), nullptr), nullptr);
    EXPECT_EQ(manager->Play(EffectType::MonsterEvolution, points, parent->transform()), nullptr)
        << "the first point of the type is unset";

    // Removes the unset record at index 1, which makes the good point the first of its type.
    points.m_PointDataList.erase(points.m_PointDataList.begin() + 1);
    EffectPlayer* effect = manager->Play(EffectType::MonsterEvolution, points, parent->transform());
    ASSERT_NE(effect, nullptr);
    // The point is at (0, 2, 0) under a group at (3, 0, 10), so the effect must appear at (3, 2,
    // 10) in the world.
    EXPECT_LT(eng::Vec::Distance(effect->transform()->position(), Vector3(3, 2, 10)), 1e-5f);
    EXPECT_EQ(manager->Play(EffectType::MonsterEvolution, EffectPlayPointList{}, nullptr), nullptr);
}

TEST_F(EffectTest, TemplateLookUpSkipsRecordsOfTheTypeWithoutUsableTemplate) {
    auto three = eng::Resources::Load<eng::Prefab>("Prefabs/Effects/Three");
    auto noPlayer = eng::Resources::Load<eng::Prefab>("Prefabs/Effects/NoPlayer");
    ASSERT_TRUE(three && noPlayer);
    EffectDataList list;
    // The usable record comes last, behind one without a prefab, one of another type and one
    // without a player. In contrast to the point list, the search must pass over unusable records
    // of the right type.
    list.m_EffectDataList = {{EffectType::MonsterEvolution, nullptr},
                             {EffectType::MonsterIncrease, three},
                             {EffectType::MonsterEvolution, noPlayer},
                             {EffectType::MonsterEvolution, three}};
    EffectPlayer* prefab = nullptr;
    EXPECT_TRUE(list.TryGetEffectPrefab(EffectType::MonsterEvolution, prefab));
    // The result is the component on the template's own root, not a copy, so callers have to
    // instantiate it.
    EXPECT_EQ(prefab, three->root()->GetComponent<EffectPlayer>());

    // Takes away the usable record and then the one of the other type, leaving just the two
    // unusable ones.
    list.m_EffectDataList.pop_back();
    list.m_EffectDataList.erase(list.m_EffectDataList.begin() + 1);
    EXPECT_FALSE(list.TryGetEffectPrefab(EffectType::MonsterEvolution, prefab));
    // The pointer still held the earlier result, so a failed look-up must reset it and not leave
    // the old value for the caller.
    EXPECT_EQ(prefab, nullptr);
}

TEST_F(EffectTest, DestroyedInstancesLeaveThePoolAndAreSkippedInTheQueue) {
    EffectPlayer* effect = PlayThree();
    ASSERT_NE(effect, nullptr);
    Frames(2);
    parent->SetActive(false);
    ASSERT_EQ(manager->NextFrameReleaseEffect().size(), 1u);
    // Destroyed while it waits in the manager's queue. The pool must forget it at once, and the
    // queue entry must be recognised as dead when the next frame reaches it.
    eng::Object::DestroyImmediate(effect->gameObject());
    EXPECT_TRUE(Pool().List().empty());
    EXPECT_TRUE(Pool().ActiveList().empty());

    Frames(1);
    EXPECT_TRUE(manager->NextFrameReleaseEffect().empty());
    EffectPlayer* next = PlayThree();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Pool().List().size(), 1u) << "a new one in place of the destroyed one";
}

TEST_F(EffectTest, StopWithoutManagerOnlyClearsTheSystems) {
    auto prefab = eng::Resources::Load<eng::Prefab>("Prefabs/Effects/Three");
    ASSERT_TRUE(prefab);
    // Instantiated directly and not through Play, so no manager and no pool are attached.
    auto* effect = eng::Instantiate(prefab->root())->GetComponent<EffectPlayer>();
    ASSERT_NE(effect, nullptr);
    CountEnds(effect);
    // The systems do not play on awake and nobody has started the effect, so C is started by hand
    // to have particles to clear.
    System(effect, 2)->Play();
    Frames(10);
    ASSERT_GT(System(effect, 2)->particleCount(), 0);
    // The event is asked for but not raised: with no manager to return to, Stop clears the
    // particles and leaves the object active.
    effect->Stop(true);
    EXPECT_EQ(System(effect, 2)->particleCount(), 0);
    EXPECT_TRUE(effect->gameObject()->activeSelf());
    EXPECT_TRUE(ends.empty());
    Frames(2);
    EXPECT_TRUE(ends.empty());
}

// ---- The game's own effects ----

class GameEffectTest : public test::EngineTest {};

// Runs on the fixture's normal boot, so it checks the shipped templates, not the small store
// written above. The limits are loose on purpose: visible soon after the start, finished within
// about three seconds.
TEST_F(GameEffectTest, BothEffectsPlayAtTheGroupsPointAndEndByThemselves) {
    auto prefab = eng::Resources::Load<eng::Prefab>("Prefabs/Effects/EffectManager");
    ASSERT_TRUE(prefab);
    auto* manager = eng::Instantiate(prefab->root())->GetComponent<EffectManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(prefab->root()->name(), "EffectManager");

    auto* group = GameObject::Create("Group");
    auto* point = GameObject::Create("EffectPoint", group->transform());
    point->transform()->SetLocalPosition({0, 0.3f, 0});
    EffectPlayPointList points;
    points.m_PointDataList = {{EffectType::MonsterEvolution, point->transform()},
                              {EffectType::MonsterIncrease, point->transform()}};

    for (EffectType type : {EffectType::MonsterEvolution, EffectType::MonsterIncrease}) {
        SCOPED_TRACE(static_cast<int>(type));
        EffectPlayer* effect = manager->Play(type, points, group->transform());
        ASSERT_NE(effect, nullptr);
        effect->transform()->SetLocalScale(Vector3(3.0f));
        int ends = 0;
        effect->OnEndEvent.Add([&](EffectPlayer*) { ++ends; });
        ASSERT_GE(effect->ParticleDataList().size(), 2u);
        // An empty reference would leave a record that has no system to report its stop.
        for (const EffectPlayer::ParticleData& data : effect->ParticleDataList())
            EXPECT_TRUE(data.m_Particle) << "every record names a system";

        // A sixth of a second, enough for the bursts to appear but too early for the effect to be
        // over.
        Frames(10);
        int particles = 0;
        for (const EffectPlayer::ParticleData& data : effect->ParticleDataList())
            particles += data.m_Particle->particleCount();
        EXPECT_GT(particles, 10) << "something to see";
        EXPECT_FALSE(effect->IsEnd());

        Frames(180);
        EXPECT_TRUE(effect->IsEnd()) << "within three seconds";
        EXPECT_EQ(ends, 1);
        // An effect that ends by itself has to be back in the pool as well, switched off and under
        // the manager, or the scene would slowly fill with finished ones.
        EXPECT_FALSE(effect->gameObject()->activeSelf());
        EXPECT_EQ(effect->transform()->parent(), manager->transform());
    }
}

}  // namespace
