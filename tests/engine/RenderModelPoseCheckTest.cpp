// Knowing that a model still holds its shared pose: the animator leaves its parts' local stamps behind
// after writing a shared pose, and the model renderer looks at the transforms' values only when a stamp
// moved for another reason. Whatever set a part after the animator (game code moving, scaling or
// reparenting it, switching it off), the model must be drawn and boxed where its parts are; and a
// model that is left alone keeps drawing from the shared pose.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/serialize/Reflect.h"
#include "tests/engine/AnimatedModelTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace test {

// Runs a change after the animation step, as game code in LateUpdate may.
class LateChange : public eng::Component {
    MR_TYPE(LateChange, eng::Component)
    void LateUpdate() override {
        if (change) change();
        change = nullptr;
    }
    std::function<void()> change;
};
MR_DEFINE_TYPE(LateChange)

}  // namespace test

namespace {

class RenderModelPoseCheckTest : public test::AnimatedModelTest {
protected:
    void SetUp() override {
        test::AnimatedModelTest::SetUp();
        if (HasFatalFailure()) return;
        UseRunController();
        rs->SetMinModelRecords(1);  // the models draw from records, however few
        late = eng::GameObject::Create("Late")->AddComponent<test::LateChange>();
    }

    // Root > Body (animated) > Torso, Head (animated) > Eye; Root > Foot (never animated).
    struct Model {
        eng::GameObject* root = nullptr;
        eng::Animator* animator = nullptr;
        eng::ModelRenderer* renderer = nullptr;
        eng::Transform *body = nullptr, *head = nullptr;
        std::vector<eng::Transform*> drawn;  // Torso, Eye, Foot
    };
    Model Spawn(const eng::Vector3& at) {
        Model m;
        m.root = eng::GameObject::Create("Model");
        m.root->transform()->SetPosition(at);
        m.body = Child(m.root->transform(), "Body", {0, 0.5f, 0}, false);
        m.head = Child(m.body, "Head", {0, 0.6f, 0.1f}, false);
        m.drawn = {Child(m.body, "Torso", {0, 0, 0}, true), Child(m.head, "Eye", {0.1f, 0.05f, 0.2f}, true),
                   Child(m.root->transform(), "Foot", {0.2f, 0, 0}, true)};
        m.animator = m.root->AddComponent<eng::Animator>();
        m.animator->SetController(controller);
        m.animator->Play("Run", 0, 0.25f);
        m.renderer = m.root->AddComponent<eng::ModelRenderer>();
        return m;
    }

    static bool Near(const eng::Matrix4x4& a, const eng::Matrix4x4& b) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                if (std::abs(a[c][r] - b[c][r]) > 1e-5f) return false;
        return true;
    }
    // Each switched-on part is drawn once where its transform is, and the model's box is the one about
    // its parts' boxes (the roots are not rotated, so the two boxes agree).
    void ExpectWhereThePartsAre(const Model& m) const {
        const eng::FrameData& f = rs->lastFrame();
        bool any = false;
        eng::Vector3 lo(0.0f), hi(0.0f);
        for (eng::Transform* t : m.drawn) {
            if (!t->gameObject()->activeInHierarchy()) continue;
            int found = 0;
            for (const eng::DrawBatch& b : f.batches) {
                if (b.kind != eng::DrawKind::Model && b.kind != eng::DrawKind::Mesh) continue;
                for (uint32_t i = 0; i < b.instanceCount; ++i)
                    found += Near(f.Instance(b, i).model, t->localToWorldMatrix());
            }
            EXPECT_EQ(found, 1) << t->gameObject()->name();
            const eng::Bounds b = t->GetComponent<eng::MeshRenderer>()->bounds();
            lo = any ? glm::min(lo, b.min()) : b.min();
            hi = any ? glm::max(hi, b.max()) : b.max();
            any = true;
        }
        const eng::Bounds box = m.renderer->bounds();
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(box.min()[c], lo[c], 1e-5f) << "axis " << c;
            EXPECT_NEAR(box.max()[c], hi[c], 1e-5f) << "axis " << c;
        }
    }

    test::LateChange* late = nullptr;
};

