// The renderer without a GPU (the null device of headless runs): materials and copies, property
// blocks, store files of materials and meshes, cameras, culling, batching and draw order. The same
// frames are built as with a GPU, so what is checked here holds for windowed runs too.
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/GroupedSort.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

// Taken during static initialisation, before any engine exists.
const int s_StaticBaseColor = eng::Shader::PropertyToID("_BaseColor");

// Fixture for the scene tests. Each starts with a booted headless engine, a perspective camera at
// z = -10 looking along +z, one default material and one box mesh. A test places objects, calls
// engine->Step() to build a frame, then reads rs->stats() or rs->lastFrame(). The two tests that
// call Boot again with their own store use neither rs nor camera afterwards; keep to that, as both
// pointers come from the first boot.
class RenderSceneTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // The base SetUp must run first, as it provides the engine. If the subsystem is missing,
        // the fatal assertion leaves SetUp and gtest skips the test body, so no test dereferences
        // a null rs.
        rs = engine->GetSubsystem<eng::RenderSystem>();
        ASSERT_NE(rs, nullptr);
        auto* cam = eng::GameObject::Create("Camera");
        cam->transform()->SetPosition({0, 0, -10});
        camera = cam->AddComponent<eng::Camera>();
        material = std::make_shared<eng::Material>();
        box = eng::MeshBuilder::Box();
    }
    // Places a mesh renderer at pos. A null material or mesh means the fixture's own, so boxes
    // added with only a position share both by pointer and can land in one batch. Tests that need
    // separate batches pass something of their own.
    eng::MeshRenderer* AddBox(const eng::Vector3& pos, std::shared_ptr<eng::Material> m = nullptr,
                              std::shared_ptr<eng::Mesh> mesh = nullptr) {
        auto* go = eng::GameObject::Create("Box");
        go->transform()->SetPosition(pos);
        go->AddComponent<eng::MeshFilter>()->SetSharedMesh(mesh ? mesh : box);
        auto* r = go->AddComponent<eng::MeshRenderer>();
        r->SetSharedMaterial(m ? m : material);
        return r;
    }
    eng::RenderSystem* rs = nullptr;
    eng::Camera* camera = nullptr;
    // Shared by pointer among the boxes of a test. Tests recognise its batches by this address and
    // change its colour, shader or queue in place, which affects each renderer still using it.
    std::shared_ptr<eng::Material> material;
    std::shared_ptr<eng::Mesh> box;
};

TEST_F(RenderSceneTest, PropertyIdsAreStableAndUsableFromStaticInitialisation) {
    // The constant was taken before SetUp booted this engine, so equality here shows that an id
    // handed out earlier stays valid after a boot.
    EXPECT_EQ(s_StaticBaseColor, eng::Shader::PropertyToID("_BaseColor"));
    EXPECT_EQ(eng::ShaderID::BaseColor, s_StaticBaseColor);
    // One name is a prefix of the other, so a lookup that compared only the beginning would give
    // both the same id.
    EXPECT_NE(eng::Shader::PropertyToID("_BaseMap"), eng::Shader::PropertyToID("_BaseMap_ST"));
    EXPECT_EQ(eng::Shader::PropertyName(eng::ShaderID::BaseMapST), "_BaseMap_ST");
    for (const char* name : {"Lit", "Unlit", "Transparent", "Additive", "Sprite", "Particles/Alpha",
                             "Particles/Additive", "Text"})
        EXPECT_NE(eng::Shader::Find(name), nullptr) << name;
    EXPECT_EQ(eng::Shader::Find("Nope"), nullptr);
}

TEST_F(RenderSceneTest, HeadlessEnginesUseTheNullDevice) {
    EXPECT_FALSE(rs->hasGpu());
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_FALSE(rs->ReadPixels(px, w, h));
}

TEST_F(RenderSceneTest, MaterialsMakesOneSetOfCopiesPerRenderer) {
    eng::MeshRenderer* a = AddBox({0, 0, 0});
    eng::MeshRenderer* b = AddBox({1, 0, 0});
    // This call has a side effect: it puts the copy in the renderer's slot, so sharedMaterial()
    // returns the copy from now on. Renderer b is never asked for its materials and so still holds
    // the original.
    auto copies = a->materials();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(copies[0], material);
    EXPECT_EQ(a->materials()[0], copies[0]) << "later calls return the same copies";
    EXPECT_EQ(a->sharedMaterial(), copies[0]);
    EXPECT_EQ(b->sharedMaterial(), material) << "other renderers keep the shared material";
    // Painting the copy red and then finding the original still white shows that the two share no
    // property storage, not just that their addresses differ.
    copies[0]->SetColor(eng::Color::Red());
    EXPECT_EQ(material->color(), eng::Color::White());
    EXPECT_EQ(copies[0]->name(), material->name() + " (Instance)");
}

