// Poses shared by a crowd: animators of one model playing one clip at nearly the same time take one
// sampled pose, and their model renderers take the relative poses and bounds worked out for it. Each case
// sets a shared model next to a twin that mixes alone at the same bucket time, and both must agree: part
// poses, bounds and drawn matrices. Fades, moved parts and reused units must fall back and
// still agree with where the parts are.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/SharedPoseCache.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/serialize/Reflect.h"
#include "tests/EngineFixture.h"
#include "tests/engine/AnimatedModelTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace test {

// Moves one transform after the animation step (as game code in LateUpdate may).
class PoseNudger : public eng::Component {
    MR_TYPE(PoseNudger, eng::Component)
    void LateUpdate() override {
        if (eng::Transform* t = target.get()) t->SetLocalScale(t->localScale() * 1.5f);
    }
    eng::Ref<eng::Transform> target;
};
MR_DEFINE_TYPE(PoseNudger)

}  // namespace test

namespace {

using eng::Animator;
constexpr float kBucket = 1.0f / eng::SharedPoseCache::kBucketsPerSecond;

class AnimationSharedPoseTest : public test::AnimatedModelTest {
protected:
    void SetUp() override {
        test::AnimatedModelTest::SetUp();
        if (HasFatalFailure()) return;

        using C = eng::AnimationClip;
        auto run = std::make_shared<C>();
        run->SetName("Run");
        run->SetLength(0.4f);
        run->SetLooping(true);
        run->SetCurve("Body", C::PositionY, eng::AnimationCurve::Linear(0, 0.5f, 0.4f, 0.9f));
        run->SetCurve("Body", C::EulerZ, eng::AnimationCurve::Linear(0, -20, 0.4f, 20));
        run->SetCurve("Body", C::EulerX, eng::AnimationCurve::Linear(0, 8, 0.4f, 14));
        run->SetCurve("Body", C::ScaleY, eng::AnimationCurve::Linear(0, 0.9f, 0.4f, 1.1f));
        run->SetCurve("Body/Head", C::EulerX, eng::AnimationCurve::Linear(0, 0, 0.4f, 30));
        auto wave = std::make_shared<C>();
        wave->SetName("Wave");
        wave->SetLength(0.5f);
        wave->SetCurve("Body/Head", C::EulerY, eng::AnimationCurve::Linear(0, 0, 0.5f, 60));
        controller = std::make_shared<eng::AnimatorController>();
        controller->AddLayer("Base Layer");
        controller->AddState(0, "Run", run);
        controller->AddState(0, "Wave", wave);
    }

    // Root > Body (animated) > Torso, Head (animated) > Eye; Root > Foot: three drawn parts, one of them
    // on a static branch.
    struct Model {
        eng::GameObject* root = nullptr;
        Animator* animator = nullptr;
        eng::ModelRenderer* renderer = nullptr;
        std::vector<eng::Transform*> parts;  // Body, Head, Torso, Eye, Foot
    };
    Model Spawn(const eng::Vector3& at, bool share) {
        Model m;
        m.root = eng::GameObject::Create("Model");
        m.root->transform()->SetPosition(at);
        eng::Transform* body = Child(m.root->transform(), "Body", {0, 0.5f, 0}, false);
        eng::Transform* head = Child(body, "Head", {0, 0.6f, 0.1f}, false);
        m.parts = {body, head, Child(body, "Torso", {0, 0, 0}, true), Child(head, "Eye", {0.1f, 0.05f, 0.2f}, true),
                   Child(m.root->transform(), "Foot", {0.2f, 0, 0}, true)};
        m.animator = m.root->AddComponent<Animator>();
        m.animator->SetSharePoses(share);
        m.animator->SetController(controller);
        m.renderer = m.root->AddComponent<eng::ModelRenderer>();
        return m;
    }

