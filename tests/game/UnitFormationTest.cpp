// Units and formation: the ring arrangement of UnitAlignment, and units drawn from and returned to the
// UnitGenerator's pool through a UnitGroup (the game's player unit template).
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "src/tables/PlayerLevelDataTable.h"
#include "src/units/Player.h"
#include "src/units/UnitAlignment.h"
#include "src/units/UnitGenerator.h"
#include "src/units/UnitGroup.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using eng::Vector3;

constexpr float EPS = 1e-4f;

// The angle of a point around the centre in degrees, 0..360 (0 = +X, 90 = +Z).
float AngleOf(const Vector3& p) {
    float a = std::atan2(p.z, p.x) * 180.0f / std::numbers::pi_v<float>;
    return a < 0 ? a + 360.0f : a;
}
float DistanceOf(const Vector3& p) { return std::sqrt(p.x * p.x + p.z * p.z); }

// ---------------------------------------------------------------------------------------------------
// UnitAlignment

// One expected formation: how many points lie on each ring (ring 0 is the centre).
struct RingCase {
    const char* name;
    int numOfCircle;
    int numOfUnit;
    std::vector<int> perRing;
};

class RingCountTest : public testing::TestWithParam<RingCase> {};

TEST_P(RingCountTest, PointsFillRingsOfGrowingSize) {
    const RingCase& c = GetParam();
    const float radius = 0.5f;
    UnitAlignment alignment(c.numOfCircle, radius, -90.0f);
    alignment.CalcUnitPoints(c.numOfUnit);

    const auto& points = alignment.PointList();
    ASSERT_EQ(points.size(), static_cast<size_t>(c.numOfUnit));
    std::vector<int> perRing(c.perRing.size(), 0);
    for (const Vector3& p : points) {
        EXPECT_NEAR(p.y, 0.0f, EPS);
        const float ring = DistanceOf(p) / (2.0f * radius);
        const int k = static_cast<int>(std::lround(ring));
        EXPECT_NEAR(ring, static_cast<float>(k), EPS) << "points lie on rings 2 x Radius apart";
        ASSERT_LT(k, static_cast<int>(perRing.size()));
        ++perRing[static_cast<size_t>(k)];
    }
    EXPECT_EQ(perRing, c.perRing);
    EXPECT_FLOAT_EQ(alignment.Length(), 2.0f * radius * static_cast<float>(c.perRing.size() - 1));
}

INSTANTIATE_TEST_SUITE_P(
    Formations, RingCountTest,
    testing::Values(RingCase{"OneUnitIsTheCentre", 6, 1, {1}},
                    RingCase{"FullFirstRing", 6, 7, {1, 6}},
                    RingCase{"LastRingSpreadsTheRest", 6, 10, {1, 6, 3}},
                    RingCase{"SecondRingOfOne", 4, 6, {1, 4, 1}},
                    RingCase{"ThreeFullRings", 4, 25, {1, 4, 8, 12}},
                    RingCase{"NoPlacesMakeASingleFile", 0, 4, {1, 1, 1, 1}}),
    [](const testing::TestParamInfo<RingCase>& info) { return std::string(info.param.name); });

TEST(UnitAlignmentTest, RingsStartBehindTheCentreAndFillCounterClockwise) {
    UnitAlignment alignment(6, 0.5f, -90.0f);
    alignment.CalcUnitPoints(10);
    const auto& p = alignment.PointList();
    // The first ring: straight behind (-Z), then towards +X, the front, -X, every 60 degrees.
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(DistanceOf(p[static_cast<size_t>(1 + i)]), 1.0f, EPS);
        EXPECT_NEAR(AngleOf(p[static_cast<size_t>(1 + i)]), std::fmod(270.0f + 60.0f * i, 360.0f), 1e-2f) << i;
    }
    EXPECT_NEAR(p[1].z, -1.0f, EPS);
    EXPECT_GT(p[2].x, 0.0f) << "the second place is to the right";
    // The last ring holds the remaining three, 120 degrees apart, again from straight behind.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(DistanceOf(p[static_cast<size_t>(7 + i)]), 2.0f, EPS);
        EXPECT_NEAR(AngleOf(p[static_cast<size_t>(7 + i)]), std::fmod(270.0f + 120.0f * i, 360.0f), 1e-2f) << i;
    }
}

TEST(UnitAlignmentTest, SingleFileLinesUpStraightBehind) {
    UnitAlignment alignment(0, 0.25f, -90.0f);
    alignment.CalcUnitPoints(4);
    const auto& p = alignment.PointList();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p[static_cast<size_t>(i)].x, 0.0f, EPS);
        EXPECT_NEAR(p[static_cast<size_t>(i)].z, -0.5f * i, EPS);
    }
}