TEST_F(RenderSceneTest, PropertyBlocksPerSlotWinOverTheAllSlotsBlock) {
    eng::MeshRenderer* r = AddBox({0, 0, 0});
    eng::MaterialPropertyBlock all, slot;
    all.SetColor(eng::ShaderID::BaseColor, eng::Color::Red());
    slot.SetColor(eng::ShaderID::BaseColor, eng::Color::Green());
    r->SetPropertyBlock(&all);
    // Slot 0 has no block of its own yet, so the lookup falls back to the block set without a slot
    // number, which is red.
    EXPECT_EQ(r->EffectiveBlock(0)->Find(eng::ShaderID::BaseColor)->value, eng::Vector4(1, 0, 0, 1));
    // Both blocks now set the same property, and the slot's green must hide the red, although the
    // all-slots block is still there.
    r->SetPropertyBlock(&slot, 0);
    EXPECT_EQ(r->EffectiveBlock(0)->Find(eng::ShaderID::BaseColor)->value, eng::Vector4(0, 1, 0, 1));
    eng::MaterialPropertyBlock out;
    // The destination starts with a value in it, since an empty one would pass even if
    // GetPropertyBlock left it untouched. Slot 3 never gets a block in this test.
    out.SetFloat(7, 1);
    r->GetPropertyBlock(out, 3);
    EXPECT_TRUE(out.isEmpty()) << "getting a slot without a block empties the destination";
    // Null removes a block, and each level is removed separately. HasPropertyBlock() turns false
    // only once both the slot's block and the all-slots one are gone.
    r->SetPropertyBlock(nullptr, 0);
    r->SetPropertyBlock(nullptr);
    EXPECT_FALSE(r->HasPropertyBlock());
    // The frame uses the block's colour as the instance colour.
    r->SetPropertyBlock(&slot, 0);
    // The material is still white, so a green instance can only have taken its colour from the
    // slot's block.
    engine->Step();
    ASSERT_EQ(rs->lastFrame().instances.size(), 1u);
    EXPECT_EQ(rs->lastFrame().instances[0].color, eng::Vector4(0, 1, 0, 1));
}

TEST_F(RenderSceneTest, MaterialFilesLoadWithTheirTexturesAndReportMistakes) {
    auto road = eng::Resources::Load<eng::Material>("Materials/Road");
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->shader(), eng::Shader::Find("Lit"));
    EXPECT_NE(road->mainTexture(), nullptr);

    // The first part reads the fixture's own store. From here the test writes a small store in a
    // temporary directory and boots on it, so the broken files stay away from the other tests.
    std::string dir = test::TempDir("-store");
    std::filesystem::create_directories(dir + "/Materials");
    // Valid JSON with a value of the wrong kind: a number where a colour is expected. The failure
    // therefore comes from reading the material and not from parsing the text.
    std::ofstream(dir + "/Materials/Bad.json") << R"({"shader": "Lit", "colors": {"_BaseColor": 5}})";
    std::ofstream(dir + "/Materials/Unknown.json") << R"({"shader": "Glass"})";
    std::ofstream(dir + "/Materials/Good.json")
        << R"({"shader": "Additive", "colors": {"_BaseColor": "#FF000080"}, "floats": {"_Glow": 2}, "renderQueue": 3100})";
    Boot(test::HeadlessConfig({dir}));
    std::string error;
    // LoadAsset is used for the failing files because it hands back the error text along with the
    // null result; the plain Load call takes no error argument.
    EXPECT_EQ(eng::Resources::LoadAsset("Materials/Bad", eng::Material::StaticType(), &error), nullptr);
    // The message must hold the file and the path of the offending value inside it, so that
    // whoever edits the store can find the mistake.
    EXPECT_NE(error.find("Materials/Bad.json /colors/_BaseColor"), std::string::npos) << error;
    EXPECT_EQ(eng::Resources::LoadAsset("Materials/Unknown", eng::Material::StaticType(), &error), nullptr);
    EXPECT_NE(error.find("unknown shader 'Glass'"), std::string::npos) << error;
    auto good = eng::Resources::Load<eng::Material>("Materials/Good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->shader()->blend(), eng::BlendMode::Additive);
    EXPECT_FLOAT_EQ(good->GetFloat(eng::Shader::PropertyToID("_Glow")), 2);
    EXPECT_EQ(good->renderQueue(), 3100);
    // The last two hex digits of #FF000080 are the alpha: 0x80 is 128, and 128 / 255 is about
    // 0.502. Half exactly would miss the tolerance.
    EXPECT_NEAR(good->color().a, 128 / 255.0f, 1e-6);
}

TEST_F(RenderSceneTest, MeshFilesGiveGeneratedOrListedMeshes) {
    auto sphere = eng::Resources::Load<eng::Mesh>("Meshes/Sphere");
    ASSERT_NE(sphere, nullptr);
    EXPECT_GT(sphere->triangleCount(), 50);
    EXPECT_NEAR(sphere->bounds().extents.x, 0.5f, 1e-4);

    std::string dir = test::TempDir("-store");
    std::filesystem::create_directories(dir + "/Meshes");
    std::ofstream(dir + "/Meshes/Tri.json")
        << R"({"vertices": [[0,0,0],[0,1,0],[1,0,0]], "indices": [0,1,2]})";
    // One vertex makes 0 the only valid index. The first entry passes and the second, at position
    // 1, is out of range, which is why the error below names /indices/1.
    std::ofstream(dir + "/Meshes/Broken.json") << R"({"vertices": [[0,0,0]], "indices": [0,1,2]})";
    std::ofstream(dir + "/Meshes/Blob.json") << R"({"primitive": "Blob"})";
    Boot(test::HeadlessConfig({dir}));
    auto tri = eng::Resources::Load<eng::Mesh>("Meshes/Tri");
    ASSERT_NE(tri, nullptr);
    // The file lists no normals, so loading has to make them, one for each vertex. For this
    // triangle the edges (0,1,0) and (1,0,0) have the cross product (0,0,-1), the value expected
    // next.
    ASSERT_EQ(tri->normals.size(), 3u);
    EXPECT_EQ(tri->normals[0], eng::Vector3(0, 0, -1)) << "clockwise seen from -Z faces -Z";
    std::string error;
    EXPECT_EQ(eng::Resources::LoadAsset("Meshes/Broken", eng::Mesh::StaticType(), &error), nullptr);
    EXPECT_NE(error.find("/indices/1"), std::string::npos) << error;
    EXPECT_EQ(eng::Resources::LoadAsset("Meshes/Blob", eng::Mesh::StaticType(), &error), nullptr);
    EXPECT_NE(error.find("unknown primitive 'Blob'"), std::string::npos) << error;
}