    // Local poses equal to float precision (the twin's time goes through a normalised time).
    static bool SamePose(const eng::Transform* a, const eng::Transform* b) {
        bool same = true;
        for (int c = 0; c < 3; ++c)
            same = same && std::abs(a->localPosition()[c] - b->localPosition()[c]) < 1e-5f &&
                   std::abs(a->localScale()[c] - b->localScale()[c]) < 1e-5f;
        for (int c = 0; c < 4; ++c)
            same = same && std::abs(a->localRotation()[c] - b->localRotation()[c]) < 1e-5f;
        return same;
    }
    // Same local poses of every part, and the same box about the model.
    static void ExpectSamePose(const Model& a, const Model& b, const std::string& when) {
        for (size_t i = 0; i < a.parts.size(); ++i)
            EXPECT_TRUE(SamePose(a.parts[i], b.parts[i])) << when << ": " << a.parts[i]->gameObject()->name();
        const eng::Vector3 offset = b.root->transform()->position() - a.root->transform()->position();
        const eng::Bounds ba = a.renderer->bounds();
        const eng::Bounds bb = b.renderer->bounds();
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(ba.center[c] + offset[c], bb.center[c], 1e-5f) << when;
            EXPECT_NEAR(ba.extents[c], bb.extents[c], 1e-5f) << when;
        }
    }
    // Each drawn part of the model appears among the last frame's instances where its transform is.
    void ExpectDrawnWhereTheyAre(const Model& m, const std::string& when) const {
        for (size_t i = 2; i < m.parts.size(); ++i) {
            if (!m.parts[i]->gameObject()->activeInHierarchy()) continue;
            const eng::Matrix4x4& want = m.parts[i]->localToWorldMatrix();
            int found = 0;
            for (const eng::InstanceData& d : rs->lastFrame().instances) {
                bool same = true;
                for (int c = 0; c < 4; ++c)
                    for (int r = 0; r < 4; ++r)
                        same = same && std::abs(d.model[c][r] - want[c][r]) < 1e-5f;
                found += same;
            }
            EXPECT_EQ(found, 1) << when << ": " << m.parts[i]->gameObject()->name();
        }
    }
    // Puts a model in a state at `seconds` of its clip, applied at the next update.
    static void PlayAt(const Model& m, const char* state, float seconds, float length) {
        m.animator->Play(state, 0, seconds / length);
    }

};

// Two crowd members a little apart in time, each against a twin mixing alone at its bucket's time.
TEST_F(AnimationSharedPoseTest, MembersOfOneBucketShareAPoseThatMatchesMixingAlone) {
    struct Case {
        const char* name;
        const char* state;    // Run loops over 0.4 s; Wave plays 0.5 s once and holds its end
        float first, second;  // clip seconds of the two shared models
        size_t entries;       // shared poses made in the frame
    };
    const Case cases[] = {
        {"same time", "Run", 0.1f, 0.1f, 1},
        {"same bucket", "Run", 0.1f, 0.1f + 0.3f * kBucket, 1},
        {"neighbouring buckets", "Run", 0.1f, 0.1f + kBucket, 2},
        {"bucket near the loop's end", "Run", 0.4f - 0.2f * kBucket, 0.4f - 0.4f * kBucket, 1},
        {"one-shot just before and at its end", "Wave", 0.5f - 0.2f * kBucket, 0.5f, 1},
        {"one-shot held past its end", "Wave", 0.6f, 0.9f, 1},
    };
    for (const Case& c : cases) {
        const bool loop = std::string(c.state) == "Run";
        const float length = loop ? 0.4f : 0.5f;
        auto clipTime = [&](float s) { return loop ? s : std::min(s, length); };
        Model a = Spawn({-2, 0, 0}, true);
        Model b = Spawn({2, 0, 0}, true);
        Model aAlone = Spawn({-2, 0, 4}, false);
        Model bAlone = Spawn({2, 0, 4}, false);
        PlayAt(a, c.state, c.first, length);
        PlayAt(b, c.state, c.second, length);
        PlayAt(aAlone, c.state, eng::SharedPoseCache::BucketTime(clipTime(c.first), length, loop), length);
        PlayAt(bAlone, c.state, eng::SharedPoseCache::BucketTime(clipTime(c.second), length, loop), length);
        engine->Step(0.0f);
        EXPECT_EQ(anim->poseCache().size(), c.entries) << c.name;
        EXPECT_TRUE(a.animator->sharedPose()) << c.name;
        EXPECT_FALSE(aAlone.animator->sharedPose()) << c.name;
        EXPECT_TRUE(a.renderer->drewSharedPose()) << c.name;
        EXPECT_TRUE(b.renderer->drewSharedPose()) << c.name;
        EXPECT_FALSE(aAlone.renderer->drewSharedPose()) << c.name;
        ExpectSamePose(a, aAlone, c.name);
        ExpectSamePose(b, bAlone, c.name);
        ExpectDrawnWhereTheyAre(a, c.name);
        ExpectDrawnWhereTheyAre(b, c.name);
        EXPECT_FLOAT_EQ(b.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, c.second / length)
            << c.name << ": the animator's own time is not rounded";

        // A frame later both move on together, still agreeing with their twins.
        engine->Step(1.0f / 60.0f);
        ExpectSamePose(a, aAlone, std::string(c.name) + ", a frame later");
        ExpectSamePose(b, bAlone, std::string(c.name) + ", a frame later");
        for (Model* m : {&a, &b, &aAlone, &bAlone})
            eng::Object::Destroy(m->root);
        engine->Step(0.0f);
    }
}