TEST_F(RenderModelPoseCheckTest, ChangesAfterTheAnimatorAreDrawnWhereverTheStampsLeaveThem) {
    Model touched = Spawn({-1, 0, 0});
    Model other = Spawn({1, 0, 0});  // the same pose, left alone
    engine->Step(0.0f);
    engine->Step(1.0f / 60.0f);
    ASSERT_TRUE(touched.renderer->drewSharedPose());

    enum Shared { kNo, kYes, kEither };
    struct Case {
        const char* what;
        float dt;                   // the step (0: the animator stays in the pose its parts hold)
        std::function<void()> make;  // run after the animation step
        Shared shared;              // whether the touched model still draws from the shared pose
        std::function<void()> undo;  // run before the next case
    };
    eng::Transform* torso = touched.drawn[0];
    eng::Transform* eye = touched.drawn[1];
    eng::Transform* foot = touched.drawn[2];
    const eng::Vector3 footAt = foot->localPosition();
    const eng::Vector3 eyeAt = eye->localPosition();
    const eng::Vector3 eyeScale = eye->localScale();
    const Case cases[] = {
        {"nothing changed, a new pose written", 1.0f / 60.0f, nullptr, kYes, nullptr},
        {"nothing changed, the pose held", 0.0f, nullptr, kYes, nullptr},
        {"an animated joint moved", 1.0f / 60.0f, [&] { touched.head->SetLocalPosition({0, 0.7f, 0.1f}); }, kNo,
         nullptr},
        {"an animated joint scaled while the pose is held", 0.0f,
         [&] { touched.body->SetLocalScale(eng::Vector3(1.5f)); }, kNo, nullptr},
        {"a joint the animator never writes moved", 0.0f, [&] { foot->SetLocalPosition(footAt + eng::Vector3(0.1f)); },
         kNo, [&] { foot->SetLocalPosition(footAt); }},
        {"a joint set to the value it holds", 0.0f, [&] { foot->SetLocalPosition(foot->localPosition()); }, kYes,
         nullptr},
        {"a part reparented out and back keeping its local pose", 0.0f,
         [&] {
             eye->SetParent(touched.root->transform(), false);
             eye->SetParent(touched.head, false);
         },
         kYes, nullptr},
        {"a part reparented out and back keeping its place in the world", 1.0f / 60.0f,
         [&] {
             eye->SetParent(touched.root->transform(), true);
             eye->SetParent(touched.head, true);
         },
         kEither,
         [&] {  // the round trip may leave a hair of difference
             eye->SetLocalPositionAndRotation(eyeAt, eng::Quaternion(1, 0, 0, 0));
             eye->SetLocalScale(eyeScale);
         }},
        {"a part switched off", 1.0f / 60.0f, [&] { torso->gameObject()->SetActive(false); }, kYes,
         [&] { torso->gameObject()->SetActive(true); }},
        {"a part moved while the pose is held", 0.0f, [&] { eye->SetLocalPosition({0.2f, 0.05f, 0.2f}); }, kNo,
         [&] { eye->SetLocalPosition(eyeAt); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        late->change = c.make;
        engine->Step(c.dt);
        if (c.shared != kEither) {
            EXPECT_EQ(touched.renderer->drewSharedPose(), c.shared == kYes);
        }
        EXPECT_TRUE(other.renderer->drewSharedPose());
        ExpectWhereThePartsAre(touched);
        ExpectWhereThePartsAre(other);
        if (c.undo) c.undo();
        // The animator puts its joints back at its next write; the model is in its shared pose again.
        engine->Step(1.0f / 60.0f);
        EXPECT_TRUE(touched.renderer->drewSharedPose());
        ExpectWhereThePartsAre(touched);
    }
}

// An animator whose shared pose is the one its parts already hold exactly sets nothing; anything set in
// between is written back at its next update.
TEST_F(RenderModelPoseCheckTest, AnAnimatorInThePoseItsPartsHoldSetsNothing) {
    Spawn({-1, 0, 0});  // updated first: the pose is in the frame's cache when the second one looks
    Model m = Spawn({1, 0, 0});
    engine->Step(0.0f);
    engine->Step(0.0f);
    ASSERT_TRUE(m.animator->holdsSharedPose());
    const eng::Vector3 headAt = m.head->localPosition();
    const eng::Quaternion headTurn = m.head->localRotation();

    struct Case {
        const char* what;
        float dt;
        std::function<void()> make;  // run after the animation step
        bool holdsAfter;             // holdsSharedPose at the end of the frame
        bool setsAtNext;             // whether the next update (in the same pose) sets the head
    };
    const Case cases[] = {
        {"left alone", 0.0f, nullptr, true, false},
        {"the head moved by game code", 0.0f, [&] { m.head->SetLocalPosition(headAt + eng::Vector3(0.2f)); }, false,
         true},
        {"the head set to the value it holds", 0.0f, [&] { m.head->SetLocalPosition(m.head->localPosition()); },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        late->change = c.make;
        engine->Step(c.dt);
        EXPECT_EQ(m.animator->holdsSharedPose(), c.holdsAfter);
        const uint64_t before = m.head->localStamp();
        const uint64_t bodyBefore = m.body->localStamp();
        engine->Step(0.0f);
        EXPECT_EQ(m.head->localStamp() != before, c.setsAtNext);
        EXPECT_EQ(m.body->localStamp(), bodyBefore) << "the body holds its pose throughout";
        EXPECT_TRUE(m.animator->holdsSharedPose());
        EXPECT_EQ(m.head->localPosition(), headAt);
        EXPECT_EQ(m.head->localRotation(), headTurn);
        EXPECT_TRUE(m.renderer->drewSharedPose());
    }
    // A step in time writes the new pose.
    const uint64_t before = m.head->localStamp();
    engine->Step(1.0f / 60.0f);
    EXPECT_NE(m.head->localStamp(), before);
    EXPECT_TRUE(m.animator->holdsSharedPose());
}

}  // namespace