TEST_F(RenderSceneTest, GeneratedMeshesAreClosedAndFaceOutwards) {
    std::vector<std::shared_ptr<eng::Mesh>> meshes = {
        eng::MeshBuilder::Box(),      eng::MeshBuilder::Sphere(), eng::MeshBuilder::Capsule(),
        eng::MeshBuilder::Cylinder(), eng::MeshBuilder::Cone(),   eng::MeshBuilder::Torus()};
    // Every face normal points away from the centre (torus: from its ring), for the meshes and the
    // coarse versions of the round shapes.
    auto faceOutwards = [](const auto& m, bool torus) {
        // A fatal assertion inside a lambda leaves only the lambda, so an empty mesh is reported
        // and the loop goes on to the next shape.
        ASSERT_GT(m.indices.size(), 0u);
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            eng::Vector3 c = (m.vertices[m.indices[i]] + m.vertices[m.indices[i + 1]] +
                              m.vertices[m.indices[i + 2]]) /
                             3.0f;
            // For a torus the reference is the nearest point of the ring of radius 0.5, not the
            // centre. On the inner side of the tube, a face at (0.3,0,0) has a normal towards -x:
            // measured from the centre the dot product would be negative, while 0.3 - 0.5 = -0.2
            // makes it positive.
            eng::Vector3 from = torus ? c - eng::Vec::Normalized(eng::Vector3(c.x, 0, c.z)) * 0.5f : c;
            // The normal is that of the triangle's first vertex, so this checks the stored normals
            // and not the winding of the indices.
            EXPECT_GT(glm::dot(m.normals[m.indices[i]], from), 0.0f) << "triangle " << i / 3;
        }
    };
    // Counts the shapes that have each coarse level; level 1 is counted at index 0. The totals
    // below catch a shape that silently lost a level, which the loop itself would just skip.
    int coarse[eng::Mesh::kCoarseLevels] = {};
    for (const auto& m : meshes) {
        SCOPED_TRACE(m->name());
        faceOutwards(*m, m->name() == "Torus");
        for (int level = 1; level <= eng::Mesh::kCoarseLevels; ++level) {
            if (!m->coarse(level)) continue;
            SCOPED_TRACE(level);
            faceOutwards(*m->coarse(level), m->name() == "Torus");
            ++coarse[level - 1];
        }
    }
    EXPECT_EQ(coarse[0], 5) << "every shape but the box has a coarse version";
    EXPECT_EQ(coarse[1], 4) << "and, at the default detail, a coarsest one but the torus (its tube has four sides at level 1)";
    auto plane = eng::MeshBuilder::Plane(2, 4);
    EXPECT_EQ(plane->normals[0], eng::Vector3(0, 1, 0));
    // Extents are half sizes: a plane of length 4 along z reaches 2 to either side of its centre.
    EXPECT_NEAR(plane->bounds().extents.z, 2.0f, 1e-5);
}

