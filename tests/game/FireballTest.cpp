// Fireballs: pooled hand-out by colour, flight and life time, the friend-or-foe rules of a hit, and
// taking every fireball back when the stage stops.
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/Reflect.h"
#include "src/combat/Fireball.h"
#include "src/combat/FireballGenerator.h"
#include "src/combat/HitArea.h"
#include "src/combat/IFireballTarget.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using eng::GameObject;
using eng::Vector3;
using Type = FireballGenerator::FireballType;

// A fireball target that records what happens to it.
class FireballTestTarget : public eng::Component, public IFireballTarget {
    MR_TYPE(FireballTestTarget, eng::Component)
    eng::GameObject* gameObject() const override { return eng::Component::gameObject(); }
    int FireballGroupId() const override { return groupId; }
    int AttackPower() const override { return -1; }
    // Every call adds an entry, so the lists give the number of hits as well as the other party,
    // and a second hit in one flight would show as a second entry.
    void DamageFromFireball(IFireballTarget* from) override { damagedBy.push_back(from); }
    void HitFromFireball(IFireballTarget* to) override { landedOn.push_back(to); }

    // Stays 0 until Target() sets it after AddComponent; a fireball compares it with its thrower's
    // group when it hits.
    int groupId = 0;
    std::vector<IFireballTarget*> damagedBy;
    std::vector<IFireballTarget*> landedOn;
};
MR_DEFINE_TYPE(FireballTestTarget)

class FireballTest : public test::EngineTest {
protected:
    // Each test gets a fresh generator built from the fixture prefab. A failed ASSERT here ends
    // SetUp and keeps the test body from running, so the tests use generator without checking it
    // for null.
    void SetUp() override {
        Boot(test::HeadlessConfig({test::FixturesDir() + "/combat"}));
        auto prefab = eng::Resources::Load<eng::Prefab>("Prefabs/FireballGenerator");
        ASSERT_TRUE(prefab);
        generator = eng::Instantiate(prefab->root())->GetComponent<FireballGenerator>();
        ASSERT_TRUE(generator);
        // Ties the shared instance to the object the tests hold, so that code going through
        // Instance() and the checks on generator look at the same pools.
        ASSERT_EQ(FireballGenerator::Instance(), generator);
    }

    // A body with a capsule standing on the ground at (x, 0, z), 2 units tall.
    static GameObject* Body(const std::string& name, Vector3 pos) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        // Kinematic, so neither gravity nor contacts move the body and the distances worked out in
        // the tests hold for the whole run.
        go->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
        auto* capsule = go->AddComponent<eng::CapsuleCollider>();
        capsule->SetRadius(0.5f);
        capsule->SetHeight(2.0f);
        // The centre is raised by half the height, so the capsule spans y 0 to 2 above its
        // position. A fireball started at y 1 meets it at mid height, while one at y 5 passes well
        // above.
        capsule->SetCenter({0, 1, 0});
        return go;
    }
    static FireballTestTarget* Target(const std::string& name, Vector3 pos, int groupId) {
        auto* target = Body(name, pos)->AddComponent<FireballTestTarget>();
        target->groupId = groupId;
        return target;
    }
    // Follows the order a flight needs: hand-out, scale, then StartMove. The hand-out is checked
    // with EXPECT because gtest's ASSERT macros need a function returning void; on failure the
    // caller gets null.
    Fireball* Throw(Type type, IFireballTarget* from, Vector3 start, Vector3 dir, float speed, float lifeTime) {
        Fireball* fireball = nullptr;
        EXPECT_TRUE(generator->TryGetFireball(type, from, start, fireball));
        if (!fireball) return nullptr;
        fireball->SetScale(1.0f);
        fireball->StartMove(dir, speed, lifeTime);
        return fireball;
    }
    // One physics step per frame.
    void Step(int n = 1) {
        // A frame lasts 0.02 s, so 50 steps make one second and a fireball of speed 10 covers 0.2
        // units per step.
        for (int i = 0; i < n; ++i) engine->Step(0.02f);
    }
    // A fireball in flight hangs under the generator too, so the parent alone proves nothing; the
    // object's own inactive flag is what tells a pooled one apart.
    bool Pooled(const Fireball* fireball) const {
        return !fireball->gameObject()->activeSelf() && fireball->transform()->parent() == generator->transform();
    }

    FireballGenerator* generator = nullptr;
};

