// Material and visual-effect parameter changers: the three write modes against what the renderer then
// holds, the clean-up of copies and blocks, the 8-bit colour rule, and the effect parameter sets.
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/render/VisualEffect.h"
#include "engine/serialize/Reflect.h"
#include "src/effects/MaterialParametersChanger.h"
#include "src/effects/MaterialUtil.h"
#include "src/effects/VfxParametersChanger.h"
#include "src/effects/VfxParametersData.h"
#include "src/effects/VfxParametersSwitcher.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using Mat::MaterialParametersChanger;
using Mode = Mat::MaterialParametersChanger::UseMode;

// The ids are looked up once and shared by all tests below. The _ST vector packs the texture scale
// into x and y and the offset into z and w.
const int kColor = eng::Shader::PropertyToID("_BaseColor");
const int kMap = eng::Shader::PropertyToID("_BaseMap");
const int kST = eng::Shader::PropertyToID("_BaseMap_ST");
const int kGloss = eng::Shader::PropertyToID("_Glossiness");
const int kCount = eng::Shader::PropertyToID("_Count");

// A renderer with three material slots, each its own shared material.
class ChangerTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // Some tests call SetUp again in their loop to get a new renderer for each mode. Without
        // the clear, the list would grow to six materials and the later ones would go to slots
        // that the tests do not expect.
        shared.clear();
        go = eng::GameObject::Create("Panel");
        go->AddComponent<eng::MeshFilter>();
        renderer = go->AddComponent<eng::MeshRenderer>();
        for (int i = 0; i < 3; ++i) {
            shared.push_back(std::make_shared<eng::Material>());
            shared.back()->SetName("Shared" + std::to_string(i));
        }
        renderer->SetSharedMaterials(shared);
    }
    // Reads back through the renderer into a new block, so the result is what the renderer holds
    // and not what the changer keeps in its own array.
    eng::Color BlockColor(int slot) const {
        eng::MaterialPropertyBlock b;
        renderer->GetPropertyBlock(b, slot);
        return b.GetColor(kColor);
    }
    // Asks for presence rather than a value, because a getter's result alone could not tell an
    // unwritten property from one written with its default.
    bool BlockHas(int slot, int id) const {
        eng::MaterialPropertyBlock b;
        renderer->GetPropertyBlock(b, slot);
        return b.HasProperty(id);
    }
    eng::GameObject* go = nullptr;
    eng::MeshRenderer* renderer = nullptr;
    std::vector<std::shared_ptr<eng::Material>> shared;
};

TEST_F(ChangerTest, BlockModeHoldsOneBlockPerSlotAndWritesThemAll) {
    MaterialParametersChanger c(renderer, Mode::Block);
    EXPECT_EQ(c.Mode(), Mode::Block);
    ASSERT_TRUE(c.PropertyBlocks());
    EXPECT_EQ(c.PropertyBlocks()->size(), 3u);
    EXPECT_FALSE(c.Materials()) << "Block mode takes no materials";
    // The overload without an index writes to all slots. Channels arrive as bytes and are stored
    // as byte / 255, so 51 becomes 0.2.
    c.SetColor(kColor, eng::Color32(255, 0, 51, 255));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(BlockColor(i), eng::Color(1, 0, 51 / 255.0f, 1)) << "slot " << i;
        EXPECT_EQ(shared[static_cast<size_t>(i)]->color(), eng::Color::White()) << "materials stay untouched";
    }
    // Compares the material pointers, so a silent swap for equal copies would also fail here.
    EXPECT_EQ(renderer->sharedMaterials(), shared) << "the renderer keeps its shared materials";
}