// Checks each coarse level against the full mesh: its index range, its arrays and its outline.
// Levels count from 1, and a shape may have fewer than kCoarseLevels of them, or none.
TEST_F(RenderSceneTest, CoarseVersionsKeepTheShapeSizeAndSubMeshesWithFewerTriangles) {
    struct Case {
        const char* what;
        std::shared_ptr<eng::Mesh> mesh;
        float outer;  // the shape's radius about its axis
        int levels;   // coarse levels it has (the second only where it has fewer triangles still)
    };
    // The detail arguments decide how many levels a shape gets, so sphere and torus appear at two
    // details each. The outer radius of a torus is ring plus tube, 0.5 + 0.2 = 0.7.
    const Case cases[] = {
        {"sphere", eng::MeshBuilder::Sphere(0.5f, 12, 8), 0.5f, 2},
        {"low sphere", eng::MeshBuilder::Sphere(0.5f, 8, 5), 0.5f, 1},
        {"capsule", eng::MeshBuilder::Capsule(0.3f, 1.5f, 12, 3), 0.3f, 2},
        {"cylinder", eng::MeshBuilder::Cylinder(0.5f, 2.0f, 12), 0.5f, 2},
        {"cone", eng::MeshBuilder::Cone(0.5f, 1.0f, 7), 0.5f, 1},
        {"torus", eng::MeshBuilder::Torus(0.5f, 0.2f, 16, 8), 0.7f, 1},
        {"fine torus", eng::MeshBuilder::Torus(0.5f, 0.2f, 32, 16), 0.7f, 2},
    };
    // The farthest a vertex is from the axis (the torus: from its ring's centre line and back).
    auto reach = [](const std::vector<eng::Vector3>& vertices) {
        // The axis is y, so only x and z count. The result is a radius and says nothing about
        // height, which is compared separately through the bounds.
        float r = 0;
        for (const eng::Vector3& v : vertices)
            r = std::max(r, std::sqrt(v.x * v.x + v.z * v.z));
        return r;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LE(reach(c.mesh->vertices), c.outer + 1e-4f);
        // Drawn from the indices as uploaded: each level's follow the mesh's own and the finer levels'.
        uint32_t start = static_cast<uint32_t>(c.mesh->indices.size());
        // Two running values: start is where the next level's indices begin in the joined buffer,
        // and finer is the index count of the level before. With 300 indices in the mesh and 120
        // in level 1, level 1 starts at 300 and level 2 at 420.
        size_t finer = c.mesh->indices.size();
        for (int level = 1; level <= eng::Mesh::kCoarseLevels; ++level) {
            SCOPED_TRACE(level);
            const eng::Mesh::Geometry* coarse = c.mesh->coarse(level);
            // A level the shape doesn't have shows in two ways that must agree: null geometry and
            // a range of zero indices.
            if (level > c.levels) {
                EXPECT_EQ(coarse, nullptr);
                EXPECT_EQ(c.mesh->GetCoarseSubMesh(0, level).indexCount, 0u);
                continue;
            }
            ASSERT_NE(coarse, nullptr);
            EXPECT_LT(coarse->indices.size(), finer) << "fewer triangles than the level before";
            if (level == 1) {
                // The 24 is slack for small shapes: a mesh of 300 indices may have at most (300 +
                // 24) / 2 = 162 in level 1, which is 12 indices or four triangles above half.
                EXPECT_LE(coarse->indices.size() * 2, c.mesh->indices.size() + 24) << "about half or less";
            }
            finer = coarse->indices.size();
            EXPECT_GT(coarse->indices.size(), 0u);
            EXPECT_EQ(coarse->normals.size(), coarse->vertices.size());
            EXPECT_EQ(coarse->uv.size(), coarse->vertices.size());
            // Indices of a coarse level count from its own first vertex, not from the start of the
            // full mesh's vertices, so they are checked against the coarse array alone.
            for (uint32_t i : coarse->indices)
                ASSERT_LT(i, coarse->vertices.size());
            const eng::Mesh::SubMesh range = c.mesh->GetCoarseSubMesh(0, level);
            EXPECT_EQ(range.indexStart, start);
            EXPECT_EQ(range.indexCount, coarse->indices.size());
            // These shapes have a single submesh. Asking for a submesh that isn't there gives an
            // empty range.
            EXPECT_EQ(c.mesh->GetCoarseSubMesh(1, level).indexCount, 0u);
            start += range.indexCount;
            // The same size: the coarse shape reaches the same top and bottom and no farther from the
            // axis than the shape's radius, losing at most a third of the width (a square section of a
            // round one).
            const eng::Bounds& full = c.mesh->bounds();
            eng::Vector3 lo = coarse->vertices[0], hi = coarse->vertices[0];
            for (const eng::Vector3& v : coarse->vertices) {
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
            // Bounds is built from the centre and the whole size, so its extents come out as half
            // of hi - lo: a shape from y = -0.5 to 0.5 has size 1 and extent 0.5.
            const eng::Bounds b((lo + hi) * 0.5f, hi - lo);
            EXPECT_NEAR(b.center.y, full.center.y, 1e-4f);
            EXPECT_NEAR(b.extents.y, full.extents.y, 1e-4f);
            EXPECT_LE(reach(coarse->vertices), c.outer + 1e-4f);
            // Axes 0 and 2 are x and z. A square inside a circle, with its sides facing the axes,
            // reaches cos 45° = 0.707 of the radius along each, just above the 0.66 asked for.
            for (int axis : {0, 2})
                EXPECT_GE(b.extents[axis], full.extents[axis] * 0.66f);
        }
    }
    // The smallest shapes have nothing coarser; an edited mesh drops its coarse version.
    EXPECT_EQ(eng::MeshBuilder::Sphere(0.5f, 3, 2)->coarse(), nullptr);
    EXPECT_EQ(eng::MeshBuilder::Cone(0.5f, 1.0f, 3)->coarse(), nullptr);
    EXPECT_EQ(eng::MeshBuilder::Box()->coarse(), nullptr);
    auto edited = eng::MeshBuilder::Sphere();
    // Makes sure the level exists before the edit; otherwise the null checks after it would prove
    // nothing.
    ASSERT_NE(edited->coarse(2), nullptr);
    edited->vertices[0].y += 1.0f;
    // Vertices are public and written directly, so the mesh learns of the edit only through this
    // call. Coarse geometry made from the old vertices would no longer match the shape.
    edited->MarkChanged();
    EXPECT_EQ(edited->coarse(1), nullptr);
    EXPECT_EQ(edited->coarse(2), nullptr);
    // Meshes of the store made from a primitive have theirs.
    auto stored = eng::Resources::Load<eng::Mesh>("Meshes/SphereLow");
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(stored->coarse(), nullptr);
    EXPECT_LT(stored->coarse()->indices.size(), stored->indices.size());
}

TEST_F(RenderSceneTest, WorldToScreenPointIsInPixelsFromTheBottomLeft) {
    // Pixel results depend on the screen size, so it is fixed first. The world origin lies on the
    // camera's axis and lands on half of each side, 270 and 480.
    eng::Screen::SetSize(540, 960);
    eng::Vector3 centre = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 270, 1e-3);
    EXPECT_NEAR(centre.y, 480, 1e-3);
    EXPECT_NEAR(centre.z, 10, 1e-4) << "z is the distance in front of the camera";
    eng::Vector3 upRight = camera->WorldToScreenPoint({1, 1, 0});
    EXPECT_GT(upRight.x, 270);
    EXPECT_GT(upRight.y, 480);
    // The top edge of the view at distance 10 for a 60° field of view.
    float top = 10 * std::tan(30 * eng::Mathf::Deg2Rad);
    // The camera sees 30° above its axis, so at distance 10 the view's top edge is at 10 * tan 30°
    // = 5.77, which must fall on the last pixel row, 960.
    EXPECT_NEAR(camera->WorldToScreenPoint({0, top, 0}).y, 960, 1e-2);
    EXPECT_LT(camera->WorldToScreenPoint({0, 0, -20}).z, 0) << "behind the camera";
    // A round trip through both conversions. The third number is the distance from the camera, so
    // with the camera at z = -10 a depth of 7 is the world plane z = -3.
    eng::Vector3 back = camera->ScreenToWorldPoint({400, 100, 7});
    eng::Vector3 again = camera->WorldToScreenPoint(back);
    EXPECT_NEAR(again.x, 400, 1e-2);
    EXPECT_NEAR(again.y, 100, 1e-2);
    EXPECT_NEAR(again.z, 7, 1e-3);
}