TEST_F(FireballTest, AHandedOutFireballIsActiveUnderTheGeneratorAtItsStartWithItsFlameRestarted) {
    // Stands ten units behind the start point, so its own capsule plays no part in the test.
    FireballTestTarget* source = Target("Source", {0, 0, -10}, 1);
    Fireball* fireball = nullptr;
    ASSERT_TRUE(generator->TryGetFireball(Type::Red, source, {1, 2, 3}, fireball));
    ASSERT_TRUE(fireball);
    EXPECT_TRUE(fireball->gameObject()->activeInHierarchy());
    EXPECT_EQ(fireball->transform()->parent(), generator->transform());
    EXPECT_EQ(fireball->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(fireball->From(), source);
    EXPECT_EQ(fireball->FireballType(), Type::Red);
    // TryGetFireball places and activates the object but leaves it at rest, which gives the
    // thrower time to set the scale or hold it before the flight.
    EXPECT_FALSE(fireball->IsMove()) << "it flies once StartMove is called";
    std::vector<eng::ParticleSystem*> flames;
    fireball->gameObject()->GetComponentsInChildren(flames, true);
    // The exact count also keeps the loop below from passing without looking at a single flame.
    ASSERT_EQ(flames.size(), 2u);
    for (eng::ParticleSystem* flame : flames) EXPECT_TRUE(flame->isEmitting()) << flame->gameObject()->name();

    fireball->SetScale(2.5f);
    EXPECT_EQ(fireball->transform()->localScale(), Vector3(2.5f));
    EXPECT_EQ(generator->ActiveFireballCount(), 1);
}

TEST_F(FireballTest, PoolsAreKeptPerColourAndAReleasedFireballIsHandedOutAgain) {
    FireballTestTarget* source = Target("Source", {0, 0, -10}, 1);
    // No frame is stepped in this test, so both fireballs stay where they were handed out and
    // every change comes from the calls themselves.
    Fireball* red = Throw(Type::Red, source, {}, {0, 0, 1}, 1, 5);
    Fireball* blue = Throw(Type::Blue, source, {}, {0, 0, 1}, 1, 5);
    ASSERT_TRUE(red && blue);
    EXPECT_NE(red, blue);
    // rfind with position 0 matches only at the start of the name, so this is a prefix test that
    // allows for whatever follows the colour.
    EXPECT_EQ(red->gameObject()->name().rfind("FireballRed", 0), 0u);
    EXPECT_EQ(blue->gameObject()->name().rfind("FireballBlue", 0), 0u);

    // Destroy on a fireball is a return to the pool and not a deletion: the object lives on, which
    // is why red can still be read below and compared with the next hand-out.
    red->Destroy();
    EXPECT_TRUE(Pooled(red));
    EXPECT_FALSE(red->IsMove());
    EXPECT_EQ(red->From(), nullptr);
    // A pooled fireball's type therefore says nothing about the pool it belongs to; this one sits
    // in the Red pool and reports Blue.
    EXPECT_EQ(red->FireballType(), Type::Blue) << "the cleared flight names the first type";
    EXPECT_EQ(generator->FindPool(Type::Red)->ActiveList().size(), 0u);

    Fireball* again = Throw(Type::Red, source, {0, 1, 0}, {1, 0, 0}, 1, 5);
    EXPECT_EQ(again, red) << "the free instance is reused";
    // List() counts instances whether they are free or out, so a size of 1 after two hand-outs
    // means that no second object was created.
    EXPECT_EQ(generator->FindPool(Type::Red)->List().size(), 1u);
    EXPECT_EQ(again->FireballType(), Type::Red);
    EXPECT_TRUE(again->gameObject()->activeSelf());
}

TEST_F(FireballTest, NothingIsHandedOutWithoutPermissionOrTemplate) {
    FireballTestTarget* source = Target("Source", {0, 0, -10}, 1);
    // Speed 0 keeps it in place, and it serves twice: as a pointer that is not null to start from,
    // and as the one active entry in the Red pool.
    Fireball* decoy = Throw(Type::Red, source, {}, {0, 0, 1}, 0, 10);
    Fireball* fireball = decoy;  // must come back null

    // The first entry of a type decides; Purple's first entry has no template.
    EXPECT_FALSE(generator->TryGetFireball(Type::Purple, source, {}, fireball));
    EXPECT_EQ(fireball, nullptr);
    // A refused type leaves no empty pool behind, so code that looks up a pool has to expect null.
    EXPECT_EQ(generator->FindPool(Type::Purple), nullptr);
    EXPECT_FALSE(generator->TryGetFireball(static_cast<Type>(7), source, {}, fireball));

    generator->UsagePermission = false;
    // The refusals above have set the variable to null. Without putting the decoy back, the null
    // check below would pass even if this call left its output untouched.
    fireball = decoy;
    EXPECT_FALSE(generator->TryGetFireball(Type::Red, source, {}, fireball));
    EXPECT_EQ(fireball, nullptr);
    EXPECT_EQ(generator->FindPool(Type::Red)->ActiveList().size(), 1u) << "only the decoy is out";

    // The switch is read at each request, so setting it back is enough for the next hand-out to
    // succeed; nothing has to be rebuilt.
    generator->UsagePermission = true;
    EXPECT_TRUE(generator->TryGetFireball(Type::Red, source, {}, fireball));
}

TEST_F(FireballTest, AFireballFliesStraightAtItsSpeed) {
    FireballTestTarget* source = Target("Source", {0, 0, -10}, 1);
    Fireball* fireball = Throw(Type::Blue, source, {0, 5, 0}, {1, 0, 0}, 4, 10);
    Step(25);  // 0.5 s
    // 25 frames of 0.02 s at speed 4 give 4 * 0.5 = 2 units along x. The tolerance covers the
    // rounding of 25 small additions.
    EXPECT_NEAR(fireball->transform()->position().x, 2.0f, 1e-4f);
    // Compared exactly: the direction has no y part and no gravity acts on the flight, so nothing
    // is ever added to the height.
    EXPECT_EQ(fireball->transform()->position().y, 5.0f);
    // The count runs upward from 0 and holds the time flown; with a life time of 10 a countdown
    // would read 9.5 here.
    EXPECT_NEAR(fireball->LifeTimeCount(), 0.5f, 1e-4f);
}

struct LifeCase {
    const char* name;
    float lifeTime;
    int framesFlying;  // frames that move it before it is released
};
class FireballLifeTime : public FireballTest, public testing::WithParamInterface<LifeCase> {};

// The life time is checked before the move. With 0.25, twelve frames bring the count to 0.24,
// still short, so the thirteenth moves it and makes 0.26, and the fourteenth releases it. With
// 0.02 the second frame releases, and with 0 the very first.
TEST_P(FireballLifeTime, AFireballGoesBackOnTheFirstFrameItsLifeTimeHasBeenReached) {
    const LifeCase& c = GetParam();
    FireballTestTarget* source = Target("Source", {0, 0, -10}, 1);
    Fireball* fireball = Throw(Type::Blue, source, {0, 5, 0}, {1, 0, 0}, 10, c.lifeTime);
    for (int frame = 0; frame < c.framesFlying; ++frame) {
        Step();
        ASSERT_TRUE(fireball->IsMove()) << "frame " << frame;
        EXPECT_NEAR(fireball->transform()->position().x, 0.2f * static_cast<float>(frame + 1), 1e-4f);
    }
    // Kept from the last flying frame, to show that the releasing frame adds no further 0.2.
    const float x = fireball->transform()->position().x;
    Step();
    EXPECT_FALSE(fireball->IsMove());
    EXPECT_TRUE(Pooled(fireball));
    EXPECT_EQ(fireball->transform()->position().x, x) << "released without moving";
}

// The name of each case becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FireballLifeTime,
                         testing::Values(LifeCase{"Zero", 0.0f, 0}, LifeCase{"OneFrame", 0.02f, 1},
                                         LifeCase{"ThirteenFrames", 0.25f, 13}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FireballTest, AnInfiniteLifeTimeFliesUntilItIsTakenBack) {
    FireballTestTarget* source = Target("Source", {0, 0, -10}, 1);
    Fireball* fireball = Throw(Type::Blue, source, {0, 50, 0}, {1, 0, 0}, 10, std::numeric_limits<float>::infinity());
    // 300 frames are 6 s, or 60 units at speed 10. No finite count reaches infinity, so the usual
    // check needs no special case; the wider tolerance below allows for the rounding of 300
    // additions.
    Step(300);
    EXPECT_TRUE(fireball->IsMove());
    EXPECT_NEAR(fireball->transform()->position().x, 60.0f, 1e-2f);
}

// The source throws from inside its own body along +Z, through a friend of its group and an object that
// is no fireball target, at a foe.
TEST_F(FireballTest, AFireballHitsOnlyTheFirstTargetOfAnotherGroupAndGoesBack) {
    FireballTestTarget* source = Target("Source", {0, 0, 0}, IFireballTarget::ENEMY_GROUP_ID);
    FireballTestTarget* friendly = Target("Friend", {0, 0, 2}, IFireballTarget::ENEMY_GROUP_ID);
    Body("Wall", {0, 0, 3.5f});
    FireballTestTarget* foe = Target("Foe", {0, 0, 5}, IFireballTarget::PLAYER_GROUP_ID);
    // Its capsule begins at z 5.7, just behind the foe's end at 5.5, and its group differs from
    // the source's, so a fireball that flew on after the foe would hurt it as well.
    FireballTestTarget* behind = Target("Behind", {0, 0, 6.2f}, IFireballTarget::BOSS_GROUP_ID);

    // At 0.2 units a frame the fireball moves less than a body's radius per step, so it cannot
    // jump over a capsule between two steps.
    Fireball* fireball = Throw(Type::Red, source, {0, 1, 0}, {0, 0, 1}, 10, 3);
    // 60 frames are 1.2 s, well under the life time of 3 s, so a release inside this loop comes
    // from a hit and not from age.
    for (int i = 0; i < 60 && fireball->IsMove(); ++i) Step();

    EXPECT_TRUE(source->damagedBy.empty());
    EXPECT_TRUE(friendly->damagedBy.empty()) << "same group: flies on";
    // A hit is told to both sides: the foe learns who threw, and the thrower learns whom it
    // reached.
    ASSERT_EQ(foe->damagedBy, std::vector<IFireballTarget*>{source});
    EXPECT_EQ(source->landedOn, std::vector<IFireballTarget*>{foe});
    EXPECT_TRUE(behind->damagedBy.empty()) << "one hit per flight";
    EXPECT_TRUE(Pooled(fireball));
    EXPECT_LT(fireball->transform()->position().z, 5.0f) << "released where it hit";
    EXPECT_EQ(generator->ActiveFireballCount(), 0);
}

TEST_F(FireballTest, AFireballOfAVanishedSourceHurtsNobody) {
    FireballTestTarget* source = Target("Source", {0, 0, -5}, IFireballTarget::ENEMY_GROUP_ID);
    FireballTestTarget* foe = Target("Foe", {0, 0, 3}, IFireballTarget::PLAYER_GROUP_ID);
    Fireball* fireball = Throw(Type::Red, source, {0, 1, 0}, {0, 0, 1}, 10, 3);
    // The source is gone before the first step, while the fireball is already under way. The local
    // pointer must not be used after this line.
    eng::Object::DestroyImmediate(source->gameObject());
    for (int i = 0; i < 40 && fireball->IsMove(); ++i) Step();
    EXPECT_TRUE(foe->damagedBy.empty());
    // The loop ends after 0.8 s at most and the life time is 3 s, so the fireball went back early
    // although it did no damage.
    EXPECT_TRUE(Pooled(fireball));
}

TEST_F(FireballTest, ForceReleaseAllTakesEveryFireballBackWithoutClearingIt) {
    FireballTestTarget* source = Target("Source", {0, 0, -10}, 1);
    std::vector<Fireball*> thrown;
    // All share one start point and direction, high above the ground, so nothing is hit and the
    // pools have to grow to three and two instances.
    for (int i = 0; i < 3; ++i) thrown.push_back(Throw(Type::Red, source, {0, 5, 0}, {1, 0, 0}, 1, 10));
    for (int i = 0; i < 2; ++i) thrown.push_back(Throw(Type::Blue, source, {0, 5, 0}, {-1, 0, 0}, 1, 10));
    Step(3);
    EXPECT_EQ(generator->ActiveFireballCount(), 5);

    generator->ForceReleaseAll();
    EXPECT_EQ(generator->ActiveFireballCount(), 0);
    for (Fireball* fireball : thrown) {
        EXPECT_TRUE(Pooled(fireball));
        // Unlike Destroy, which resets the flight, this leaves IsMove true, so IsMove alone does
        // not tell whether a fireball is out.
        EXPECT_TRUE(fireball->IsMove()) << "fields are overwritten by the next hand-out";
    }
    EXPECT_EQ(generator->FindPool(Type::Red)->InactiveList().size(), 3u);
    EXPECT_EQ(generator->FindPool(Type::Blue)->InactiveList().size(), 2u);

    const Vector3 before = thrown[0]->transform()->position();
    Step(5);
    EXPECT_EQ(thrown[0]->transform()->position(), before) << "a pooled fireball does not fly";
    Fireball* again = Throw(Type::Red, source, {0, 0, 0}, {0, 0, 1}, 2, 1);
    EXPECT_EQ(generator->FindPool(Type::Red)->List().size(), 3u) << "reused, not a new instance";
    // Thrown with speed 1 before, so reading 2 shows that StartMove replaced the value left over
    // from the old flight.
    EXPECT_EQ(again->Speed(), 2.0f);
}

TEST_F(FireballTest, APooledFireballForgetsWhatItWasTouching) {
    FireballTestTarget* source = Target("Source", {0, 0, -10}, IFireballTarget::ENEMY_GROUP_ID);
    Body("Wall", {0, 0, 0});
    // The wall is no fireball target, so the contact is held by the hit area without ending the
    // flight, which is the state the release has to wipe.
    Fireball* fireball = Throw(Type::Red, source, {0, 1, 0}, {0, 0, 1}, 0, 10);  // parked in the wall
    Step(2);
    ASSERT_NE(fireball->GetHitArea()->VirtualTarget(), nullptr);
    generator->ForceReleaseAll();
    EXPECT_EQ(fireball->GetHitArea()->VirtualTarget(), nullptr);
    EXPECT_FALSE(fireball->GetHitArea()->IsActive());

    // Three units to the side, clear of the wall, whose capsule ends at x 0.5, so the foe is the
    // only body at the new start point.
    FireballTestTarget* foe = Target("Foe", {3, 0, 0}, IFireballTarget::PLAYER_GROUP_ID);
    Throw(Type::Red, source, {3, 1, 0}, {0, 0, 1}, 0, 10);
    Step(2);
    // Exactly one hit after two steps: the new contact was reported despite the earlier one, and
    // it ended the flight before a second report.
    EXPECT_EQ(foe->damagedBy.size(), 1u);
}

}  // namespace