TEST(UnitAlignmentTest, BelowOneUnitKeepsThePreviousResult) {
    UnitAlignment alignment(6, 0.5f, -90.0f);
    alignment.CalcUnitPoints(10);
    const std::vector<Vector3> before = alignment.PointList();
    alignment.CalcUnitPoints(0);
    alignment.CalcUnitPoints(-3);
    EXPECT_EQ(alignment.PointList(), before);
    EXPECT_FLOAT_EQ(alignment.Length(), 2.0f);

    alignment.CalcUnitPoints(1);
    EXPECT_THAT(alignment.PointList(), testing::ElementsAre(Vector3(0.0f)));
    EXPECT_FLOAT_EQ(alignment.Length(), 0.0f);
}

TEST(UnitAlignmentTest, AWidthSkipsPlacesAndTheNextRingKeepsItsFullSize) {
    // Radius 0.5: the first ring at distance 1 with places every 90 degrees from straight behind; a width
    // of 1 keeps only the places behind and in front (|x| <= 0.5).
    UnitAlignment alignment(4, 0.5f, -90.0f);
    alignment.SetWidth(1.0f);
    ASSERT_TRUE(alignment.Width().has_value());
    alignment.CalcUnitPoints(5);
    const auto& p = alignment.PointList();
    ASSERT_EQ(p.size(), 5u);
    for (const Vector3& q : p)
        EXPECT_LE(std::fabs(q.x), 0.5f + EPS);
    EXPECT_NEAR(p[1].z, -1.0f, EPS);
    EXPECT_NEAR(p[2].z, 1.0f, EPS);
    // The second ring has 8 places (not the 2 units left): 45 degrees apart, so only 270 and 90 degrees
    // fit the width again.
    EXPECT_NEAR(p[3].z, -2.0f, EPS);
    EXPECT_NEAR(p[4].z, 2.0f, EPS);
    EXPECT_FLOAT_EQ(alignment.Length(), 2.0f);

    alignment.SetWidth(std::nullopt);
    alignment.CalcUnitPoints(5);
    EXPECT_FLOAT_EQ(alignment.Length(), 1.0f);
    EXPECT_NEAR(DistanceOf(alignment.PointList()[4]), 1.0f, EPS) << "without a width: the centre and a ring of 4";
}

TEST(UnitAlignmentTest, AWidthNoPlaceCanMeetStillGivesEveryUnitAPoint) {
    // Start angle 0: every place of a single-file formation lies at +X, outside any width; a width of
    // zero or below fits nothing at all. The computation must still end with one point per unit.
    for (float width : {0.0f, -2.0f}) {
        UnitAlignment alignment(0, 0.5f, 0.0f);
        alignment.SetWidth(width);
        alignment.CalcUnitPoints(6);
        EXPECT_EQ(alignment.PointList().size(), 6u) << width;
    }
    UnitAlignment alignment(3, 0.5f, 0.0f);
    alignment.SetWidth(0.0f);
    alignment.CalcUnitPoints(20);
    EXPECT_EQ(alignment.PointList().size(), 20u);
}

TEST(UnitAlignmentTest, ThePointListIsOffsetAndReused) {
    UnitAlignment alignment(6, 0.5f, -90.0f);
    alignment.CalcUnitPoints(7);
    const Vector3 offset(3.0f, 1.0f, 10.0f);
    const std::vector<Vector3>& a = alignment.GetPointList(offset);
    ASSERT_EQ(a.size(), 7u);
    EXPECT_EQ(a[0], offset);
    EXPECT_NEAR(a[1].z, 9.0f, EPS);
    EXPECT_NEAR(a[1].y, 1.0f, EPS);
    const Vector3* storage = a.data();

    alignment.CalcUnitPoints(7);
    const std::vector<Vector3>& b = alignment.GetPointList(Vector3(0.0f));
    EXPECT_EQ(&a, &b) << "one list, overwritten by the next call";
    EXPECT_EQ(b.data(), storage) << "a formation of the same size reuses the storage";
    EXPECT_EQ(b[0], Vector3(0.0f));
}

// ---------------------------------------------------------------------------------------------------
// UnitGroup and UnitGenerator with the game's player unit

// The game's unit generator and the unit group of the game's player group template (its PlayerGroup is
// not initialised, so the unit group is driven alone).
class UnitPoolTest : public test::EngineTest {
protected:
    void SetUp() override {
        std::vector<std::string> mounts = eng::Resources::DefaultMounts();
        mounts.insert(mounts.begin(), test::FixturesDir() + "/units");
        Boot(test::HeadlessConfig(mounts));
        eng::GameObject::Create("DataTables")->AddComponent<PlayerLevelDataTable>();
        generator = Spawn("Prefabs/Units/UnitGenerator")->GetComponent<UnitGenerator>();
        ASSERT_TRUE(generator);
        group = Spawn("Prefabs/Units/PlayerGroup")->GetComponent<UnitGroup>();
        ASSERT_TRUE(group);
        ASSERT_TRUE(group->Parent());
        group->AddEvent.Add([this](Unit* u) { added.push_back(u); });
        group->RemoveEvent.Add([this](Unit* u) { removed.push_back(u); });
        Frames(1);  // the level table loads
    }

    static eng::GameObject* Spawn(const char* path) {
        auto prefab = eng::Resources::Load<eng::Prefab>(path);
        return prefab ? eng::Instantiate(prefab->root()) : nullptr;
    }