// The changer holds blocks of its own, and the value on slot 1 is added behind its back. Pushing
// the held block as it stands would drop the 0.25, so a write has to build on what the renderer
// has at that time.
TEST_F(ChangerTest, BlockWritesKeepWhatOthersSetOnTheRendererMeanwhile) {
    MaterialParametersChanger c(renderer, Mode::Block);
    c.SetVector(1, kST, {1, 4, 0, 0}, false);
    // Another writer puts a value on slot 1 directly.
    eng::MaterialPropertyBlock other;
    // Fetching the slot's block first carries the changer's _ST vector along when the block is put
    // back.
    renderer->GetPropertyBlock(other, 1);
    other.SetFloat(kGloss, 0.25f);
    renderer->SetPropertyBlock(&other, 1);
    c.SetColor(1, kColor, eng::Color32(0, 255, 0, 255), false);
    eng::MaterialPropertyBlock now;
    renderer->GetPropertyBlock(now, 1);
    EXPECT_FLOAT_EQ(now.GetFloat(kGloss), 0.25f);
    EXPECT_EQ(now.GetVector(kST), eng::Vector4(1, 4, 0, 0));
    EXPECT_EQ(now.GetColor(kColor), eng::Color(0, 1, 0, 1));
    EXPECT_FALSE(BlockHas(0, kColor)) << "one-slot writes touch one slot";
}

// Constructing a Block changer must not wipe values already on the renderer, even before the first
// write.
TEST_F(ChangerTest, BlockModeStartsFromTheRenderersCurrentBlocks) {
    eng::MaterialPropertyBlock before;
    before.SetFloat(kGloss, 0.5f);
    renderer->SetPropertyBlock(&before, 2);
    MaterialParametersChanger c(renderer, Mode::Block);
    eng::MaterialPropertyBlock now;
    renderer->GetPropertyBlock(now, 2);
    EXPECT_FLOAT_EQ(now.GetFloat(kGloss), 0.5f);
}

TEST_F(ChangerTest, EveryPropertyKindReadsBackInEveryMode) {
    auto tex = std::make_shared<eng::Texture2D>(2, 2);
    for (Mode mode : {Mode::Shared, Mode::Copy, Mode::Block}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // Builds a new renderer and new materials for this mode, so values written in the previous
        // pass cannot satisfy the checks.
        SetUp();
        MaterialParametersChanger c(renderer, mode);
        c.SetColor(kColor, eng::Color32(255, 128, 0, 255));
        c.SetFloat(kGloss, 0.75f);
        c.SetInt(kCount, 7);
        c.SetTexture(kMap, tex);
        c.SetVector(kST, {2, 3, 0.5f, 0.25f});
        for (int i = 0; i < 3; ++i) {
            if (mode == Mode::Block) {
                eng::MaterialPropertyBlock b;
                renderer->GetPropertyBlock(b, i);
                EXPECT_EQ(b.GetColor(kColor), eng::Color(1, 128 / 255.0f, 0, 1));
                EXPECT_FLOAT_EQ(b.GetFloat(kGloss), 0.75f);
                EXPECT_EQ(b.GetInt(kCount), 7);
                EXPECT_EQ(b.GetTexture(kMap), tex);
                EXPECT_EQ(b.GetVector(kST), eng::Vector4(2, 3, 0.5f, 0.25f));
            } else {
                // One read path serves both Shared and Copy, because in Copy mode the renderer's
                // shared materials are the copies themselves.
                const eng::Material& m = *renderer->sharedMaterials()[static_cast<size_t>(i)];
                EXPECT_EQ(m.GetColor(kColor), eng::Color(1, 128 / 255.0f, 0, 1));
                EXPECT_FLOAT_EQ(m.GetFloat(kGloss), 0.75f);
                EXPECT_EQ(m.GetInt(kCount), 7);
                EXPECT_EQ(m.GetTexture(kMap), tex);
                EXPECT_EQ(m.GetVector(kST), eng::Vector4(2, 3, 0.5f, 0.25f));
            }
        }
    }
}

// Both renderers hold the same material pointers, so a Shared write through one shows up on the
// other. For the same reason Destroy must not request destruction of these materials: the second
// renderer still draws with them.
TEST_F(ChangerTest, SharedModeWritesTheAssetsEveryRendererUses) {
    auto* other = eng::GameObject::Create("Other")->AddComponent<eng::MeshRenderer>();
    other->SetSharedMaterials(shared);
    MaterialParametersChanger c(renderer, Mode::Shared);
    c.SetColor(0, kColor, eng::Color32(0, 0, 255, 255), false);
    EXPECT_EQ(shared[0]->color(), eng::Color(0, 0, 1, 1));
    EXPECT_EQ(other->sharedMaterials()[0]->color(), eng::Color(0, 0, 1, 1));
    EXPECT_EQ(shared[1]->color(), eng::Color::White());
    c.Destroy();
    EXPECT_FALSE(shared[0]->IsDestroyRequested()) << "a Shared changer owns nothing";
}

