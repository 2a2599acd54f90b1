// The road: scaling to the course length and width, and the texture tiling written through a
// property block on the middle part (the material asset is never touched).
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/Reflect.h"
#include "src/stage/Road.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

// Fixture for the road cases. A case changes the road through its setters or by activating it,
// then reads the outcome from two places: the transforms for size and position, and the renderer's
// property block for the tiling. Reading the block rather than the material shows that the repeats
// are written per renderer.
class RoadTest : public test::EngineTest {
protected:
    // The road template of the game.
    eng::GameObject* Spawn() {
        // Returns null when the template cannot be loaded, so a caller asserts on the result
        // before using it.
        auto prefab = eng::Resources::Load<eng::Prefab>("Prefabs/Road");
        if (!prefab) return nullptr;
        return eng::Instantiate(prefab->root());
    }
    // Reads the block at index 0 into a local one and returns the tiling as a vector: x and y are
    // the repeats across and along the road, z and w the offset.
    static eng::Vector4 Tiling(eng::Renderer* r) {
        eng::MaterialPropertyBlock b;
        r->GetPropertyBlock(b, 0);
        return b.GetVector(Road::MAIN_TEXTURE_TILING_PROPERTY_ID);
    }
};

TEST_F(RoadTest, TilingPropertyIsTheBaseMapScaleAndOffset) {
    // The other cases read the block through the road's constant and the material through the
    // engine's id, so their comparisons concern the same property only while these ids agree.
    EXPECT_EQ(Road::MAIN_TEXTURE_TILING_PROPERTY_ID, eng::Shader::PropertyToID("_BaseMap_ST"));
    EXPECT_EQ(Road::MAIN_TEXTURE_TILING_PROPERTY_ID, eng::ShaderID::BaseMapST);
}

TEST_F(RoadTest, CreationAppliesTheEditorSizeAndTiling) {
    eng::GameObject* go = Spawn();
    ASSERT_NE(go, nullptr);
    Road* road = go->GetComponent<Road>();
    ASSERT_NE(road, nullptr);
    EXPECT_FLOAT_EQ(road->Width(), 8);
    EXPECT_FLOAT_EQ(road->Length(), 100);
    auto* center = go->transform()->Find("Center")->gameObject()->GetComponent<eng::MeshRenderer>();
    ASSERT_NE(center, nullptr);
    // The length of 100 divided by the loop length of 16 gives 6.25 repeats along the road; the
    // texture is not repeated across it.
    EXPECT_EQ(Tiling(center), eng::Vector4(1, 100.0f / 16.0f, 0, 0));
    // The shared material keeps its own tiling.
    EXPECT_EQ(center->sharedMaterial()->GetVector(eng::ShaderID::BaseMapST), eng::Vector4(1, 1, 0, 0));
}

TEST_F(RoadTest, SetLengthScalesZAndRepeatsTheTextureEveryLoopLength) {
    eng::GameObject* go = Spawn();
    ASSERT_NE(go, nullptr);
    Road* road = go->GetComponent<Road>();
    // Three different scale values make it visible if SetLength touches x or y, or keeps the old z
    // of 50.
    go->transform()->SetLocalScale({2, 3, 50});
    auto* center = go->transform()->Find("Center")->gameObject()->GetComponent<eng::MeshRenderer>();
    struct Case {
        float length, loops;
    };
    // With a loop length of 16, 160 gives 10 repeats, 40 gives 2.5 and 16 gives 1. The middle case
    // shows that a partial repeat is kept and not rounded.
    for (Case c : {Case{160, 10}, Case{40, 2.5f}, Case{16, 1}}) {
        road->SetLength(c.length);
        EXPECT_EQ(go->transform()->localScale(), eng::Vector3(2, 3, c.length)) << c.length;
        EXPECT_EQ(Tiling(center), eng::Vector4(1, c.loops, 0, 0)) << c.length;
        EXPECT_FLOAT_EQ(road->Length(), c.length);
    }
}

