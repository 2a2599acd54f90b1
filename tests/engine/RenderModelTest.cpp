// Models drawn as one record (ModelRenderer): the parts' draws are the ones they would make on their
// own (same matrices, materials and property blocks, through an animated parent chain and after the
// model moves), the model is culled as a whole, and parts can still be switched off one by one.
#include "engine/core/World.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/RenderCollector.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

class RenderModelTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        rs = engine->GetSubsystem<eng::RenderSystem>();
        ASSERT_NE(rs, nullptr);
        auto* cam = eng::GameObject::Create("Camera");
        cam->transform()->SetPosition({0, 0, -10});
        camera = cam->AddComponent<eng::Camera>();
        material = std::make_shared<eng::Material>();
        box = eng::MeshBuilder::Box();
        // Root > Body > (Head > Eye), Foot: three drawn parts, two of them below an animated joint.
        root = eng::GameObject::Create("Model");
        body = Child(root, "Body", {0, 0.5f, 0});
        head = Child(body, "Head", {0, 0.6f, 0.1f});
        parts.push_back(Part(body, "Torso", {0, 0, 0}));
        parts.push_back(Part(head, "Eye", {0.1f, 0.05f, 0.2f}));
        parts.push_back(Part(root, "Foot", {0.2f, 0.0f, 0.0f}));
    }
    eng::GameObject* Child(eng::GameObject* parent, const char* name, const eng::Vector3& p) {
        auto* go = eng::GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        go->transform()->SetLocalPosition(p);
        return go;
    }
    eng::MeshRenderer* Part(eng::GameObject* parent, const char* name, const eng::Vector3& p) {
        eng::GameObject* go = Child(parent, name, p);
        go->transform()->SetLocalScale({0.3f, 0.2f, 0.4f});
        go->AddComponent<eng::MeshFilter>()->SetSharedMesh(box);
        auto* r = go->AddComponent<eng::MeshRenderer>();
        r->SetSharedMaterial(material);
        return r;
    }
    // The instance matrices of the last frame.
    std::vector<eng::Matrix4x4> Drawn() const {
        std::vector<eng::Matrix4x4> out;
        for (const eng::InstanceData& i : rs->lastFrame().instances)
            out.push_back(i.model);
        return out;
    }
    // Each part drawn once, with the world matrix its own transform has.
    void ExpectPartsDrawnWhereTheyAre(const char* when) {
        const std::vector<eng::Matrix4x4> drawn = Drawn();
        size_t expected = 0;
        for (eng::MeshRenderer* p : parts) {
            if (!p->isActiveAndEnabled()) continue;
            ++expected;
            const eng::Matrix4x4& want = p->transform()->localToWorldMatrix();
            int found = 0;
            for (const eng::Matrix4x4& m : drawn) {
                bool same = true;
                for (int c = 0; c < 4; ++c)
                    for (int r = 0; r < 4; ++r)
                        same = same && std::abs(m[c][r] - want[c][r]) < 1e-5f;
                found += same;
            }
            EXPECT_EQ(found, 1) << when << ": " << p->gameObject()->name();
        }
        EXPECT_EQ(drawn.size(), expected) << when;
    }

    eng::RenderSystem* rs = nullptr;
    eng::Camera* camera = nullptr;
    std::shared_ptr<eng::Material> material;
    std::shared_ptr<eng::Mesh> box;
    eng::GameObject* root = nullptr;
    eng::GameObject* body = nullptr;
    eng::GameObject* head = nullptr;
    std::vector<eng::MeshRenderer*> parts;
};

TEST_F(RenderModelTest, PartsAreDrawnWhereTheyAreThroughMovesAndMotions) {
    auto* model = root->AddComponent<eng::ModelRenderer>();
    EXPECT_EQ(model->partCount(), 3);
    engine->Step();
    EXPECT_EQ(rs->stats().renderers, 1) << "one record culled for the whole model";
    ExpectPartsDrawnWhereTheyAre("at rest");

    // The model moves and turns as a whole: relative poses stay, the world matrices follow.
    root->transform()->SetPositionAndRotation({1.0f, -0.5f, 2.0f}, eng::Quat::Euler({0, 30, 0}));
    engine->Step();
    ExpectPartsDrawnWhereTheyAre("after the model moved");

    // A joint in the middle of the chain moves (as a motion would), then the part at its end.
    body->transform()->SetLocalRotation(eng::Quat::Euler({-20, 0, 10}));
    engine->Step();
    ExpectPartsDrawnWhereTheyAre("after the body leaned");
    head->transform()->SetLocalScale({1.2f, 1.2f, 1.2f});
    parts[1]->transform()->SetLocalPosition({0, 0.1f, 0.3f});
    root->transform()->SetPosition({-1.0f, 0.0f, 1.0f});
    engine->Step();
    ExpectPartsDrawnWhereTheyAre("after the head grew and the eye moved");
}