TEST_F(ChangerTest, CopyModeWritesPerRendererCopiesAndDestroyReleasesThem) {
    MaterialParametersChanger c(renderer, Mode::Copy);
    ASSERT_TRUE(c.Materials());
    ASSERT_EQ(c.Materials()->size(), 3u);
    // A weak pointer lets the test watch the copy without keeping it alive; a shared pointer would
    // make the expiry check at the end fail.
    std::weak_ptr<eng::Material> copy = (*c.Materials())[0];
    EXPECT_NE(copy.lock(), shared[0]);
    EXPECT_EQ(renderer->sharedMaterials()[0], copy.lock()) << "the renderer draws its copies";
    // Scale and offset are two halves of the same _ST vector, so each write has to preserve the
    // other half. Scale (3, 4) followed by offset (0.5, 0) gives (3, 4, 0.5, 0).
    c.SetTextureScale(kMap, {3, 4});
    c.SetTextureOffset(kMap, {0.5f, 0});
    EXPECT_EQ(copy.lock()->GetVector(kST), eng::Vector4(3, 4, 0.5f, 0));
    EXPECT_EQ(shared[0]->GetVector(kST), eng::Vector4(1, 1, 0, 0)) << "the asset is untouched";

    c.Destroy();
    EXPECT_FALSE(c.Materials());
    EXPECT_EQ(c.Mode(), Mode::Copy) << "Destroy keeps the mode";
    // Destroy requests the destruction, and the checks on the empty slot and the released copy run
    // after a frame has passed.
    Frames(1);
    EXPECT_EQ(renderer->sharedMaterials()[0], nullptr) << "a destroyed copy leaves its slot empty";
    EXPECT_TRUE(copy.expired()) << "the copy is released";
}

// Leaving Copy mode has to release the copies, since the changer made them and drops its material
// array here. The false argument means no forcing, and the mode really changes, so the switch
// still runs in full.
TEST_F(ChangerTest, SwitchingFromCopyToBlockDestroysTheCopiesFirst) {
    MaterialParametersChanger c(renderer, Mode::Copy);
    std::weak_ptr<eng::Material> copy = (*c.Materials())[1];
    c.SetUseSharedMaterial(Mode::Block, false);
    EXPECT_EQ(c.Mode(), Mode::Block);
    EXPECT_FALSE(c.Materials());
    ASSERT_TRUE(c.PropertyBlocks());
    Frames(1);
    EXPECT_TRUE(copy.expired());
}

TEST_F(ChangerTest, SwitchingToTheSameModeWithoutForceDoesNothing) {
    MaterialParametersChanger c(renderer, Mode::Copy);
    // Holding a shared pointer keeps the first copy alive after the forced switch. Its destroy
    // request can then still be read, and its address cannot be reused by a new copy, which would
    // spoil the last comparison.
    auto first = (*c.Materials())[0];
    c.SetUseSharedMaterial(Mode::Copy, false);
    EXPECT_EQ((*c.Materials())[0], first);
    EXPECT_FALSE(first->IsDestroyRequested());
    c.SetUseSharedMaterial(Mode::Copy, true);
    EXPECT_TRUE(first->IsDestroyRequested()) << "forcing releases the copies and takes new ones";
    EXPECT_NE((*c.Materials())[0], first);
}

// Blocks belong to the renderer's state, not to the materials, so a mode switch that left them in
// place would keep the old colour there. After the switch the changer holds the original shared
// materials, not copies.
TEST_F(ChangerTest, SwitchingFromBlockClearsTheRenderersBlocks) {
    MaterialParametersChanger c(renderer, Mode::Block);
    c.SetColor(kColor, eng::Color32(10, 20, 30, 255));
    ASSERT_TRUE(renderer->HasPropertyBlock());
    c.SetUseSharedMaterial(Mode::Shared, false);
    EXPECT_FALSE(renderer->HasPropertyBlock());
    EXPECT_FALSE(c.PropertyBlocks());
    ASSERT_TRUE(c.Materials());
    EXPECT_EQ(*c.Materials(), shared);
}