// The road is built by hand here so that the loop length can differ from the one in the template.
TEST_F(RoadTest, LengthOf120WithLoop10GivesTwelveRepeats) {
    auto* go = eng::GameObject::Create("Road");
    auto* part = eng::GameObject::Create("Center", go->transform());
    part->AddComponent<eng::MeshFilter>();
    auto* r = part->AddComponent<eng::MeshRenderer>();
    r->SetSharedMaterial(std::make_shared<eng::Material>());
    // The object is switched off before the component is added, so the fields can be filled before
    // activation applies them.
    go->SetActive(false);
    Road* road = go->AddComponent<Road>();
    // Fields as the editor sets them: read through a template file's JSON.
    eng::ReadContext ctx;
    // Only id 1 leads to the renderer, so the "ref" value in the JSON below has to be 1.
    ctx.resolveRef = [&](int64_t id) -> eng::Object* {
        return id == 1 ? static_cast<eng::Object*>(r) : nullptr;
    };
    // Activation uses the editor length: 30 / 10 = 3 repeats. SetLength(120) then gives 120 / 10 =
    // 12.
    eng::Json j = {{"m_LoopLength", 10}, {"m_EditorLength", 30}, {"m_CenterRenderer", {{"ref", 1}}}};
    for (auto it = j.begin(); it != j.end(); ++it)
        Road::StaticType().FindField(it.key())->read(road, it.value(), ctx);
    // Checked before activation, because a failed read would leave the road without its renderer
    // or loop length and make the tiling results meaningless.
    ASSERT_TRUE(ctx.ok());
    go->SetActive(true);
    EXPECT_EQ(Tiling(r), eng::Vector4(1, 3, 0, 0));
    road->SetLength(120);
    EXPECT_EQ(Tiling(r), eng::Vector4(1, 12, 0, 0));
    EXPECT_FLOAT_EQ(go->transform()->localScale().z, 120);
}

TEST_F(RoadTest, SetWidthScalesTheMiddleAndMovesTheBorders) {
    eng::GameObject* go = Spawn();
    ASSERT_NE(go, nullptr);
    Road* road = go->GetComponent<Road>();
    eng::Transform* center = go->transform()->Find("Center");
    eng::Transform* left = go->transform()->Find("Left");
    eng::Transform* right = go->transform()->Find("Right");
    // The values before the change are kept to show that only x moves with the width.
    eng::Vector3 cs = center->localScale();
    eng::Vector3 lp = left->localPosition();
    // The middle takes the full width of 12 as its x scale, while the borders sit half of it to
    // each side: -12 / 2 = -6 and 12 / 2 = 6.
    road->Set(12, 80);
    EXPECT_EQ(center->localScale(), eng::Vector3(12, cs.y, cs.z));
    EXPECT_EQ(left->localPosition(), eng::Vector3(-6, lp.y, lp.z));
    EXPECT_FLOAT_EQ(right->localPosition().x, 6);
    EXPECT_FLOAT_EQ(road->Width(), 12);
    EXPECT_FLOAT_EQ(road->Length(), 80);
}

TEST_F(RoadTest, RoadWithoutPartsScalesButNeverTiles) {
    auto* go = eng::GameObject::Create("BareRoad");
    Road* road = go->AddComponent<Road>();
    EXPECT_FLOAT_EQ(road->Width(), 6) << "editor defaults";
    road->SetWidth(20);
    EXPECT_FLOAT_EQ(road->Width(), 6) << "no parts: width unchanged";
    // Length needs no parts, since it is the z scale of the road object itself, so it changes even
    // where the width could not.
    road->SetLength(42);
    EXPECT_FLOAT_EQ(go->transform()->localScale().z, 42);
    EXPECT_FLOAT_EQ(road->Length(), 42);
}

TEST_F(RoadTest, DestroyingTheRoadRemovesItsBlockFromTheRenderer) {
    auto* go = eng::GameObject::Create("Road");
    auto* part = eng::GameObject::Create("Center");  // the renderer outlives the road here
    part->AddComponent<eng::MeshFilter>();
    auto* r = part->AddComponent<eng::MeshRenderer>();
    r->SetSharedMaterial(std::make_shared<eng::Material>());
    go->SetActive(false);
    Road* road = go->AddComponent<Road>();
    eng::ReadContext ctx;
    // Any id resolves to the renderer, as a single reference is read here.
    ctx.resolveRef = [&](int64_t) -> eng::Object* { return r; };
    Road::StaticType().FindField("m_CenterRenderer")->read(road, eng::Json{{"ref", 1}}, ctx);
    go->SetActive(true);
    ASSERT_TRUE(r->HasPropertyBlock());
    eng::Object::Destroy(go);
    // Destroy takes effect at the end of the frame, so one frame has to pass before the block can
    // be gone.
    Frames(1);
    EXPECT_FALSE(r->HasPropertyBlock());
}

}  // namespace
