// Models in a shared pose drawn from one record each (the parts' poses put together on the GPU): the
// instances the device composes from the records and the frame's pose table are the ones the part-by-
// part path writes, state by state, for plain crowd members, a painted one, one with a part switched
// off, one small enough to draw coarse and one with a see-through part; small groups still join the
// instance lists, and each shared pose goes into the frame once.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "tests/EngineFixture.h"
#include "tests/engine/AnimatedModelTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

class RenderModelRecordTest : public test::AnimatedModelTest {
protected:
    void SetUp() override {
        test::AnimatedModelTest::SetUp();
        if (HasFatalFailure()) return;
        eyes = std::make_shared<eng::Material>(eng::Shader::Find("Unlit"));
        eyes->SetColor(eng::Color(0.9f, 0.9f, 1.0f, 1.0f));
        sphere = eng::MeshBuilder::Sphere(0.5f, 12, 8);

        UseRunController();
    }

    // Root (a drawn base) > Body (animated) > Torso, Head (animated) > EyeL, EyeR; Root > Foot. The
    // eyes share one state; the base and the torso another.
    struct Model {
        eng::GameObject* root = nullptr;
        eng::ModelRenderer* renderer = nullptr;
        std::vector<eng::MeshRenderer*> parts;  // Base, Torso, EyeL, EyeR, Foot
    };
    Model Spawn(const eng::Vector3& at, float clipSeconds) {
        Model m;
        m.root = eng::GameObject::Create("Model");
        m.root->transform()->SetPosition(at);
        m.parts.push_back(Draws(m.root, box, material));
        eng::GameObject* body = Child(m.root, "Body", {0, 0.5f, 0});
        eng::GameObject* head = Child(body, "Head", {0, 0.6f, 0.1f});
        m.parts.push_back(Draws(Child(body, "Torso", {0, 0, 0}, {0.3f, 0.2f, 0.4f}), box, material));
        m.parts.push_back(Draws(Child(head, "EyeL", {-0.1f, 0.05f, 0.2f}, eng::Vector3(0.1f)), sphere, eyes));
        m.parts.push_back(Draws(Child(head, "EyeR", {0.1f, 0.05f, 0.2f}, eng::Vector3(0.1f)), sphere, eyes));
        m.parts.push_back(Draws(Child(m.root, "Foot", {0.2f, 0, 0}, eng::Vector3(0.2f)), sphere, material));
        auto* animator = m.root->AddComponent<eng::Animator>();
        animator->SetController(controller);
        animator->Play("Run", 0, clipSeconds / 0.4f);
        m.renderer = m.root->AddComponent<eng::ModelRenderer>();
        models.push_back(m);
        return m;
    }
    static eng::GameObject* Child(eng::GameObject* parent, const char* name, const eng::Vector3& p,
                                  const eng::Vector3& scale = eng::Vector3(1.0f)) {
        auto* go = eng::GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        go->transform()->SetLocalPosition(p);
        go->transform()->SetLocalScale(scale);
        return go;
    }
    static eng::MeshRenderer* Draws(eng::GameObject* go, const std::shared_ptr<eng::Mesh>& mesh,
                                    const std::shared_ptr<eng::Material>& m) {
        go->AddComponent<eng::MeshFilter>()->SetSharedMesh(mesh);
        auto* r = go->AddComponent<eng::MeshRenderer>();
        r->SetSharedMaterial(m);
        return r;
    }

    // One drawn instance as the device sees it: its draw's state and the instance composed.
    struct Drawn {
        const eng::Mesh* mesh;
        uint32_t indexStart, indexCount;
        const eng::Shader* shader;
        const eng::Texture* texture;
        eng::InstanceData instance;
    };
    std::vector<Drawn> DrawnInstances() const {
        std::vector<Drawn> out;
        const eng::FrameData& f = rs->lastFrame();
        for (const eng::DrawBatch& b : f.batches) {
            if (b.kind != eng::DrawKind::Mesh && b.kind != eng::DrawKind::Model) continue;
            for (uint32_t i = 0; i < b.instanceCount; ++i)
                out.push_back({b.mesh, b.indexStart, b.indexCount, b.shader, b.texture, f.Instance(b, i)});
        }
        return out;
    }
    static bool Near(const eng::Matrix4x4& a, const eng::Matrix4x4& b) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                if (std::abs(a[c][r] - b[c][r]) > 1e-5f) return false;
        return true;
    }
    static bool Same(const Drawn& a, const Drawn& b) {
        return a.mesh == b.mesh && a.indexStart == b.indexStart && a.indexCount == b.indexCount &&
               a.shader == b.shader && a.texture == b.texture && Near(a.instance.model, b.instance.model) &&
               a.instance.color == b.instance.color && a.instance.st == b.instance.st;
    }
    // Every instance of one frame is found once in the other.
    static void ExpectSameInstances(const std::vector<Drawn>& records, const std::vector<Drawn>& parts) {
        ASSERT_EQ(records.size(), parts.size());
        std::vector<bool> used(parts.size());
        for (const Drawn& d : records) {
            size_t j = 0;
            while (j < parts.size() && (used[j] || !Same(d, parts[j]))) ++j;
            ASSERT_LT(j, parts.size()) << "an instance of the record path the part path does not draw, at "
                                       << d.instance.model[3][0] << ", " << d.instance.model[3][1] << ", "
                                       << d.instance.model[3][2];
            used[j] = true;
        }
    }
    // Each switched-on part of every model is drawn once, where its transform is.
    void ExpectPartsDrawnWhereTheyAre(const std::vector<Drawn>& drawn) const {
        for (const Model& m : models)
            for (eng::MeshRenderer* p : m.parts) {
                if (!p->isActiveAndEnabled() || !p->sharedMaterial()) continue;
                int found = 0;
                for (const Drawn& d : drawn)
                    found += Near(d.instance.model, p->transform()->localToWorldMatrix());
                EXPECT_EQ(found, 1) << p->gameObject()->name();
            }
    }
    int ModelBatches() const {
        int n = 0;
        for (const eng::DrawBatch& b : rs->lastFrame().batches)
            n += b.kind == eng::DrawKind::Model;
        return n;
    }

    std::shared_ptr<eng::Material> eyes;
    std::shared_ptr<eng::Mesh> sphere;
    std::vector<Model> models;
};

