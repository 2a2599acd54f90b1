// ObjectPool: reuse order, the bound, release and removal bookkeeping, and clearing.
#include "engine/serialize/Reflect.h"
#include "src/util/ObjectPool.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>

#include <climits>
#include <vector>

namespace {

// The pooled component; counts the copies that went away.
class PooledThing : public eng::Component {
    MR_TYPE(PooledThing, eng::Component)
    void OnDestroy() override { ++destroyed; }
    // Static, so the count outlives each fixture; SetUp zeroes it after the template is made,
    // which lets the tests compare against absolute numbers.
    static inline int destroyed = 0;
    int m_Serial = 0;
};

MR_DEFINE_TYPE(PooledThing, m_Serial)

class ObjectPoolTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* go = eng::GameObject::Create("Thing");
        // A pose away from the origin, with a rotation, so a copy left at the default pose would
        // fail the pose checks.
        go->transform()->SetPositionAndRotation(eng::Vector3(1, 2, 3), eng::Quat::Euler(0, 90, 0));
        prefab = go->AddComponent<PooledThing>();
        PooledThing::destroyed = 0;
    }

    // The elements of a pool list, as raw pointers.
    static std::vector<PooledThing*> Items(const std::vector<eng::Ref<PooledThing>>& list) {
        // Raw pointers let ElementsAre compare identity and order at once. The result is a
        // snapshot, so each check has to call Items again after the pool changes.
        std::vector<PooledThing*> out;
        for (const auto& r : list)
            out.push_back(r.get());
        return out;
    }

    PooledThing* prefab = nullptr;
};

using testing::ElementsAre;
using testing::IsEmpty;

TEST_F(ObjectPoolTest, NewInstancesAreCopiesAtTheTemplatesPoseWithoutParent) {
    auto* parent = eng::GameObject::Create("Parent");
    // The template gets a parent so that the null parent expected of the copy proves something:
    // the pose is taken over, the place in the hierarchy is not.
    prefab->transform()->SetParent(parent->transform(), true);
    ObjectPool<PooledThing> pool(prefab, INT_MAX, 0);
    PooledThing* a = pool.GetInstance();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, prefab);
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_LT(eng::Vec::Distance(a->transform()->position(), eng::Vector3(1, 2, 3)), 1e-5f);
    EXPECT_LT(eng::Quat::Angle(a->transform()->rotation(), eng::Quat::Euler(0, 90, 0)), 0.01f);
    EXPECT_EQ(pool.Prefab(), prefab);
    EXPECT_TRUE(a->gameObject()->activeSelf()) << "the pool neither shows nor hides";
    pool.Release(a);
    EXPECT_TRUE(a->gameObject()->activeSelf());
}

TEST_F(ObjectPoolTest, TheBoundRefusesAndAReleasedInstanceIsReused) {
    ObjectPool<PooledThing> pool(prefab, 2, 0);
    // With a bound of 2, a and b use up the whole allowance; the third request gets null and
    // leaves List() at two entries.
    PooledThing* a = pool.GetInstance();
    PooledThing* b = pool.GetInstance();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool.GetInstance(), nullptr);
    EXPECT_EQ(pool.List().size(), 2u);

    pool.Release(b);
    EXPECT_THAT(Items(pool.ActiveList()), ElementsAre(a));
    EXPECT_THAT(Items(pool.InactiveList()), ElementsAre(b));
    // The pool is still at its bound here, with 2 of 2 made, so the free instance has to be looked
    // for before the bound is checked. The other order would return null.
    EXPECT_EQ(pool.GetInstance(), b);
    EXPECT_EQ(pool.List().size(), 2u) << "nothing new was made";
    // A reused instance joins the active list at the end, whatever its creation index.
    EXPECT_THAT(Items(pool.ActiveList()), ElementsAre(a, b));
    EXPECT_THAT(Items(pool.InactiveList()), IsEmpty());
}