// A camera with a minimum aspect keeps its width on narrower screens (a tall phone, a window dragged
// narrow) and shows more above and below; at that aspect or wider its vertical angle holds.
TEST_F(RenderSceneTest, NarrowScreensKeepTheWidthOfTheMinimumAspect) {
    eng::Screen::SetSize(540, 960);
    // The minimum is 0.5625, the aspect of the 540x960 screen itself, so that size is the boundary
    // case where nothing may change yet.
    camera->SetMinimumAspect(540.0f / 960.0f);
    // The world half-width seen at distance 10 on a 9:16 screen.
    const float halfWidth = 10 * std::tan(30 * eng::Mathf::Deg2Rad) * (540.0f / 960.0f);
    struct Case {
        int width, height;
        bool orthographic;
    } cases[] = {{540, 960, false}, {540, 1200, false}, {300, 960, false}, {1080, 960, false},
                 {540, 960, true},  {432, 960, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.orthographic ? " ortho" : ""));
        eng::Screen::SetSize(c.width, c.height);
        camera->SetOrthographic(c.orthographic);
        camera->SetOrthographicSize(5.0f);
        const float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
        // The small margin keeps 540x960 from counting as narrow through rounding. 540x1200 and
        // 432x960 (0.45) and 300x960 (0.3125) are narrow; 1080x960 (1.125) is not.
        const bool narrow = aspect < 540.0f / 960.0f - 1e-6f;
        // The world x that must stay at the right edge of the screen: 5 * 0.5625 = 2.81 in
        // orthographic mode, 5.77 * 0.5625 = 3.25 in perspective at distance 10.
        const float edge = c.orthographic ? 5.0f * (540.0f / 960.0f) : halfWidth;
        if (narrow) {
            EXPECT_NEAR(camera->WorldToScreenPoint({edge, 0, 0}).x, c.width, 0.05f) << "the same width";
            // The width is kept by widening the vertical view. For the 432x960 orthographic case,
            // a half-width of 2.81 at aspect 0.45 needs a half-height of 6.25 in place of 5.
            EXPECT_GT(camera->orthographic() ? camera->viewOrthographicSize() : camera->viewFieldOfView(),
                      camera->orthographic() ? 5.0f : 60.0f);
        } else {
            const float top = c.orthographic ? 5.0f : 10 * std::tan(30 * eng::Mathf::Deg2Rad);
            EXPECT_NEAR(camera->WorldToScreenPoint({0, top, 0}).y, c.height, 0.05f) << "the height holds";
        }
    }
    camera->SetMinimumAspect(0.0f);
    // 300x960 was narrow under the old minimum, so an unchanged 60° here shows that a minimum of 0
    // turns the rule off.
    eng::Screen::SetSize(300, 960);
    camera->SetOrthographic(false);
    EXPECT_FLOAT_EQ(camera->viewFieldOfView(), 60.0f) << "off: the vertical angle always holds";
}

TEST_F(RenderSceneTest, CamerasDrawInDepthOrderAndTheMainCameraIsTagged) {
    auto* second = eng::GameObject::Create("Overlay");
    second->SetTag("MainCamera");
    auto* cam2 = second->AddComponent<eng::Camera>();
    // The second camera is created later but has the lower depth, so finding its red background in
    // view 0 rules out creation order.
    cam2->SetDepth(-1);
    cam2->SetBackgroundColor(eng::Color::Red());
    EXPECT_EQ(eng::Camera::main(), cam2);
    engine->Step();
    ASSERT_EQ(rs->lastFrame().views.size(), 2u);
    EXPECT_EQ(rs->lastFrame().views[0].background, eng::Color::Red()) << "lower depth first";
    second->SetActive(false);
    // The fixture's camera has no MainCamera tag. It is returned only now that the tagged one is
    // inactive, so the lookup falls back to an untagged camera instead of giving null.
    EXPECT_EQ(eng::Camera::main(), camera);
}

TEST_F(RenderSceneTest, RenderersOutsideTheViewOrOnHiddenLayersAreSkipped) {
    AddBox({0, 0, 0});
    AddBox({0, 0, -30});  // behind the camera
    AddBox({500, 0, 0});  // far to the side
    eng::MeshRenderer* layered = AddBox({1, 0, 0});
    layered->gameObject()->SetLayer(5);
    // Clears bit 5 and keeps the other layers visible.
    camera->SetCullingMask(~(1 << 5));
    engine->Step();
    // Of the four boxes one is drawn and two count as culled. The box on the hidden layer is in
    // neither number: culled counts those outside the view, not those masked out.
    EXPECT_EQ(rs->stats().renderers, 1);
    EXPECT_EQ(rs->stats().culled, 2);
    EXPECT_TRUE(layered->isVisible() == false);
}