// Every moment of the clip is shared: what the parts hold (rotations normalised by their transforms)
// is what the model renderer checks against, at every bucket.
TEST_F(AnimationSharedPoseTest, EveryBucketOfAClipIsSharedByTheCrowd) {
    Model a = Spawn({-2, 0, 0}, true);
    Model b = Spawn({2, 0, 0}, true);
    for (int k = 0; k < 96; ++k) {
        for (const Model* m : {&a, &b})
            PlayAt(*m, "Run", static_cast<float>(k) * kBucket, 0.4f);
        engine->Step(0.0f);
        EXPECT_TRUE(a.renderer->drewSharedPose()) << "bucket " << k;
        EXPECT_TRUE(b.renderer->drewSharedPose()) << "bucket " << k;
        ExpectDrawnWhereTheyAre(b, "bucket " + std::to_string(k));
    }
}

// Cases where the shared pose must not be used: each model still shows exactly what mixing alone
// shows, and its parts are drawn where they are.
TEST_F(AnimationSharedPoseTest, FadesMovedPartsAndReusedUnitsFallBackAndStayRight) {
    struct Case {
        const char* name;
        bool animatorShares;  // the animator still takes a shared pose
        bool rendererShares;  // the model renderer still takes the shared relative poses
    };
    const Case cases[] = {
        {"cross-fade", false, false},
        {"moved static part", true, false},
        {"part moved after the animation step", true, false},
        {"switched-off part", true, true},
        {"deactivated and reused", true, true},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        Model m = Spawn({-2, 0, 0}, true);
        Model alone = Spawn({2, 0, 0}, false);
        Model other = Spawn({0, 0, 3}, true);  // a crowd member at rest pose throughout
        PlayAt(m, "Run", 0.1f, 0.4f);
        PlayAt(alone, "Run", 0.1f, 0.4f);
        PlayAt(other, "Run", 0.1f, 0.4f);
        engine->Step(0.0f);
        if (name == "cross-fade") {
            for (const Model* x : {&m, &alone})
                x->animator->CrossFadeInFixedTime("Wave", 0.2f);
        } else if (name == "moved static part") {
            for (const Model* x : {&m, &alone})
                x->parts[4]->SetLocalPosition({0.3f, 0.1f, 0});
        } else if (name == "part moved after the animation step") {
            for (const Model* x : {&m, &alone})
                x->root->AddComponent<test::PoseNudger>()->target = x->parts[0];
        } else if (name == "switched-off part") {
            for (const Model* x : {&m, &alone})
                x->parts[3]->gameObject()->SetActive(false);
        } else if (name == "deactivated and reused") {
            for (const Model* x : {&m, &alone})
                x->root->SetActive(false);
            engine->Step(0.25f);
            for (const Model* x : {&m, &alone}) {
                x->root->SetActive(true);
                PlayAt(*x, "Run", 0.3f, 0.4f);
            }
            PlayAt(other, "Run", 0.3f, 0.4f);
        }
        engine->Step(0.1f);
        EXPECT_EQ(static_cast<bool>(m.animator->sharedPose()), c.animatorShares) << name;
        EXPECT_EQ(m.renderer->drewSharedPose(), c.rendererShares) << name;
        EXPECT_TRUE(other.renderer->drewSharedPose()) << name << ": the rest of the crowd still shares";
        ExpectSamePose(m, alone, name);
        ExpectDrawnWhereTheyAre(m, name);
        ExpectDrawnWhereTheyAre(other, name);
        for (Model* x : {&m, &alone, &other})
            eng::Object::Destroy(x->root);
        engine->Step(0.0f);
    }
}