TEST_F(ChangerTest, DestroyInBlockModeClearsTheRenderersBlocks) {
    MaterialParametersChanger c(renderer, Mode::Block);
    c.SetColor(kColor, eng::Color32(10, 20, 30, 255));
    // Clears the blocks on the renderer and drops the changer's own array. The mode alone is
    // therefore no sign that a write will land; the array must exist too.
    c.Destroy();
    EXPECT_FALSE(renderer->HasPropertyBlock());
    EXPECT_FALSE(c.PropertyBlocks());
    c.SetColor(kColor, eng::Color32(1, 2, 3, 4));
    EXPECT_FALSE(renderer->HasPropertyBlock()) << "writes after Destroy find no blocks";
}

TEST_F(ChangerTest, DestroyAfterTheRendererIsGoneLeavesTheBlocks) {
    MaterialParametersChanger c(renderer, Mode::Block);
    // Destroys the object at once, without waiting for a frame, so the changer is left with a
    // renderer that no longer exists. Destroy then stops before its clean-up, which is why the
    // three held blocks survive, and a later write must still not reach for the renderer.
    eng::Object::DestroyImmediate(go);
    c.Destroy();
    ASSERT_TRUE(c.PropertyBlocks()) << "nothing is touched without the renderer";
    EXPECT_EQ(c.PropertyBlocks()->size(), 3u);
    c.SetColor(kColor, eng::Color32(1, 2, 3, 4));  // harmless
}

TEST_F(ChangerTest, OneSlotWritesOutsideTheSlotsDoNothing) {
    for (Mode mode : {Mode::Shared, Mode::Block}) {
        SetUp();
        MaterialParametersChanger c(renderer, mode);
        // Valid slots are 0 to 2, so 3 is the first index past the end and -1 the nearest one
        // below.
        for (int index : {-1, 3, 50}) {
            c.SetColor(index, kColor, eng::Color32(0, 0, 0, 255), false);
            // A wrong promise to skip the range check is refused as well (no write past the slots).
            c.SetColor(index, kColor, eng::Color32(0, 0, 0, 255), true);
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(shared[static_cast<size_t>(i)]->color(), eng::Color::White());
            EXPECT_FALSE(BlockHas(i, kColor));
        }
    }
}

// Property blocks take a whole _ST vector through SetVector, but the separate offset and scale
// calls are refused in this mode. The call for all slots is refused slot by slot, giving three
// errors. The one-slot call gives a single error even for slot 7, because the mode is refused
// without looking at the index.
TEST_F(ChangerTest, TextureOffsetAndScaleInBlockModeLogOnePerSlotAndChangeNothing) {
    MaterialParametersChanger c(renderer, Mode::Block);
    eng::Log::Capture cap;
    c.SetTextureOffset(kMap, {0.5f, 0.5f});
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 3) << cap.Dump();
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "Block")) << cap.Dump();
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "オフセット")) << cap.Dump();
    // Without the clear, the three errors above would be counted together with the one expected
    // next.
    cap.Clear();
    c.SetTextureScale(7, kMap, {2, 2}, false);
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 1) << "no index check: the blocks exist";
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "スケール")) << cap.Dump();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(BlockHas(i, kST));
    EXPECT_EQ(shared[0]->GetVector(kST), eng::Vector4(1, 1, 0, 0));
}

TEST_F(ChangerTest, AllSlotsWritesWithoutArraysDoNothing) {
    // With no renderer there are no slots to read, so the calls for all slots have nothing to loop
    // over. The test passes by not crashing and by the material array staying unset.
    MaterialParametersChanger c(nullptr, Mode::Block);
    c.SetColor(kColor, eng::Color32(1, 2, 3, 4));
    c.SetVector(kST, {1, 2, 3, 4});
    MaterialParametersChanger s(nullptr, Mode::Shared);
    EXPECT_FALSE(s.Materials());
    s.SetFloat(kGloss, 1.0f);
}

// ---- The 8-bit colour rule: float colours are clamped, ×255 and rounded half to even by the caller,
// then written as channel / 255. ----