TEST_F(ObjectPoolTest, FreeInstancesAreReusedLowestCreationIndexFirst) {
    ObjectPool<PooledThing> pool(prefab, INT_MAX, 0);
    PooledThing* i0 = pool.GetInstance();
    PooledThing* i1 = pool.GetInstance();
    PooledThing* i2 = pool.GetInstance();
    // Released in the order i2, i0 so that two orders can be told apart: InactiveList keeps the
    // order of release, while GetInstance goes by creation order and takes i0 first.
    pool.Release(i2);
    pool.Release(i0);
    EXPECT_THAT(Items(pool.InactiveList()), ElementsAre(i2, i0));
    EXPECT_EQ(pool.GetInstance(), i0);
    EXPECT_THAT(Items(pool.InactiveList()), ElementsAre(i2));
    // i1 stayed active throughout, so it leads; i0 left and came back, so it is appended after it.
    EXPECT_THAT(Items(pool.ActiveList()), ElementsAre(i1, i0));
    EXPECT_EQ(pool.GetInstance(), i2);
    // Nothing is free any more, so this call makes a fourth instance, which goes to the end of the
    // creation order.
    PooledThing* i3 = pool.GetInstance();
    EXPECT_THAT(Items(pool.List()), ElementsAre(i0, i1, i2, i3));
}

TEST_F(ObjectPoolTest, DrainingTheActiveListFromItsEndTerminates) {
    ObjectPool<PooledThing> pool(prefab, INT_MAX, 0);
    for (int i = 0; i < 5; ++i)
        pool.GetInstance();
    int releases = 0;
    // The list is read afresh on each pass, so the loop ends only if Release shortens it. The cap
    // of 100 turns a pool that fails to do so into a failed check instead of a hang.
    while (!pool.ActiveList().empty() && releases < 100) {
        pool.Release(pool.ActiveList().back().get());
        ++releases;
    }
    EXPECT_EQ(releases, 5);
    EXPECT_EQ(pool.InactiveList().size(), 5u);
}

TEST_F(ObjectPoolTest, PreparedInstancesAreFreeButNotListedAsGivenBack) {
    ObjectPool<PooledThing> pool(prefab, 0, 4);  // a bound of 0 does not stop preparation
    // A prepared instance is in List() with IsActive false but not in InactiveList(), which holds
    // instances that were given back. Whoever looks for a free instance therefore can't go by
    // InactiveList() alone.
    PooledThing* p = pool.Preparation();
    ASSERT_NE(p, nullptr);
    EXPECT_THAT(Items(pool.List()), ElementsAre(p));
    EXPECT_THAT(Items(pool.InactiveList()), IsEmpty());
    EXPECT_FALSE(pool.DataList()[0].IsActive);
    EXPECT_EQ(pool.GetInstance(), p);
    EXPECT_EQ(pool.GetInstance(), nullptr) << "the bound applies to new instances";
}

TEST_F(ObjectPoolTest, ReleasingTwiceOrReleasingAStrangerChangesNothing) {
    ObjectPool<PooledThing> pool(prefab, INT_MAX, 0);
    PooledThing* a = pool.GetInstance();
    PooledThing* b = pool.GetInstance();
    pool.Release(a);
    pool.Release(a);
    EXPECT_THAT(Items(pool.InactiveList()), ElementsAre(a)) << "given back once, listed once";
    // The template is a live object of the right type but not one of the pool's instances, so it
    // must not enter the lists; null is ignored in the same way.
    pool.Release(prefab);
    pool.Release(nullptr);
    EXPECT_THAT(Items(pool.InactiveList()), ElementsAre(a));
    EXPECT_THAT(Items(pool.ActiveList()), ElementsAre(b));
    EXPECT_EQ(pool.GetInstance(), a);
    EXPECT_EQ(pool.List().size(), 2u);
}