TEST_F(RenderModelTest, CulledAsOneAndPartsSwitchOffOneByOne) {
    root->AddComponent<eng::ModelRenderer>();
    parts[2]->SetEnabled(false);
    parts[1]->gameObject()->SetActive(false);
    engine->Step();
    ExpectPartsDrawnWhereTheyAre("two parts off");
    EXPECT_TRUE(parts[0]->isVisible()) << "a drawn part counts as seen";
    EXPECT_FALSE(parts[2]->isVisible());

    parts[2]->SetEnabled(true);
    parts[1]->gameObject()->SetActive(true);
    engine->Step();
    EXPECT_EQ(rs->stats().renderers, 1) << "switched back on, the parts are still drawn with the model";
    ExpectPartsDrawnWhereTheyAre("parts back on");

    root->transform()->SetPosition({0, 0, -40});  // behind the camera
    engine->Step();
    EXPECT_EQ(rs->stats().culled, 1);
    EXPECT_TRUE(rs->lastFrame().instances.empty());
    EXPECT_FALSE(parts[0]->isVisible());
}

TEST_F(RenderModelTest, TheModelsBlobShadowIsDrawnWithItAndCulledWithIt) {
    auto* shadow = root->AddComponent<eng::BlobShadow>();
    auto* model = root->AddComponent<eng::ModelRenderer>();
    EXPECT_EQ(model->shadowCount(), 1);
    engine->Step();
    EXPECT_EQ(rs->stats().renderers, 1);
    int shadows = 0;
    for (const eng::DrawBatch& b : rs->lastFrame().batches)
        shadows += b.kind == eng::DrawKind::BlobShadow ? static_cast<int>(b.instanceCount) : 0;
    EXPECT_EQ(shadows, 1);
    EXPECT_TRUE(shadow->isVisible());
    root->transform()->SetPosition({0, 0, -40});
    engine->Step();
    EXPECT_FALSE(shadow->isVisible());
}

TEST_F(RenderModelTest, PropertyBlocksAndMaterialsOfPartsApply) {
    eng::MaterialPropertyBlock block;
    block.SetColor(eng::ShaderID::BaseColor, eng::Color::Red());
    parts[1]->SetPropertyBlock(&block);
    root->AddComponent<eng::ModelRenderer>();
    engine->Step();
    int red = 0;
    for (const eng::InstanceData& i : rs->lastFrame().instances)
        red += i.color == eng::Vector4(1, 0, 0, 1);
    EXPECT_EQ(red, 1);
    EXPECT_EQ(rs->stats().drawCalls, 1) << "the parts of one mesh and material still share a batch";

    // What a slot resolved to is kept between frames, and read again once the block or material changes.
    auto colours = [&] {
        std::vector<eng::Vector4> out;
        for (const eng::InstanceData& i : rs->lastFrame().instances)
            out.push_back(i.color);
        std::sort(out.begin(), out.end(), [](const eng::Vector4& a, const eng::Vector4& b) { return a.g < b.g; });
        return out;
    };
    eng::MaterialPropertyBlock green;
    green.SetColor(eng::ShaderID::BaseColor, eng::Color::Green());
    parts[1]->SetPropertyBlock(&green);
    material->SetColor(eng::Color::Blue());
    engine->Step();
    const std::vector<eng::Vector4> seen = colours();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], eng::Vector4(0, 0, 1, 1));
    EXPECT_EQ(seen[1], eng::Vector4(0, 0, 1, 1));
    EXPECT_EQ(seen[2], eng::Vector4(0, 1, 0, 1));
}

TEST_F(RenderModelTest, OpaquePartsJoinOneInstancedDrawWithLoneRenderersAndBlendedOnesKeepTheirOrder) {
    root->AddComponent<eng::ModelRenderer>();
    // A second model and a lone box of the same mesh and material: one instanced draw for all seven.
    eng::GameObject* other = eng::Instantiate(root);
    other->transform()->SetPosition({2, 0, 0});
    auto* lone = eng::GameObject::Create("Lone");
    lone->AddComponent<eng::MeshFilter>()->SetSharedMesh(box);
    lone->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(material);
    engine->Step();
    EXPECT_EQ(rs->stats().drawCalls, 1);
    EXPECT_EQ(rs->stats().instances, 7);

    // A see-through part is sorted among the blended draws, behind-first, as a lone renderer is.
    auto glass = std::make_shared<eng::Material>(eng::Shader::Find("Transparent"));
    parts[1]->SetSharedMaterial(glass);
    auto* pane = eng::GameObject::Create("Pane");
    pane->transform()->SetPosition({0, 0, 5});  // farther than the model
    pane->AddComponent<eng::MeshFilter>()->SetSharedMesh(box);
    pane->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(glass);
    engine->Step();
    const eng::FrameData& f = rs->lastFrame();
    std::vector<float> blendedZ;
    for (const eng::DrawBatch& b : f.batches)
        if (b.material == glass.get())
            for (uint32_t i = 0; i < b.instanceCount; ++i)
                blendedZ.push_back(f.instances[b.firstInstance + i].model[3][2]);
    ASSERT_EQ(blendedZ.size(), 2u);
    EXPECT_GT(blendedZ[0], blendedZ[1]) << "the far pane first, then the model's part";
}