TEST_F(ChangerTest, FloatColoursAreQuantisedToEightBits) {
    MaterialParametersChanger c(renderer, Mode::Block);
    // The conversion to Color32 does the clamping and rounding: 1.5 is cut to 1 and gives 255, 0.5
    // gives 127.5 and rounds to 128, and -0.2 is cut to 0. SetColor then divides each byte by 255.
    c.SetColor(0, kColor, eng::Color32(eng::Color(1.5f, 0.5f, -0.2f, 1.0f)), false);
    EXPECT_EQ(BlockColor(0), eng::Color(1, 128 / 255.0f, 0, 1));

    struct Case {
        float channel;
        uint8_t byte;
    };
    // Halves separate this rule from plain rounding up: 2.5 goes to 2 and 0.5 to 0, while 3.5 goes
    // to 4 and 127.5 to 128. The value 0.2 × 255 = 51 needs no rounding.
    const Case cases[] = {
        {2.5f / 255.0f, 2},  // exactly 2.5: halves go to the even neighbour, not up
        {3.5f / 255.0f, 4}, {0.5f / 255.0f, 0}, {0.5f, 128},  // 127.5
        {1.0f, 255},        {7.0f, 255},                      // clamped
        {-3.0f, 0},         {0.2f, 51},
    };
    for (const Case& k : cases) {
        eng::Color32 c32(eng::Color(k.channel, 0, 0, 1));
        EXPECT_EQ(c32.r, k.byte) << "channel " << k.channel;
        c.SetColor(1, kColor, c32, false);
        // Checks the second step, byte / 255, so a fault in the rounding and one in the write show
        // up separately.
        EXPECT_FLOAT_EQ(BlockColor(1).r, k.byte / 255.0f) << "channel " << k.channel;
        EXPECT_LE(BlockColor(1).r, 1.0f);
    }
}

// ---- MaterialUtil ----

TEST_F(ChangerTest, MaterialUtilLeavesAbsentArraysAlone) {
    // An unset array is a different state from an empty one: the helper accepts it and leaves it
    // unset.
    MaterialParametersChanger::MaterialArray none;
    Mat::MaterialUtil::DestroyMaterials(none);
    EXPECT_FALSE(none);
    // The second entry is null, so the helper has to skip it while still handling the real
    // material and resetting the whole array.
    MaterialParametersChanger::MaterialArray some{{std::make_shared<eng::Material>(), nullptr}};
    // Keeps the material alive once the array is gone, so that its destroy request can be checked.
    auto first = (*some)[0];
    Mat::MaterialUtil::DestroyMaterials(some);
    EXPECT_FALSE(some);
    EXPECT_TRUE(first->IsDestroyRequested());

    MaterialParametersChanger::PropertyBlockArray blocks;
    Mat::MaterialUtil::DestroyPropertyBlock(renderer, blocks);
    EXPECT_FALSE(blocks);
    blocks.emplace();
    // The array decides which slots are cleared: entry 0 is null and entry 1 holds a block. Both
    // renderer slots get a value below, yet the one on slot 1 alone is removed.
    blocks->push_back(nullptr);
    blocks->push_back(std::make_unique<eng::MaterialPropertyBlock>());
    eng::MaterialPropertyBlock b;
    b.SetFloat(kGloss, 1);
    renderer->SetPropertyBlock(&b, 0);
    renderer->SetPropertyBlock(&b, 1);
    Mat::MaterialUtil::DestroyPropertyBlock(renderer, blocks);
    EXPECT_FALSE(blocks);
    EXPECT_TRUE(BlockHas(0, kGloss)) << "slot 0 had no block in the array";
    EXPECT_FALSE(BlockHas(1, kGloss));
}

// ---- Visual-effect parameter sets ----

class VfxTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        BuildEffect();
    }
    // Kept apart from SetUp because SwitcherTest boots the engine with its own settings directory
    // and must build the effect after that. The changer, the effect and the particle system sit on
    // the same object.
    void BuildEffect() {
        auto* go = eng::GameObject::Create("Effect");
        ps = go->AddComponent<eng::ParticleSystem>();
        vfx = go->AddComponent<eng::VisualEffect>();
        vfx->AddVector4("MainColor", {1, 1, 1, 1}, eng::VisualEffect::Vector4Target::StartColor);
        vfx->AddGradient("Fade", eng::Gradient(), eng::VisualEffect::GradientTarget::ColorOverLifetime);
        // The object stays inactive while the changer is added and wired, so the changer becomes
        // active with its effect reference already filled.
        go->SetActive(false);
        changer = go->AddComponent<Vfx::VfxParametersChanger>();
        eng::ReadContext ctx;
        // The resolver ignores the number it is given, so any ref value in the JSON leads to this
        // effect. Reading through the reflected field fills the private member the same way loaded
        // data would.
        ctx.resolveRef = [&](int64_t) -> eng::Object* { return vfx; };
        Vfx::VfxParametersChanger::StaticType()
            .FindField("m_VisualEffect")
            ->read(changer, eng::Json{{"ref", 1}}, ctx);
        go->SetActive(true);
    }
    // Builds a parameter set in memory, with no settings file, by moving the list into the object
    // through its mutable accessor.
    static std::shared_ptr<Vfx::VfxParametersData> Data(std::vector<Vfx::Parameter> params) {
        auto d = std::make_shared<Vfx::VfxParametersData>();
        d->ParameterList() = std::move(params);
        return d;
    }
    eng::ParticleSystem* ps = nullptr;
    eng::VisualEffect* vfx = nullptr;
    Vfx::VfxParametersChanger* changer = nullptr;
};

