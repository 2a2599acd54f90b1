// World matrices, positions and rotations of transform hierarchies: whatever the order of changes and
// reads, every transform reads exactly (to the bit) what composing the local poses from the root down
// gives, so cached local matrices and lazily refreshed subtrees never show a stale or rounded pose.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/EngineFixture.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using eng::Matrix4x4;
using eng::Quaternion;
using eng::Transform;
using eng::Vector3;

// The plain composition: every local pose made into a matrix and multiplied in from the root.
Matrix4x4 ComposedWorld(const Transform* t) {
    const Matrix4x4 local = eng::ComposeTRS(t->localPosition(), t->localRotation(), t->localScale());
    return t->parent() ? ComposedWorld(t->parent()) * local : local;
}
Quaternion ComposedRotation(const Transform* t) {
    return t->parent() ? glm::normalize(ComposedRotation(t->parent()) * t->localRotation()) : t->localRotation();
}

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// root -> arm -> hand -> finger, a second finger beside the first, and a lone root "other".
struct Rig {
    Transform* root;
    Transform* arm;
    Transform* hand;
    Transform* finger;
    Transform* thumb;
    Transform* other;
    std::vector<Transform*> all() const { return {root, arm, hand, finger, thumb, other}; }
};

Rig BuildRig() {
    Rig r;
    r.root = eng::GameObject::Create("root")->transform();
    r.arm = eng::GameObject::Create("arm", r.root)->transform();
    r.hand = eng::GameObject::Create("hand", r.arm)->transform();
    r.finger = eng::GameObject::Create("finger", r.hand)->transform();
    r.thumb = eng::GameObject::Create("thumb", r.hand)->transform();
    r.other = eng::GameObject::Create("other")->transform();
    r.root->SetLocalPositionAndRotation({1.5f, -2.0f, 3.25f}, eng::Quat::Euler(10, 35, -5));
    r.arm->SetLocalPositionAndRotation({0.3f, 1.1f, 0.0f}, eng::Quat::Euler(-20, 0, 47));
    r.hand->SetLocalPosition({0.0f, 0.7f, -0.2f});
    r.finger->SetLocalPositionAndRotation({0.05f, 0.1f, 0.3f}, eng::Quat::Euler(3, 91, 0));
    r.thumb->SetLocalPosition({-0.1f, 0.0f, 0.1f});
    r.other->SetLocalPositionAndRotation({-4.0f, 0.5f, 9.0f}, eng::Quat::Euler(0, -120, 0));
    return r;
}

class TransformWorldTest : public test::EngineTest {};

struct Case {
    const char* name;
    std::function<void(Rig&)> change;
};