    std::vector<Unit*> List() const {
        std::vector<Unit*> out;
        for (const auto& u : group->UnitList())
            out.push_back(u.get());
        return out;
    }

    UnitGenerator* generator = nullptr;
    UnitGroup* group = nullptr;
    std::vector<Unit*> added;
    std::vector<Unit*> removed;
};

TEST_F(UnitPoolTest, AddedUnitsComeActiveUnderTheParentOnTheCentre) {
    eng::GameObject* center = eng::GameObject::Create("Center");
    center->transform()->SetPosition({1.5f, 0.0f, 7.0f});
    group->AddUnit(center->transform(), 3);

    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(List(), added) << "in the order they were added, each reported after it joined";
    for (Unit* u : added) {
        EXPECT_TRUE(u->gameObject()->activeInHierarchy());
        EXPECT_EQ(u->transform()->parent(), group->Parent());
        EXPECT_EQ(u->transform()->position(), center->transform()->position());
        EXPECT_EQ(u->Center(), center->transform()->position());
        EXPECT_EQ(u->GetUnitGroup(), group);
        EXPECT_EQ(u->GetUnitGenerator(), generator);
        EXPECT_EQ(u->GetUnitType(), UnitGenerator::UnitType::Player);
        EXPECT_EQ(u->CurrentLevel(), 1) << "Init sets the level";
        EXPECT_NE(dynamic_cast<Player*>(u), nullptr);
    }
    const ObjectPool<Unit>* pool = generator->FindPool(UnitGenerator::UnitType::Player);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->ActiveList().size(), 3u);
}

TEST_F(UnitPoolTest, RemovingTakesTheNewestFirstAndParksThemInThePool) {
    group->AddUnit(group->transform(), 5);
    const std::vector<Unit*> all = added;
    group->RemoveUnit(3);

    EXPECT_THAT(removed, testing::ElementsAre(all[4], all[3], all[2]));
    EXPECT_THAT(List(), testing::ElementsAre(all[0], all[1]));
    for (Unit* u : removed) {
        EXPECT_FALSE(u->gameObject()->activeSelf());
        EXPECT_EQ(u->transform()->parent(), generator->transform());
    }
    const ObjectPool<Unit>* pool = generator->FindPool(UnitGenerator::UnitType::Player);
    EXPECT_EQ(pool->ActiveList().size(), 2u);
    EXPECT_EQ(pool->InactiveList().size(), 3u);

    // More removals than units: all go, nothing more is reported.
    removed.clear();
    group->RemoveUnit(10);
    EXPECT_THAT(removed, testing::ElementsAre(all[1], all[0]));
    EXPECT_TRUE(group->UnitList().empty());
    group->RemoveUnit(1);
    EXPECT_EQ(removed.size(), 2u);
}

TEST_F(UnitPoolTest, ReleasedUnitsAreHandedOutAgainBeforeNewOnesAreMade) {
    group->AddUnit(group->transform(), 3);
    const std::vector<Unit*> first = added;
    group->RemoveUnit(3);
    added.clear();
    group->AddUnit(group->transform(), 4);

    ASSERT_EQ(added.size(), 4u);
    // The pool reuses its free instances lowest creation first, then makes one more.
    EXPECT_EQ(added[0], first[0]);
    EXPECT_EQ(added[1], first[1]);
    EXPECT_EQ(added[2], first[2]);
    EXPECT_EQ(generator->FindPool(UnitGenerator::UnitType::Player)->List().size(), 4u);
    for (Unit* u : added)
        EXPECT_TRUE(u->gameObject()->activeInHierarchy());
}

TEST_F(UnitPoolTest, RemovingOneUnitReportsItEvenWhenItIsNotInTheList) {
    group->AddUnit(group->transform(), 3);
    Unit* middle = added[1];
    group->RemoveUnit(middle);
    EXPECT_THAT(removed, testing::ElementsAre(middle));
    EXPECT_THAT(List(), testing::ElementsAre(added[0], added[2]));

    group->RemoveUnit(middle);  // already gone: released again (a no-op for the pool) and reported
    EXPECT_THAT(removed, testing::ElementsAre(middle, middle));
    EXPECT_EQ(group->UnitList().size(), 2u);
}

TEST_F(UnitPoolTest, NothingIsAddedWithoutACentreOrAGenerator) {
    group->AddUnit(nullptr, 3);
    EXPECT_TRUE(added.empty());

    eng::Object::DestroyImmediate(generator->gameObject());
    group->AddUnit(group->transform(), 3);
    EXPECT_TRUE(added.empty());
    group->RemoveUnit(1);
    EXPECT_TRUE(removed.empty());
}

TEST_F(UnitPoolTest, ATypeWithoutATemplateHandsOutNothing) {
    Unit* unit = reinterpret_cast<Unit*>(0x1);
    EXPECT_FALSE(generator->TryGetUnit(static_cast<UnitGenerator::UnitType>(5), unit));
    EXPECT_EQ(unit, nullptr);
    generator->Release(static_cast<UnitGenerator::UnitType>(5), nullptr);  // no pool: nothing happens
}

}  // namespace