TEST_F(RenderSceneTest, IdenticalMeshAndMaterialBatchWhateverTheirBlocks) {
    auto other = std::make_shared<eng::Material>();
    auto sphere = eng::MeshBuilder::Sphere();
    for (int i = 0; i < 50; ++i) {
        eng::MeshRenderer* r = AddBox({(i % 10) * 0.3f, (i / 10) * 0.3f, 0});
        eng::MaterialPropertyBlock b;
        // Each of the 50 boxes gets its own shade of red through its block. They may still share a
        // draw, because the colour travels with the instance.
        b.SetColor(eng::ShaderID::BaseColor, eng::Color(i / 50.0f, 0, 0, 1));
        r->SetPropertyBlock(&b);
    }
    for (int i = 0; i < 20; ++i)
        AddBox({0, -1, 0}, other);
    for (int i = 0; i < 20; ++i)
        AddBox({0, 1, 0}, material, sphere);
    engine->Step();
    EXPECT_EQ(rs->stats().drawCalls, 2) << "boxes of either material (both only colour them), spheres";
    EXPECT_EQ(rs->stats().instances, 90);
    // A texture in a block starts a batch of its own.
    eng::MeshRenderer* textured = AddBox({0, 0, 0});
    eng::MaterialPropertyBlock t;
    t.SetTexture(eng::ShaderID::BaseMap, std::make_shared<eng::Texture2D>(1, 1));
    textured->SetPropertyBlock(&t);
    engine->Step();
    // The two batches from before, plus one for the single textured box.
    EXPECT_EQ(rs->stats().drawCalls, 3);
    // Materials can opt out of instancing.
    other->SetEnableInstancing(false);
    engine->Step();
    // The 20 boxes of the other material leave the shared batch and are drawn one by one. Three
    // batches remain: the fixture's 50 boxes, the 20 spheres and the textured box.
    EXPECT_EQ(rs->stats().drawCalls, 3 + 20);
}