TEST_F(VfxTest, ParameterIdIsThePropertyIdOfItsName) {
    Vfx::Parameter p("MainColor", Vfx::ParameterType::Color, eng::Color::Red());
    EXPECT_EQ(p.NameId(), eng::Shader::PropertyToID("MainColor"));
    // Asking twice guards against an id that is right on the first call and different on a later
    // one.
    EXPECT_EQ(p.NameId(), p.NameId());
}

TEST_F(VfxTest, ChangeAppliesColoursAtFullPrecisionAndGradients) {
    // Red fades to blue while alpha runs from 1 to 0; the gradient must come back from the effect
    // equal to this one.
    eng::Gradient fade({{eng::Color::Red(), 0}, {eng::Color::Blue(), 1}}, {{1, 0}, {0, 1}});
    auto data =
        Data({Vfx::Parameter("MainColor", Vfx::ParameterType::Color, eng::Color(0.1234f, 0.5f, 0.9f, 0.3f)),
              Vfx::Parameter("Fade", Vfx::ParameterType::Gradation, {}, fade)});
    // Effect colours skip the 8-bit step that material colours go through. As a byte, 0.1234 × 255
    // = 31.47 would become 31 and read back as about 0.1216, so the exact match below proves that
    // the floats pass unchanged.
    changer->Change(data);
    EXPECT_EQ(changer->Data(), data);
    EXPECT_EQ(vfx->GetVector4(eng::Shader::PropertyToID("MainColor")),
              eng::Vector4(0.1234f, 0.5f, 0.9f, 0.3f));
    EXPECT_EQ(ps->main().startColor.color(), eng::Color(0.1234f, 0.5f, 0.9f, 0.3f)) << "drives the particles";
    EXPECT_EQ(vfx->GetGradient(eng::Shader::PropertyToID("Fade")), fade);
    EXPECT_TRUE(ps->colorOverLifetime().enabled);
}

TEST_F(VfxTest, MissingOrMismatchedParametersWarnAndTheRestApply) {
    eng::Log::Capture cap;
    // The first entry names a parameter that the effect lacks. The second has a known name but the
    // wrong kind, as MainColor is a vector and not a gradient. The third is valid and comes last,
    // so it applies only if the two failures do not end the loop.
    auto data = Data({Vfx::Parameter("Glow", Vfx::ParameterType::Color, eng::Color::Red()),
                      Vfx::Parameter("MainColor", Vfx::ParameterType::Gradation, {}, eng::Gradient()),
                      Vfx::Parameter("MainColor", Vfx::ParameterType::Color, eng::Color::Green())});
    changer->Change(data);
    int glow = eng::Shader::PropertyToID("Glow");
    int main = eng::Shader::PropertyToID("MainColor");
    // The message carries both the name and the numeric id, so the expected text is built from the
    // id looked up at run time.
    EXPECT_TRUE(
        cap.Contains(eng::LogLevel::Warning, "Glow(" + std::to_string(glow) + ") の色を変更できません。"))
        << cap.Dump();
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning,
                             "MainColor(" + std::to_string(main) + ") のグラデーションを変更できません。"))
        << cap.Dump();
    EXPECT_EQ(cap.Count(eng::LogLevel::Warning), 2);
    EXPECT_EQ(vfx->GetVector4(main), eng::Vector4(0, 1, 0, 1));
}