TEST_F(ObjectPoolTest, RemoveForgetsAnInstanceWithoutDestroyingIt) {
    ObjectPool<PooledThing> pool(prefab, 2, 0);
    PooledThing* a = pool.GetInstance();
    PooledThing* b = pool.GetInstance();
    // a is removed while active, so it must leave List(), ActiveList() and DataList() together.
    pool.Remove(a);
    EXPECT_THAT(Items(pool.List()), ElementsAre(b));
    EXPECT_THAT(Items(pool.ActiveList()), ElementsAre(b));
    EXPECT_EQ(pool.DataList().size(), 1u);
    // A frame runs first so that a destruction put off to the end of the frame would show up in
    // the count.
    Frames(1);
    EXPECT_EQ(PooledThing::destroyed, 0);
    EXPECT_TRUE(eng::IsAlive(a));
    // Forgetting a leaves one owned instance out of two allowed, which makes room for a new one.
    PooledThing* c = pool.GetInstance();
    EXPECT_NE(c, nullptr) << "the bound counts the instances the pool still owns";
    EXPECT_NE(c, a);

    // Released before it is removed, to cover the other case: forgetting an instance that sits in
    // the inactive list.
    pool.Release(b);
    pool.Remove(b);
    EXPECT_THAT(Items(pool.InactiveList()), IsEmpty()) << "a forgotten instance is in no list";
}

TEST_F(ObjectPoolTest, AnInstanceTheEngineDestroyedIsNeverHandedOut) {
    ObjectPool<PooledThing> pool(prefab, INT_MAX, 0);
    PooledThing* a = pool.GetInstance();
    PooledThing* b = pool.GetInstance();
    pool.Release(a);
    pool.Release(b);
    // a has the lowest creation index, so it would be the first choice for reuse. The pool has to
    // notice that it is dead, drop it from List() and go on to b.
    eng::Object::Destroy(a->gameObject());
    Frames(1);
    EXPECT_EQ(pool.GetInstance(), b);
    EXPECT_THAT(Items(pool.List()), ElementsAre(b));
    PooledThing* c = pool.GetInstance();
    ASSERT_NE(c, nullptr);
    EXPECT_THAT(Items(pool.List()), ElementsAre(b, c));
}

TEST_F(ObjectPoolTest, ClearInstancesDestroysWhatIsLeftOnceAndEmptiesThePool) {
    ObjectPool<PooledThing> pool(prefab, INT_MAX, 0);
    std::vector<PooledThing*> things;
    for (int i = 0; i < 3; ++i)
        things.push_back(pool.GetInstance());
    // This leaves one instance of each kind before the clearing: things[0] destroyed from outside,
    // things[1] active and things[2] free.
    pool.Release(things[2]);
    eng::Object::Destroy(things[0]->gameObject());  // gone with its scene, say
    Frames(1);
    ASSERT_EQ(PooledThing::destroyed, 1);

    pool.ClearInstances();
    EXPECT_THAT(pool.List(), IsEmpty());
    EXPECT_THAT(pool.ActiveList(), IsEmpty());
    EXPECT_THAT(pool.InactiveList(), IsEmpty());
    EXPECT_THAT(pool.DataList(), IsEmpty());
    Frames(1);
    // One was destroyed beforehand and two by the clearing, 1 + 2 = 3; a higher count would mean
    // that the template went too.
    EXPECT_EQ(PooledThing::destroyed, 3);
    EXPECT_TRUE(eng::IsAlive(prefab)) << "the template stays";

    pool.Dispose();  // nothing left: harmless
    Frames(1);
    EXPECT_EQ(PooledThing::destroyed, 3);
    EXPECT_NE(pool.GetInstance(), nullptr) << "a cleared pool starts again";
}

TEST_F(ObjectPoolTest, APoolWhoseTemplateIsGoneMakesNothing) {
    ObjectPool<PooledThing> pool(prefab, INT_MAX, 0);
    // The template goes before the first request, so there is no free instance to fall back on and
    // both ways of making one must return null.
    eng::Object::Destroy(prefab->gameObject());
    Frames(1);
    EXPECT_EQ(pool.GetInstance(), nullptr);
    EXPECT_EQ(pool.Preparation(), nullptr);
    EXPECT_THAT(pool.List(), IsEmpty());
}

}  // namespace