TEST_F(RenderModelRecordTest, RecordsGoNearestFirstWhateverOrderTheModelsCameIn) {
    // The camera looks along +z from z = -12: records come out by distance ahead of it, and each Model
    // batch of the group reads the same records.
    rs->SetMinModelRecords(1);
    for (float z : {6.0f, -3.0f, 12.0f, 0.0f, 3.0f})
        Spawn({z * 0.2f, 0, z}, 0.05f);
    engine->Step(0.0f);
    engine->Step(0.0f);
    const eng::FrameData& f = rs->lastFrame();
    ASSERT_EQ(f.records.size(), models.size());
    std::vector<float> depths;
    for (const eng::ModelRecord& r : f.records)
        depths.push_back(r.root[3].z);
    EXPECT_EQ(depths, (std::vector<float>{-3, 0, 3, 6, 12}));
    for (const eng::DrawBatch& b : f.batches)
        if (b.kind == eng::DrawKind::Model) {
            EXPECT_EQ(b.firstInstance, 0u);
            EXPECT_EQ(b.instanceCount, models.size() * b.partsPerRecord);
        }
}

TEST_F(RenderModelRecordTest, RecordsDrawWhatThePartsDrawForEveryKindOfModel) {
    rs->SetMinModelRecords(1);  // every group of models draws from records, however small
    Spawn({-3, 0, 0}, 0.05f);
    Spawn({-1.5f, 0, 0}, 0.05f);  // the same pose as the first
    Spawn({0, 0, 0}, 0.25f);      // another pose of the same group
    Model painted = Spawn({1.5f, 0, 0}, 0.05f);
    eng::MaterialPropertyBlock red;
    red.SetColor(eng::ShaderID::BaseColor, eng::Color::Red());
    painted.parts[1]->SetPropertyBlock(&red);
    Model footless = Spawn({3, 0, 0}, 0.05f);
    footless.parts[4]->gameObject()->SetActive(false);
    Model small = Spawn({0, 3, 20}, 0.05f);
    small.root->transform()->SetLocalScale(eng::Vector3(0.04f));
    Model glassy = Spawn({0, -2, 0}, 0.15f);
    glassy.parts[4]->SetSharedMaterial(std::make_shared<eng::Material>(eng::Shader::Find("Transparent")));
    engine->Step(0.0f);
    engine->Step(0.0f);  // the small one's size on screen settles

    for (const Model& m : models)
        ASSERT_TRUE(m.renderer->drewSharedPose());
    const std::vector<Drawn> records = DrawnInstances();
    const eng::FrameStats withRecords = rs->stats();
    const eng::FrameData& f = rs->lastFrame();
    EXPECT_EQ(f.records.size(), models.size()) << "one record per model";
    EXPECT_GT(ModelBatches(), 0);
    // Groups: the three plain models; the painted one; the coarse one; the one with its foot off and
    // the one with a see-through foot (drawn on its own), whose opaque parts draw alike: four record
    // ranges.
    std::vector<uint32_t> groups;
    for (const eng::DrawBatch& b : f.batches)
        if (b.kind == eng::DrawKind::Model && std::find(groups.begin(), groups.end(), b.firstInstance) == groups.end())
            groups.push_back(b.firstInstance);
    EXPECT_EQ(groups.size(), 4u);
    bool coarse = false, blended = false;
    for (const eng::DrawBatch& b : f.batches) {
        coarse = coarse || (b.mesh == sphere.get() && b.indexStart == sphere->GetCoarseSubMesh(0).indexStart);
        blended = blended || (b.kind == eng::DrawKind::Mesh && b.shader == eng::Shader::Find("Transparent"));
    }
    EXPECT_TRUE(coarse) << "the small model draws its coarse spheres";
    EXPECT_TRUE(blended) << "the see-through foot is drawn on its own";
    ExpectPartsDrawnWhereTheyAre(records);

    rs->SetModelRecords(false);
    engine->Step(0.0f);
    EXPECT_TRUE(rs->lastFrame().records.empty());
    EXPECT_EQ(ModelBatches(), 0);
    const std::vector<Drawn> parts = DrawnInstances();
    ExpectSameInstances(records, parts);
    EXPECT_EQ(withRecords.instances, rs->stats().instances);
    EXPECT_EQ(withRecords.triangles, rs->stats().triangles);
    EXPECT_EQ(withRecords.renderers, rs->stats().renderers);

    // Changes between frames reach the models drawn from records at the next frame, as they reach the parts.
    struct Change {
        const char* what;
        std::function<void()> make;
        size_t groups;  // record ranges after it (0: not counted)
    };
    const Change changes[] = {
        {"the paint washed off", [&] { painted.parts[1]->SetPropertyBlock(nullptr); }, 3},
        {"the shared material's colour", [&] { material->SetColor(eng::Color::Blue()); }, 3},
        {"a part's material swapped", [&] { models[0].parts[4]->SetSharedMaterial(eyes); }, 4},
        {"a part switched off", [&] { models[1].parts[2]->SetEnabled(false); }, 5},
        {"the eyes' material destroyed", [&] { eng::Object::Destroy(eyes.get()); }, 0},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        rs->SetModelRecords(true);
        c.make();
        engine->Step(0.0f);
        groups.clear();
        for (const eng::DrawBatch& b : rs->lastFrame().batches)
            if (b.kind == eng::DrawKind::Model && std::find(groups.begin(), groups.end(), b.firstInstance) == groups.end())
                groups.push_back(b.firstInstance);
        if (c.groups > 0) {
            EXPECT_EQ(groups.size(), c.groups);
        }
        const std::vector<Drawn> changed = DrawnInstances();
        ExpectPartsDrawnWhereTheyAre(changed);
        rs->SetModelRecords(false);
        engine->Step(0.0f);
        ExpectSameInstances(changed, DrawnInstances());
    }
}