TEST_F(RenderSceneTest, OpaqueDrawsOfMaterialsThatDrawAlikeShareABatchWithTheirOwnColours) {
    struct Case {
        const char* what;
        const char* firstShader;
        std::shared_ptr<eng::Material> second;
        int drawCalls;
    };
    // Makes a material of the named shader and colour. Each call gives a new object, so two
    // results never share a batch merely by being the same pointer.
    auto coloured = [](const char* shader, eng::Color c) {
        auto m = std::make_shared<eng::Material>(eng::Shader::Find(shader));
        m->SetColor(c);
        return m;
    };
    auto textured = coloured("Lit", eng::Color::Green());
    textured->SetTexture(eng::ShaderID::BaseMap, std::make_shared<eng::Texture2D>(1, 1));
    auto queued = coloured("Lit", eng::Color::Green());
    queued->SetRenderQueue(eng::RenderQueue::Geometry + 100);
    auto textInOpaqueQueue = coloured("Text", eng::Color::Green());
    textInOpaqueQueue->SetRenderQueue(eng::RenderQueue::Geometry);
    const Case cases[] = {
        {"another colour", "Lit", coloured("Lit", eng::Color::Green()), 1},
        {"another queue", "Lit", queued, 2},
        {"another shader", "Lit", coloured("Unlit", eng::Color::Green()), 2},
        {"another texture", "Lit", textured, 2},
        {"text (in the opaque queue), which reads its material", "Text", textInOpaqueQueue, 2},
        // Equally far: drawn in the order given, red, green, red, none next to one of its own.
        {"see-through, drawn back to front", "Transparent", coloured("Transparent", eng::Color::Green()), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's material plays the first material in each case, so it is set up again here
        // for the case's shader, queue and colour.
        material->SetShader(eng::Shader::Find(c.firstShader));
        // Text draws among the opaque ones (text is see-through by default).
        material->SetRenderQueue(std::string(c.firstShader) == "Text" ? eng::RenderQueue::Geometry : -1);
        material->SetColor(eng::Color::Red());
        std::vector<eng::MeshRenderer*> made;
        // Red, green, red, in this order. All three are equally far from the camera, so a blended
        // case can't regroup the two red ones and needs three draws, while an opaque case can.
        made.push_back(AddBox({-1, 0, 0}));
        made.push_back(AddBox({1, 0, 0}, c.second));
        made.push_back(AddBox({0, 1, 0}));
        engine->Step();
        EXPECT_EQ(rs->stats().drawCalls, c.drawCalls);
        const eng::FrameData& f = rs->lastFrame();
        // Counts the instances by following each batch's range into the shared instance array.
        // Merging draws must not lose an instance or give it the other material's colour.
        int red = 0, green = 0;
        for (const eng::DrawBatch& b : f.batches)
            for (uint32_t i = 0; i < b.instanceCount; ++i) {
                const eng::Vector4& colour = f.instances[b.firstInstance + i].color;
                red += colour == eng::Vector4(1, 0, 0, 1);
                green += colour == eng::Vector4(0, 1, 0, 1);
            }
        EXPECT_EQ(red, 2);
        EXPECT_EQ(green, 1);
        // Removed at once, so that the next case's frame holds only its own three boxes.
        for (eng::MeshRenderer* r : made)
            eng::Object::DestroyImmediate(r->gameObject());
        material->SetShader(eng::Shader::Find("Lit"));
        material->SetRenderQueue(-1);
    }
}

TEST_F(RenderSceneTest, TransparentDrawsGoBackToFrontAfterOpaqueOnes) {
    auto glass = std::make_shared<eng::Material>(eng::Shader::Find("Transparent"));
    auto glass2 = std::make_shared<eng::Material>(eng::Shader::Find("Transparent"));
    // The near box is added first and must be drawn last, so creation order can't pass. The opaque
    // box lies between the two in depth, yet has to come before both.
    AddBox({0, 0, 0}, glass);    // near
    AddBox({0, 0, 20}, glass2);  // far
    AddBox({0, 0, 5});           // opaque
    engine->Step();
    const eng::FrameData& f = rs->lastFrame();
    ASSERT_EQ(f.batches.size(), 3u);
    EXPECT_EQ(f.batches[0].material, material.get());
    EXPECT_EQ(f.batches[1].material, glass2.get()) << "the far one first";
    EXPECT_EQ(f.batches[2].material, glass.get());
}

TEST_F(RenderSceneTest, OpaqueBatchesGoFrontToBackWithinTheirQueue) {
    // Three opaque states at three depths (whatever order their states sort in), a queue drawn after
    // the plain opaque one (nearer than all of them) and a see-through box: each opaque queue goes
    // nearest first, the queues keep their order, blended draws stay back to front after them.
    auto sphere = eng::MeshBuilder::Sphere(0.5f, 8, 6);
    auto cylinder = eng::MeshBuilder::Cylinder();
    auto later = std::make_shared<eng::Material>();
    later->SetRenderQueue(2450);
    auto glass = std::make_shared<eng::Material>(eng::Shader::Find("Transparent"));
    struct Case {
        std::vector<float> depths;  // of the box, the sphere and the cylinder
    };
    // Each case makes a different mesh the nearest: sphere, box, then cylinder. An order that
    // depended only on mesh or material would be right for one of them at most.
    for (const Case& c : {Case{{20, 0, 10}}, Case{{0, 10, 20}}, Case{{10, 20, 0}}}) {
        std::vector<eng::GameObject*> made;
        made.push_back(AddBox({0, 0, c.depths[0]})->gameObject());
        made.push_back(AddBox({1, 0, c.depths[1]}, nullptr, sphere)->gameObject());
        made.push_back(AddBox({-1, 0, c.depths[2]}, nullptr, cylinder)->gameObject());
        // At z = -5 this sphere is 5 from the camera and the nearest plain box is 10 away. Only
        // the queue number, 2450, can put it behind them.
        made.push_back(AddBox({0, 1, -5}, later, sphere)->gameObject());
        made.push_back(AddBox({0, -1, -5}, glass)->gameObject());
        engine->Step();
        const eng::FrameData& f = rs->lastFrame();
        ASSERT_EQ(f.batches.size(), 5u);
        std::vector<float> order;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(f.batches[i].material, material.get());
            // Column 3 of the model matrix is the translation, so this reads the world z each
            // batch was placed at. The three share a material and are told apart by this value.
            order.push_back(f.instances[f.batches[i].firstInstance].model[3].z);
        }
        EXPECT_EQ(order, (std::vector<float>{0, 10, 20})) << "nearest first";
        EXPECT_EQ(f.batches[3].material, later.get()) << "the later queue after the opaque one, however near";
        EXPECT_EQ(f.batches[4].material, glass.get());
        for (eng::GameObject* go : made)
            eng::Object::DestroyImmediate(go);
    }
}

// The frame's draw order comes from a sort that groups keys by their first integer; it must give
// std::sort's order whatever the mix of groups, and keep doing so as its tables are reused and grow.
TEST(GroupedSortTest, GivesTheOrderOfAFullSortForAnyMixOfGroups) {
    // A sort key compared by its first integer, then by its second. The equality operator is there
    // for comparing the sorted vectors.
    struct Key {
        uint64_t primary, secondary;
        bool operator<(const Key& o) const {
            return primary != o.primary ? primary < o.primary : secondary < o.secondary;
        }
        bool operator==(const Key& o) const { return primary == o.primary && secondary == o.secondary; }
    };
    struct Case {
        size_t count;
        uint64_t primaries;  // how many distinct first integers (0: every key its own)
        bool blendedLike;    // first integers with low bits all zero (queue and order only)
    };
    const Case cases[] = {{10, 3, false},    {63, 2, false},  {64, 1, false},   {300, 40, false},
                          {2600, 120, false}, {2600, 0, false}, {5000, 7, true}, {700, 700, false},
                          {100, 5, true}};
    eng::GroupedSort<Key> sorter;  // one sorter for every case: its tables are reused and regrown
    // The seed is fixed, so a failing case fails again with the same keys on the next run.
    std::mt19937_64 rng(7);
    for (int round = 0; round < 3; ++round) {
        for (const Case& c : cases) {
            // The pool of first integers that keys draw from. A small pool gives large groups. The
            // blended form fills only bits 48 to 63 and 16 to 23, so anything that tells groups
            // apart by the low 16 bits sees them all alike.
            std::vector<uint64_t> firsts;
            for (uint64_t i = 0; i < (c.primaries ? c.primaries : c.count); ++i)
                firsts.push_back(c.blendedLike ? (rng() & 0xFFFF) << 48 | (rng() & 0xFF) << 16 : rng());
            std::vector<Key> keys;
            // The loop index in the low 32 bits makes each key unique even when the random upper
            // part repeats. There is then exactly one right order, and the comparison doesn't
            // depend on either sort being stable.
            for (size_t i = 0; i < c.count; ++i)
                keys.push_back({firsts[rng() % firsts.size()], (rng() % 50) << 32 | i});
            // Copied before sorting, since Sort reorders keys in place.
            std::vector<Key> expected = keys;
            std::sort(expected.begin(), expected.end());
            sorter.Sort(keys);
            EXPECT_EQ(keys, expected) << c.count << " keys, " << c.primaries << " groups, round " << round;
        }
    }
}