// A one-shot clip held at its end asks for the same shared pose every frame: the parts keep it without
// being written again (their versions stay), yet take it back at once when anything else changed one.
TEST_F(AnimationSharedPoseTest, AHeldSharedPoseIsWrittenOnceAndRestoredWhenAPartWasChanged) {
    struct Case {
        const char* name;
        bool rewritten;  // whether the animated parts are written again in the frames after the change
    };
    const Case cases[] = {
        {"held and untouched", false},
        {"part set by hand between frames", true},
        {"part moved after every animation step", true},
        {"another clip mixed alone in between", true},
    };
    // A turn about three axes: its mixed rotation is not bit for bit the normalised one the head holds,
    // so a write that compared with the mixed pose alone would set the head again every frame.
    using C = eng::AnimationClip;
    auto hold = std::make_shared<C>();
    hold->SetName("Hold");
    hold->SetLength(0.5f);
    hold->SetCurve("Body/Head", C::EulerX, eng::AnimationCurve::Linear(0, 0, 0.5f, 37.7f));
    hold->SetCurve("Body/Head", C::EulerY, eng::AnimationCurve::Linear(0, 0, 0.5f, 61.7f));
    hold->SetCurve("Body/Head", C::EulerZ, eng::AnimationCurve::Linear(0, 0, 0.5f, -13.9f));
    controller->AddState(0, "Hold", hold);
    for (const Case& c : cases) {
        const std::string name = c.name;
        Model m = Spawn({-2, 0, 0}, true);
        Model alone = Spawn({2, 0, 0}, false);
        for (const Model* x : {&m, &alone})
            PlayAt(*x, "Hold", 0.6f, 0.5f);
        engine->Step(0.0f);
        engine->Step(0.1f);
        ASSERT_TRUE(m.animator->sharedPose()) << name;
        const eng::Quaternion mixed = m.animator->poseMixer().pose()[1].rotation;
        ASSERT_NE(std::memcmp(&mixed, &m.parts[1]->localRotation(), sizeof mixed), 0) << name;
        const uint64_t bodyVersion = m.parts[0]->version();
        const uint64_t headVersion = m.parts[1]->version();
        if (name == "part set by hand between frames") {
            for (const Model* x : {&m, &alone})
                x->parts[1]->SetLocalRotation(eng::Quat::Euler(0, 0, 90));
        } else if (name == "part moved after every animation step") {
            for (const Model* x : {&m, &alone})
                x->root->AddComponent<test::PoseNudger>()->target = x->parts[1];
        } else if (name == "another clip mixed alone in between") {
            for (const Model* x : {&m, &alone})
                PlayAt(*x, "Run", 0.1f, 0.4f);
            m.animator->SetSharePoses(false);
            engine->Step(0.1f);
            m.animator->SetSharePoses(true);
            for (const Model* x : {&m, &alone})
                PlayAt(*x, "Hold", 0.6f, 0.5f);
        }
        engine->Step(0.1f);
        engine->Step(0.1f);
        EXPECT_TRUE(m.animator->sharedPose()) << name;
        ExpectSamePose(m, alone, name);
        ExpectDrawnWhereTheyAre(m, name);
        if (!c.rewritten) {
            EXPECT_EQ(m.parts[0]->version(), bodyVersion) << name;
            EXPECT_EQ(m.parts[1]->version(), headVersion) << name;
        } else {
            EXPECT_NE(m.parts[1]->version(), headVersion) << name;
        }
        for (Model* x : {&m, &alone})
            eng::Object::Destroy(x->root);
        engine->Step(0.0f);
    }
}

// A layer laid over the base, or an animator that does not share, mixes alone; the model renderer of
// a shared pose still draws when the camera sees it, and is culled as a whole when it does not.
TEST_F(AnimationSharedPoseTest, SharedModelsAreCulledByTheSharedBox) {
    Model m = Spawn({0, 0, 0}, true);
    PlayAt(m, "Run", 0.2f, 0.4f);
    engine->Step(0.0f);
    ASSERT_TRUE(m.renderer->drewSharedPose());
    ExpectDrawnWhereTheyAre(m, "in view");
    m.root->transform()->SetPosition({0, 0, -40});  // behind the camera
    engine->Step(0.0f);
    EXPECT_TRUE(m.renderer->drewSharedPose());
    EXPECT_TRUE(rs->lastFrame().instances.empty());
}

}  // namespace