TEST_F(RenderModelTest, AModelSmallOnScreenDrawsTheCoarseMeshesOfItsPartsWithoutFlickering) {
    auto sphere = eng::MeshBuilder::Sphere(0.5f, 12, 8);
    ASSERT_NE(sphere->coarse(1), nullptr);
    ASSERT_NE(sphere->coarse(2), nullptr);
    for (eng::MeshRenderer* p : parts)
        p->GetComponent<eng::MeshFilter>()->SetSharedMesh(sphere);
    root->transform()->SetLocalScale(eng::Vector3(0.1f));  // small, so that it is small on screen near by
    auto* model = root->AddComponent<eng::ModelRenderer>();
    engine->Step();

    // Puts the model where its bounds' radius is `pixels` on screen (the camera looks along +Z from z = -10).
    const float pixelScale = camera->projectionMatrix()[1][1] * camera->pixelRect().height * 0.5f;
    auto placeAt = [&](float pixels) {
        const eng::Bounds b = model->bounds();
        const float radius = glm::length(b.extents);
        const float depth = radius * pixelScale / pixels;
        const float centreAboveRoot = b.center.z - root->transform()->position().z;
        root->transform()->SetPosition({0, 0, depth - 10.0f - centreAboveRoot});
    };
    // The index ranges the model's draws used (the coarse ones follow the mesh's own indices).
    const uint32_t levelStart[] = {0u, sphere->GetCoarseSubMesh(0, 1).indexStart,
                                   sphere->GetCoarseSubMesh(0, 2).indexStart};
    ASSERT_GT(levelStart[1], 0u);
    ASSERT_GT(levelStart[2], levelStart[1]);
    auto modelRanges = [&] {
        std::vector<uint32_t> out;
        for (const eng::DrawBatch& b : rs->lastFrame().batches)
            if (b.instanceCount == 3) out.push_back(b.indexStart);
        return out;
    };
    // With one model in view the coarse threshold is its least value and there is no coarsest level;
    // the coarsest threshold a crowd would give is set on the camera before each frame.
    const float t = eng::RenderCollector::kCoarseBelowPixels;
    const float h = eng::RenderCollector::kCoarseHysteresis;
    struct Step {
        const char* what;
        float pixels;
        int level;
        float coarsestBelow = 0.0f;  // as in a crowd
    };
    const float t2 = 3.0f;
    const Step steps[] = {
        {"near", 3.0f * t, 0},
        {"just under the threshold", 0.9f * t, 1},
        {"back over it, within the band", (1.0f + h) * 0.5f * t, 1},
        {"past the band", 1.1f * h * t, 0},
        {"within the band from above", (1.0f + h) * 0.5f * t, 0},
        {"very far but alone: no coarsest level", 0.3f * t2, 1},
        {"far in a crowd", 0.8f * t2, 2, t2},
        {"back within the coarsest band", (1.0f + h) * 0.5f * t2, 2, t2},
        {"past the coarsest band", 1.1f * h * t2, 1, t2},
        {"near again", 3.0f * t, 0, t2},
        {"very far in a crowd: from full detail straight to the coarsest", 0.3f * t2, 2, t2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        placeAt(s.pixels);
        camera->SetCoarsestBelowPixels(s.coarsestBelow);
        engine->Step();
        const std::vector<uint32_t> ranges = modelRanges();
        ASSERT_EQ(ranges.size(), 1u) << "the three parts in one instanced draw";
        EXPECT_EQ(ranges[0], levelStart[s.level]);
        ExpectPartsDrawnWhereTheyAre(s.what);
    }
    const uint32_t coarseStart = levelStart[1];  // the far model, alone again, draws level 1

    // A lone renderer of the same mesh beside the far model keeps its full mesh (only models go coarse).
    auto* lone = eng::GameObject::Create("Lone");
    lone->AddComponent<eng::MeshFilter>()->SetSharedMesh(sphere);
    lone->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(material);
    lone->transform()->SetPosition(root->transform()->position() + eng::Vector3(1, 0, 0));
    lone->transform()->SetLocalScale(eng::Vector3(0.2f));
    engine->Step();
    std::vector<uint32_t> drawn;
    for (const eng::DrawBatch& b : rs->lastFrame().batches)
        if (b.mesh == sphere.get()) drawn.push_back(b.indexStart);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 0u), 1);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), coarseStart), 1);
}