TEST_F(RenderSceneTest, DisabledAndDestroyedRenderersAreNotDrawn) {
    eng::MeshRenderer* a = AddBox({0, 0, 0});
    eng::MeshRenderer* b = AddBox({1, 0, 0});
    a->SetEnabled(false);
    engine->Step();
    EXPECT_EQ(rs->stats().instances, 1);
    // Unlike DestroyImmediate, this is followed by a Step before the result is checked, so the
    // test asks only that the object is gone from the next frame.
    eng::Object::Destroy(b->gameObject());
    engine->Step();
    EXPECT_EQ(rs->stats().instances, 0);
    // Renderer a still exists but is disabled, and it isn't counted either: the count covers
    // enabled renderers, not live ones. Enabling it again has to bring it back.
    EXPECT_EQ(rs->rendererCount(), 0);
    a->SetEnabled(true);
    engine->Step();
    EXPECT_EQ(rs->stats().instances, 1);
}

TEST_F(RenderSceneTest, SpritesUseTheirRectAndTintAndShadowsGoOnTheGround) {
    auto tex = std::make_shared<eng::Texture2D>(200, 100);
    // The right half of a 200x100 texture at 100 pixels per unit. The size is 100 / 100 = 1 each
    // way, and the uv rectangle starts at 100 / 200 = 0.5 and is 0.5 wide and 1 high.
    auto sprite = eng::Sprite::Create(tex, eng::Rect(100, 0, 100, 100), {0.5f, 0.5f}, 100);
    EXPECT_EQ(sprite->size(), eng::Vector2(1, 1));
    EXPECT_EQ(sprite->uvRect(), eng::Vector4(0.5f, 0, 0.5f, 1));
    auto* go = eng::GameObject::Create("Sprite");
    auto* sr = go->AddComponent<eng::SpriteRenderer>();
    sr->SetSprite(sprite);
    sr->SetColor(eng::Color(1, 0, 0, 0.5f));
    auto* shadow = go->AddComponent<eng::BlobShadow>();
    go->transform()->SetPosition({0, 1, 0});
    engine->Step();
    const eng::FrameData& f = rs->lastFrame();
    ASSERT_EQ(f.batches.size(), 2u);
    EXPECT_EQ(f.batches[0].kind, eng::DrawKind::BlobShadow) << "shadows after opaque, before transparent";
    const eng::InstanceData& s = f.instances[f.batches[0].firstInstance];
    // The object is at y = 1, but its shadow must lie at the ground height. The tolerance leaves
    // room for a small lift above the ground.
    EXPECT_NEAR(s.model[3].y, shadow->groundHeight(), 0.05f);
    EXPECT_EQ(f.batches[1].texture, tex.get());
    const eng::InstanceData& i = f.instances[f.batches[1].firstInstance];
    EXPECT_EQ(i.color, eng::Vector4(1, 0, 0, 0.5f));
    // The same numbers as uvRect() in another order: there offset then size, here size (0.5, 1)
    // then offset (0.5, 0).
    EXPECT_EQ(i.st, eng::Vector4(0.5f, 1, 0.5f, 0));
}

TEST_F(RenderSceneTest, SceneLightAndEnvironmentOverrideTheDefaults) {
    engine->Step();
    // A copy, not a reference, because later frames change the system's lighting and the end of
    // the test compares against these first values.
    eng::LightingSettings defaults = rs->frameLighting();
    EXPECT_EQ(defaults.fogEnd, 0.0f) << "no fog by default";
    auto* sun = eng::GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({90, 0, 0});  // straight down
    auto* light = sun->AddComponent<eng::Light>();
    light->SetColor(eng::Color(1, 0.5f, 0, 1));
    light->SetIntensity(2);
    auto* env = eng::GameObject::Create("Environment");
    // Inactive while it is being set up, so the settings component first becomes active with fog
    // already on.
    env->SetActive(false);
    auto* settings = env->AddComponent<eng::RenderSettings>();
    settings->SetFog(true);
    env->SetActive(true);
    engine->Step();
    const eng::LightingSettings& l = rs->frameLighting();
    EXPECT_NEAR(l.lightDirection.y, -1.0f, 1e-5);
    // Intensity multiplies all four components, alpha included: (1, 0.5, 0, 1) * 2 = (2, 1, 0, 2).
    EXPECT_EQ(l.lightColor, eng::Color(2, 1, 0, 2));
    EXPECT_GT(l.fogEnd, l.fogStart);
    // With both sources inactive the next frame must go back to the defaults, so lighting is
    // worked out again for each frame and not left over from the last one.
    sun->SetActive(false);
    env->SetActive(false);
    engine->Step();
    EXPECT_EQ(rs->frameLighting().lightDirection, defaults.lightDirection);
    EXPECT_EQ(rs->frameLighting().fogEnd, 0.0f);
}

}  // namespace