TEST_F(RenderModelRecordTest, SmallGroupsJoinTheListsAndLargeOnesDrawFromRecordsWithoutMoreDraws) {
    struct Case {
        const char* what;
        int models;
        bool records;
    };
    const int few = eng::RenderSystem::kMinModelRecords - 1;
    const Case cases[] = {
        {"a few models", few, false},
        {"a crowd", eng::RenderSystem::kMinModelRecords + 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = static_cast<int>(models.size()); i < c.models; ++i)
            Spawn({static_cast<float>(i % 8) - 3.5f, static_cast<float>(i / 8) - 1.0f, 0}, 0.1f);
        rs->SetModelRecords(true);
        engine->Step(0.0f);
        EXPECT_EQ(ModelBatches() > 0, c.records);
        const std::vector<Drawn> records = DrawnInstances();
        const eng::FrameStats withRecords = rs->stats();
        if (c.records) {
            // One pose for all: its relative matrices (one per transform below the root) once.
            EXPECT_EQ(anim->poseCache().size(), 1u);
            EXPECT_EQ(rs->lastFrame().poses.size(), 6u);
        }
        ExpectPartsDrawnWhereTheyAre(records);
        rs->SetModelRecords(false);
        engine->Step(0.0f);
        ExpectSameInstances(records, DrawnInstances());
        EXPECT_EQ(withRecords.drawCalls, rs->stats().drawCalls) << "one draw per state either way";
        EXPECT_EQ(withRecords.triangles, rs->stats().triangles);
    }
}

TEST_F(RenderModelRecordTest, EveryViewHasItsRecordsAndAPoseIsCopiedOnce) {
    rs->SetMinModelRecords(1);
    auto* second = eng::GameObject::Create("Second camera");
    second->transform()->SetPosition({0, 1, -14});
    second->AddComponent<eng::Camera>()->SetDepth(1);
    Spawn({-1, 0, 0}, 0.1f);
    Spawn({1, 0, 0}, 0.3f);
    engine->Step(0.0f);
    const eng::FrameData& f = rs->lastFrame();
    ASSERT_EQ(f.views.size(), 2u);
    EXPECT_EQ(f.records.size(), 4u) << "two models in two views";
    EXPECT_EQ(f.poses.size(), 2u * 6u) << "two poses, each once";
    for (const eng::ViewPass& v : f.views) {
        std::vector<Drawn> drawn;
        for (uint32_t i = 0; i < v.batchCount; ++i) {
            const eng::DrawBatch& b = f.batches[v.firstBatch + i];
            for (uint32_t j = 0; j < b.instanceCount; ++j)
                drawn.push_back({b.mesh, b.indexStart, b.indexCount, b.shader, b.texture, f.Instance(b, j)});
        }
        ExpectPartsDrawnWhereTheyAre(drawn);
    }
}

}  // namespace