// The switcher with parameter sets read from settings files, as the editor would give them.
class SwitcherTest : public VfxTest {
protected:
    // Replaces VfxTest::SetUp without calling it, since the engine has to boot with the directory
    // made here. The order matters: write the files, boot, then build the effect in the running
    // engine.
    void SetUp() override {
        std::string dir = test::TempDir("-store");
        std::filesystem::create_directories(dir + "/Settings");
        // Writes a set with one MainColor entry. Type 0 is applied as a colour, and a six-digit
        // value comes out with alpha 1: #FF0000 becomes (1, 0, 0, 1).
        auto write = [&](const char* name, const char* color) {
            std::ofstream(dir + "/Settings/" + name + ".json")
                << R"({"type": "VfxParametersData", "m_ParameterList": [{"m_Name": "MainColor", "m_Type": 0, "m_Color": ")"
                << color << R"("}]})";
        };
        write("Red", "#FF0000");
        write("Blue", "#0000FF");
        Boot(test::HeadlessConfig({dir}));
        BuildEffect();
    }
    // A switcher over [Red, Blue] that applies set `start` on creation when `playOnCreate`.
    Vfx::VfxParametersSwitcher* MakeSwitcher(bool playOnCreate, int start) {
        auto* go = eng::GameObject::Create("Switch");
        // The start set is applied when the switcher becomes active, so the four fields must be
        // filled before SetActive(true). Activating earlier would run that step with no changer
        // and an empty list.
        go->SetActive(false);
        auto* sw = go->AddComponent<Vfx::VfxParametersSwitcher>();
        eng::ReadContext ctx;
        ctx.resolveRef = [&](int64_t) -> eng::Object* { return changer; };
        const eng::TypeInfo& t = Vfx::VfxParametersSwitcher::StaticType();
        t.FindField("m_Changer")->read(sw, eng::Json{{"ref", 1}}, ctx);
        // The sets are named by their path below the store directory, without the .json ending.
        // Their order fixes the indices: 0 is red and 1 is blue.
        t.FindField("m_DataList")->read(sw, eng::Json::array({"Settings/Red", "Settings/Blue"}), ctx);
        t.FindField("m_PlayOnCreate")->read(sw, eng::Json(playOnCreate), ctx);
        t.FindField("m_CreateDataIndex")->read(sw, eng::Json(start), ctx);
        // A field that could not be read would otherwise surface later as a puzzling colour
        // mismatch, so the first read error is reported here.
        EXPECT_TRUE(ctx.ok()) << (ctx.errors.empty() ? "" : ctx.errors.front());
        go->SetActive(true);
        return sw;
    }
    eng::Vector4 MainColor() const { return vfx->GetVector4(eng::Shader::PropertyToID("MainColor")); }
};

TEST_F(SwitcherTest, AppliesTheStartSetOnCreationAndOnEveryEnable) {
    Vfx::VfxParametersSwitcher* sw = MakeSwitcher(true, 1);
    EXPECT_EQ(sw->Index(), 1);
    EXPECT_EQ(MainColor(), eng::Vector4(0, 0, 1, 1));
    sw->Change(0);
    EXPECT_EQ(MainColor(), eng::Vector4(1, 0, 0, 1));
    // Enabling again goes back to the start index 1, so the choice made by Change(0) does not
    // survive a disable and enable.
    sw->SetEnabled(false);
    sw->SetEnabled(true);
    EXPECT_EQ(sw->Index(), 1);
    EXPECT_EQ(MainColor(), eng::Vector4(0, 0, 1, 1));
}

TEST_F(SwitcherTest, IndicesOutsideTheListDoNothing) {
    Vfx::VfxParametersSwitcher* sw = MakeSwitcher(false, 0);
    EXPECT_EQ(MainColor(), eng::Vector4(1, 1, 1, 1)) << "no start set without m_PlayOnCreate";
    // Selecting red first gives the refused calls something to damage: both the index and the
    // colour must still be those of set 0 afterwards. With two sets, 2 is the first index past the
    // end.
    sw->Change(0);
    for (int bad : {-1, 2, 7}) {
        sw->Change(bad);
        EXPECT_EQ(sw->Index(), 0) << bad;
        EXPECT_EQ(MainColor(), eng::Vector4(1, 0, 0, 1)) << bad;
    }
}

}  // namespace