TEST_F(RenderModelTest, InABigCrowdOnlyTheNearestModelsKeepTheirFullDetail) {
    auto sphere = eng::MeshBuilder::Sphere(0.5f, 12, 8);
    for (eng::MeshRenderer* p : parts)
        p->GetComponent<eng::MeshFilter>()->SetSharedMesh(sphere);
    root->AddComponent<eng::ModelRenderer>();
    // Rows of ten models, one row every 3 m going away from the camera.
    constexpr int kPerRow = 10;
    std::vector<eng::GameObject*> models{root};
    auto rowZ = [](int row) { return 5.0f + 3.0f * static_cast<float>(row); };
    auto grow = [&](int rows) {
        while (static_cast<int>(models.size()) < rows * kPerRow) models.push_back(eng::Instantiate(root));
        for (size_t i = 0; i < models.size(); ++i) {
            const int row = static_cast<int>(i) / kPerRow, col = static_cast<int>(i) % kPerRow;
            models[i]->transform()->SetPosition({(static_cast<float>(col) - 4.5f) * 0.8f, 0, rowZ(row)});
            models[i]->SetActive(row < rows);
        }
    };
    // A part's level of detail from the range its draw used.
    auto levelOf = [&](uint32_t indexStart) {
        for (int level = 1; level <= eng::Mesh::kCoarseLevels; ++level)
            if (indexStart == sphere->GetCoarseSubMesh(0, level).indexStart) return level;
        EXPECT_EQ(indexStart, 0u);
        return 0;
    };
    struct Case {
        const char* what;
        int rows;
    };
    const Case cases[] = {{"a small group", 3}, {"a crowd", 12}, {"a big crowd", 25}, {"a small group again", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grow(c.rows);
        engine->Step();  // the thresholds follow from what a frame drew: the next one draws with them
        engine->Step();
        // Parts drawn at each level, by row (a part's row from its instance's z).
        std::vector<std::array<int, eng::Mesh::kCoarseLevels + 1>> partsAt(static_cast<size_t>(c.rows));
        const eng::FrameData& f = rs->lastFrame();
        for (const eng::DrawBatch& b : f.batches)
            for (uint32_t i = 0; i < b.instanceCount; ++i) {
                const float z = f.instances[b.firstInstance + i].model[3][2];
                const size_t row = static_cast<size_t>(std::lround((z - rowZ(0)) / 3.0f));
                ASSERT_LT(row, partsAt.size());
                ++partsAt[row][static_cast<size_t>(levelOf(b.indexStart))];
            }
        int modelsAt[eng::Mesh::kCoarseLevels + 1] = {};
        int farthestLevel = 0;
        for (size_t row = 0; row < partsAt.size(); ++row) {
            int levelsInRow = 0, level = 0, count = 0;
            for (int l = 0; l <= eng::Mesh::kCoarseLevels; ++l)
                if (partsAt[row][static_cast<size_t>(l)] > 0) {
                    ++levelsInRow;
                    level = l;
                    count += partsAt[row][static_cast<size_t>(l)];
                    modelsAt[l] += partsAt[row][static_cast<size_t>(l)] / 3;
                }
            EXPECT_EQ(count, 3 * kPerRow) << "row " << row;
            EXPECT_EQ(levelsInRow, 1) << "a row is as far as one model: " << row;
            EXPECT_GE(level, farthestLevel) << "a row in finer detail behind a coarser one: " << row;
            farthestLevel = std::max(farthestLevel, level);
        }
        const int models = c.rows * kPerRow;
        if (models <= eng::RenderCollector::kDetailedModels) {
            EXPECT_EQ(modelsAt[0], models) << "a group of that size keeps its full meshes";
        } else {
            EXPECT_GT(modelsAt[0], 0) << "the nearest rows keep their detail";
            EXPECT_LE(modelsAt[0], eng::RenderCollector::kDetailedModels);
            EXPECT_GT(modelsAt[1], 0);
        }
        if (models <= eng::RenderCollector::kCoarseModels) {
            EXPECT_EQ(modelsAt[2], 0) << "a crowd of that size has nothing at the coarsest level";
        } else {
            EXPECT_GT(modelsAt[2], 0) << "the farthest rows draw the coarsest meshes";
            EXPECT_LE(modelsAt[0] + modelsAt[1], eng::RenderCollector::kCoarseModels);
        }
    }
}

TEST_F(RenderModelTest, PartsDrawThemselvesAgainWhenTheModelRendererGoes) {
    auto* model = root->AddComponent<eng::ModelRenderer>();
    engine->Step();
    eng::Object::DestroyImmediate(model);
    engine->Step();
    EXPECT_EQ(rs->stats().renderers, 3);
    ExpectPartsDrawnWhereTheyAre("without the model renderer");
}

}  // namespace