TEST_F(TransformWorldTest, EveryTransformReadsTheComposedPoseAfterAnyChange) {
    const Case cases[] = {
        {"untouched", [](Rig&) {}},
        {"non-uniform and mirrored scales",
         [](Rig& r) {
             r.root->SetLocalScale({2.0f, 0.5f, 1.25f});
             r.arm->SetLocalScale({-1.0f, 3.0f, 0.75f});
             r.finger->SetLocalScale({0.1f, 0.1f, -0.3f});
         }},
        {"rotations at every level",
         [](Rig& r) {
             r.hand->SetLocalRotation(eng::Quat::Euler(80, -33, 12));
             r.thumb->SetLocalRotation(eng::Quat::Euler(0, 0, 179));
             r.root->Rotate({0, 15, 0}, true);
         }},
        {"parent moved after its child was read",
         [](Rig& r) {
             (void)r.finger->localToWorldMatrix();
             r.root->SetLocalPosition({7.0f, 0.0f, -1.0f});
         }},
        {"child moved, then parent moved, then child moved again",
         [](Rig& r) {
             r.hand->SetLocalPosition({0.4f, 0.4f, 0.4f});
             (void)r.thumb->position();
             r.arm->SetLocalRotation(eng::Quat::Euler(5, 5, 5));
             r.hand->SetLocalScale({1.5f, 1.5f, 1.5f});
         }},
        {"reparented keeping the world pose",
         [](Rig& r) {
             r.root->SetLocalScale({1.0f, 2.0f, 1.0f});
             r.hand->SetParent(r.other, true);
         }},
        {"reparented keeping the local pose, then the new parent moved",
         [](Rig& r) {
             (void)r.finger->rotation();
             r.hand->SetParent(r.other, false);
             r.other->Translate({1.0f, 2.0f, 3.0f}, false);
         }},
        {"made a root, then put back",
         [](Rig& r) {
             r.arm->SetParent(nullptr, true);
             (void)r.finger->localToWorldMatrix();
             r.arm->SetParent(r.root, false);
         }},
        {"moved while deactivated",
         [](Rig& r) {
             (void)r.finger->localToWorldMatrix();
             r.arm->gameObject()->SetActive(false);
             r.root->SetLocalPosition({-3.0f, 1.0f, 2.0f});
             r.hand->SetLocalRotation(eng::Quat::Euler(0, 45, 0));
             (void)r.thumb->position();
             r.arm->gameObject()->SetActive(true);
             r.root->SetLocalRotation(eng::Quat::Euler(0, 200, 0));
         }},
        {"world pose set under a scaled, rotated parent",
         [](Rig& r) {
             r.arm->SetLocalScale({2.0f, 1.0f, 0.5f});
             r.hand->SetPositionAndRotation({0.5f, 1.0f, -2.0f}, eng::Quat::Euler(30, 60, 90));
             r.thumb->LookAt({10.0f, 0.0f, 0.0f});
         }},
        {"the parent moved without turning, then a child turned",
         [](Rig& r) {
             (void)r.finger->rotation();
             r.root->SetLocalPosition({0.25f, 4.0f, -6.0f});
             (void)r.thumb->rotation();
             r.hand->SetLocalRotation(eng::Quat::Euler(0, 0, -64));
         }},
        {"the parent turned back to the rotation it had",
         [](Rig& r) {
             const Quaternion before = r.arm->localRotation();
             r.arm->SetLocalRotation(eng::Quat::Euler(70, 0, 0));
             (void)r.finger->rotation();
             r.arm->SetLocalRotation(before);
         }},
        {"reparented under a turned parent keeping the local pose",
         [](Rig& r) {
             (void)r.hand->rotation();
             r.other->SetLocalRotation(eng::Quat::Euler(0, 90, 0));
             r.hand->SetParent(r.other, false);
         }},
        {"the same local pose written again",
         [](Rig& r) {
             (void)r.finger->localToWorldMatrix();
             r.hand->SetLocalPosition(r.hand->localPosition());
             r.finger->SetLocalScale(r.finger->localScale());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig = BuildRig();
        // Read part of the rig first, so that some world values are cached before the change.
        (void)rig.hand->localToWorldMatrix();
        (void)rig.arm->rotation();
        c.change(rig);
        for (int pass = 0; pass < 2; ++pass) {  // the second pass reads what the first cached
            // Leaves first: a child brings its ancestors up to date on the way.
            const std::vector<Transform*> all = rig.all();
            for (auto it = all.rbegin(); it != all.rend(); ++it) {
                const Transform* t = *it;
                SCOPED_TRACE(t->gameObject()->name());
                const Matrix4x4 expected = ComposedWorld(t);
                EXPECT_TRUE(SameBits(t->localToWorldMatrix(), expected));
                EXPECT_TRUE(SameBits(t->position(), Vector3(expected[3])));
                EXPECT_TRUE(SameBits(t->rotation(), ComposedRotation(t)));
                EXPECT_TRUE(SameBits(t->worldToLocalMatrix(), Matrix4x4(glm::inverse(expected))));
            }
        }
        for (Transform* t : rig.all())
            if (!t->parent()) eng::Object::DestroyImmediate(t->gameObject());
    }
}

// A group carrying many units, each with a model below: moved, turned, scaled and read in different
// orders, every unit and model reads the composition, and units read by nobody catch up later.
TEST_F(TransformWorldTest, AGroupMovedManyTimesKeepsEveryUnitOnItsComposedPose) {
    Transform* group = eng::GameObject::Create("group")->transform();
    std::vector<Transform*> units, models;
    for (int i = 0; i < 24; ++i) {
        Transform* unit = eng::GameObject::Create("unit", group)->transform();
        unit->SetLocalPositionAndRotation({0.5f * static_cast<float>(i % 5), 0.0f, -0.7f * static_cast<float>(i / 5)},
                                          eng::Quat::Euler(0, 15.0f * static_cast<float>(i), 0));
        // Half the models sit on their unit as they are (an identity local pose), half are scaled.
        Transform* model = eng::GameObject::Create("model", unit)->transform();
        if (i % 2) model->SetLocalScale({0.8f, 0.8f, 0.8f});
        units.push_back(unit);
        models.push_back(model);
    }
    struct Step {
        const char* name;
        std::function<void()> change;
        int readEvery;  // only every n-th unit is read this step
    };
    const Step steps[] = {
        {"moved forward", [&] { group->Translate({0.0f, 0.0f, 0.37f}); }, 1},
        {"moved forward again, half read", [&] { group->Translate({0.0f, 0.0f, 0.37f}); }, 2},
        {"turned", [&] { group->Rotate({0.0f, 12.5f, 0.0f}); }, 3},
        {"moved and a unit turned", [&] {
             group->Translate({0.1f, 0.0f, 0.2f});
             units[7]->SetLocalRotation(eng::Quat::Euler(0, -40, 0));
         }, 1},
        {"scaled", [&] { group->SetLocalScale({1.0f, 1.5f, 1.0f}); }, 1},
        {"mirrored and turned half round", [&] {
             group->SetLocalScale({-1.0f, 1.0f, 1.0f});
             group->SetLocalRotation(eng::Quat::Euler(0, 180, 0));
         }, 1},
        {"a model given a pose and back to none", [&] {
             models[4]->SetLocalPosition({0.0f, 0.2f, 0.0f});
             (void)models[4]->localToWorldMatrix();
             models[4]->SetLocalPosition({0.0f, 0.0f, 0.0f});
         }, 1},
        {"a unit deactivated and the group moved", [&] {
             units[3]->gameObject()->SetActive(false);
             group->Translate({-2.0f, 0.0f, 0.0f});
         }, 1},
        {"the unit back", [&] { units[3]->gameObject()->SetActive(true); }, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        for (size_t i = 0; i < units.size(); i += static_cast<size_t>(step.readEvery)) {
            // Models first for even units, the unit first for odd ones.
            const Transform* first = i % 2 == 0 ? models[i] : units[i];
            const Transform* second = i % 2 == 0 ? units[i] : models[i];
            for (const Transform* t : {first, second}) {
                EXPECT_TRUE(SameBits(t->localToWorldMatrix(), ComposedWorld(t)));
                EXPECT_TRUE(SameBits(t->rotation(), ComposedRotation(t)));
            }
        }
    }
    eng::Object::DestroyImmediate(group->gameObject());
}

// A hierarchy deeper than what is caught up in one loop: the world pose, the version and the changed
// flag of the deepest transform follow a move of the root.
TEST_F(TransformWorldTest, AChainDeeperThanOneCatchingUpStepFollowsItsRoot) {
    std::vector<Transform*> chain{eng::GameObject::Create("link")->transform()};
    for (int i = 1; i < 100; ++i) {
        Transform* t = eng::GameObject::Create("link", chain.back())->transform();
        t->SetLocalPositionAndRotation({0.0f, 0.1f, 0.0f}, eng::Quat::Euler(0, 3, 1));
        chain.push_back(t);
    }
    Transform* leaf = chain.back();
    Transform* middle = chain[50];
    (void)leaf->position();
    for (const char* order : {"leaf first", "middle first"}) {
        SCOPED_TRACE(order);
        leaf->hasChanged = false;
        const uint64_t version = leaf->version();
        chain[0]->Translate({1.0f, 0.0f, 0.0f});
        if (order[0] == 'm') (void)middle->localToWorldMatrix();
        EXPECT_TRUE(leaf->hasChanged);
        EXPECT_NE(leaf->version(), version);
        EXPECT_TRUE(SameBits(leaf->localToWorldMatrix(), ComposedWorld(leaf)));
        EXPECT_TRUE(SameBits(leaf->rotation(), ComposedRotation(leaf)));
        EXPECT_TRUE(SameBits(middle->localToWorldMatrix(), ComposedWorld(middle)));
    }
    eng::Object::DestroyImmediate(chain[0]->gameObject());
}

TEST_F(TransformWorldTest, TheProductOfAPoseMatrixMatchesTheGeneralProduct) {
    // Signed zeros and mirrored axes included: the short product must not change one bit.
    const Matrix4x4 poses[] = {
        eng::ComposeTRS({0, 0, 0}, Quaternion(1, 0, 0, 0), {1, 1, 1}),
        eng::ComposeTRS({-0.0f, 3, -7}, eng::Quat::Euler(0, 180, 0), {-1, 1, 1}),
        eng::ComposeTRS({1e6f, -2e-6f, 0.5f}, eng::Quat::Euler(33, -71, 12), {0.001f, 40, -0.0f}),
        eng::ComposeTRS({2, 2, 2}, eng::Quat::Euler(90, 90, 0), {3, -3, 0.25f}),
    };
    for (const Matrix4x4& a : poses) {
        for (const Matrix4x4& b : poses) {
            Matrix4x4 out;
            eng::MultiplyAffine(a, b, out);
            EXPECT_TRUE(SameBits(out, Matrix4x4(a * b)));
        }
        // The product by the identity pose, made without multiplying the columns out.
        Matrix4x4 out;
        eng::MultiplyIdentity(a, out);
        EXPECT_TRUE(SameBits(out, Matrix4x4(a * poses[0])));
    }
}

}  // namespace
