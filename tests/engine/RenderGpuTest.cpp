// Drawing for real with the offscreen video driver (EGL, Mesa llvmpipe): pixels of a tinted box, the
// instanced draw of 300 identical boxes, models in shared poses drawn from records, the lean programs
// against the full ones, world text and the screenshot file. Skipped when no GL ES 3 context can be made on this machine.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/app/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/RenderCollector.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Shader.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture2D.h"
#include "tests/EngineFixture.h"

#include <stb_image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// A part of a model: a child of `parent` at `at`, scaled, drawn with `mesh` and `m` when a mesh is given.
eng::GameObject* AddPart(eng::GameObject* parent, const char* name, const eng::Vector3& at, const eng::Vector3& scale,
                         const std::shared_ptr<eng::Mesh>& mesh, const std::shared_ptr<eng::Material>& m) {
    auto* go = eng::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalScale(scale);
    if (mesh) {
        go->AddComponent<eng::MeshFilter>()->SetSharedMesh(mesh);
        go->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(m);
    }
    return go;
}

// Renders small scenes into a 64 by 64 offscreen window and checks them by pixel colour, draw
// statistics or a saved PNG. The fixture opens the window first, starts the engine on it, switches
// the render system to the GL device and then builds a camera, a material and a box mesh for the
// tests to share. A test adds its objects, steps one frame and compares single pixels with the
// colours it expects. Expected positions follow from the camera at z = -5 with a 60 degree field
// of view, so changing the camera or the size shifts them.
constexpr int kSize = 64;

// Owns the window, engine and scene basics for one test. SetUp can end early with a skip, and
// TearDown still runs then, so the engine and window pointers may be null there; resetting a null
// unique_ptr does nothing.
class RenderGpuTest : public testing::Test {
protected:
    void SetUp() override {
        window = eng::Window::Create();
        eng::WindowConfig wc;
        wc.width = kSize;
        wc.height = kSize;
        wc.resizable = false;
        wc.highDensity = false;
        wc.offscreen = true;
        std::string error;
        // A machine without a GL context skips the test instead of failing it; the skip returns
        // from SetUp, so nothing below it runs.
        if (!window->Open(wc, error)) GTEST_SKIP() << "no GL context: " << error;
        eng::EngineConfig cfg = test::HeadlessConfig();
        // The shared test configuration is headless; these tests need the renderer to draw, so
        // that one setting is turned back.
        cfg.headless = false;
        engine = std::make_unique<eng::Engine>(cfg);
        ASSERT_TRUE(engine->Start());
        window->SyncScreen();
        rs = engine->GetSubsystem<eng::RenderSystem>();
        ASSERT_NE(rs, nullptr);
        // A second chance to skip: the window may have opened although the GL ES 3 device cannot
        // be made.
        if (!rs->UseGlDevice(error)) GTEST_SKIP() << "no GL ES 3 device: " << error;
        ASSERT_TRUE(rs->hasGpu());
        // Screen and framebuffer have to agree in size, because the projection test uses screen
        // coordinates directly as pixel coordinates.
        eng::Screen::SetSize(kSize, kSize);

        auto* cam = eng::GameObject::Create("Camera");
        cam->transform()->SetPosition({0, 0, -5});
        camera = cam->AddComponent<eng::Camera>();
        // Opaque blue is the background that the corner checks look for, so test objects use
        // colours that differ from it.
        camera->SetBackgroundColor(eng::Color(0, 0, 1, 1));
        camera->SetFieldOfView(60);
        // Left at its default white, which the tint test and the screenshot test both rely on.
        unlit = std::make_shared<eng::Material>(eng::Shader::Find("Unlit"));
        box = eng::MeshBuilder::Box();
    }
    void TearDown() override {
        engine.reset();  // the GL device goes while its context is still current
        window.reset();
    }
    // Boxes made here share the one mesh, which together with a shared material lets the renderer
    // draw them as instances. The renderer component is returned so that a test can give it a
    // property block.
    eng::MeshRenderer* AddBox(const eng::Vector3& pos, float scale, std::shared_ptr<eng::Material> m) {
        auto* go = eng::GameObject::Create("Box");
        go->transform()->SetPosition(pos);
        go->transform()->SetLocalScale(eng::Vector3(scale));
        go->AddComponent<eng::MeshFilter>()->SetSharedMesh(box);
        auto* r = go->AddComponent<eng::MeshRenderer>();
        r->SetSharedMaterial(std::move(m));
        return r;
    }
    // Draws a frame and reads it back.
    void Draw() {
        engine->Step();
        int w = 0, h = 0;
        ASSERT_TRUE(rs->ReadPixels(pixels, w, h));
        ASSERT_EQ(w, kSize);
        ASSERT_EQ(h, kSize);
    }
    eng::Color32 Pixel(int x, int y) const {
        // Four bytes per pixel, row after row: Pixel(32, 32) starts at byte (32 * 64 + 32) * 4 =
        // 8448. Row 0 is the bottom of the screen, matching screen coordinates whose y grows
        // upwards. Draw must have filled the buffer first.
        const uint8_t* p = &pixels[static_cast<size_t>((y * kSize + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }
    // Compares red, green and blue but not alpha. The tolerance is in steps of 1/255 and leaves
    // room for rounding in the shader and framebuffer.
    static void ExpectNear(const eng::Color32& got, const eng::Color32& want, int tolerance,
                           const char* what) {
        EXPECT_NEAR(got.r, want.r, tolerance) << what;
        EXPECT_NEAR(got.g, want.g, tolerance) << what;
        EXPECT_NEAR(got.b, want.b, tolerance) << what;
    }

    std::unique_ptr<eng::Window> window;
    std::unique_ptr<eng::Engine> engine;
    eng::RenderSystem* rs = nullptr;
    eng::Camera* camera = nullptr;
    std::shared_ptr<eng::Material> unlit;
    std::shared_ptr<eng::Mesh> box;
    std::vector<uint8_t> pixels;
};

TEST_F(RenderGpuTest, TintedBoxCoversTheCentreOnTheClearColour) {
    eng::MeshRenderer* r = AddBox({0, 0, 0}, 2.0f, unlit);
    eng::MaterialPropertyBlock block;
    block.SetColor(eng::ShaderID::BaseColor, eng::Color(1, 0.5f, 0, 1));
    r->SetPropertyBlock(&block);
    Draw();
    // A tint of 0.5 is 127.5 of 255, so green may come out on either side of it; the tolerance of
    // 2 covers that.
    ExpectNear(Pixel(kSize / 2, kSize / 2), {255, 128, 0, 255}, 2, "the box's tint");
    ExpectNear(Pixel(2, 2), {0, 0, 255, 255}, 1, "clear colour in the corner");
    ExpectNear(Pixel(kSize - 3, kSize - 3), {0, 0, 255, 255}, 1, "clear colour in the corner");
    EXPECT_EQ(unlit->color(), eng::Color::White()) << "the block left the material alone";
}

// The exact brightness depends on the lighting, so the bounds are loose: clearly green, with
// little red or blue.
TEST_F(RenderGpuTest, LitBoxFacingTheCameraIsShadedButKeepsItsHue) {
    auto lit = std::make_shared<eng::Material>(eng::Shader::Find("Lit"));
    lit->SetColor(eng::Color(0, 1, 0, 1));
    AddBox({0, 0, 0}, 2.0f, lit);
    Draw();
    eng::Color32 c = Pixel(kSize / 2, kSize / 2);
    EXPECT_GT(c.g, 100);
    EXPECT_LT(c.r, 40);
    EXPECT_LT(c.b, 40);
}

TEST_F(RenderGpuTest, ObjectsToTheRightAndAboveLandThereOnScreen) {
    auto red = std::make_shared<eng::Material>(eng::Shader::Find("Unlit"));
    red->SetColor(eng::Color::Red());
    AddBox({1.5f, 1.5f, 0}, 0.8f, red);
    Draw();
    // At distance 5 the view is 2 * 5 * tan(30°) = 5.77 units across 64 pixels, so 1.5 units is
    // about 16.6 pixels from the centre and the point lands near (48.6, 48.6).
    eng::Vector3 sp = camera->WorldToScreenPoint({1.5f, 1.5f, 0});
    EXPECT_GT(sp.x, kSize / 2);
    EXPECT_GT(sp.y, kSize / 2) << "screen y grows upwards";
    // The z of a screen point is the distance in front of the camera: from -5 to 0 is 5.
    EXPECT_FLOAT_EQ(sp.z, 5.0f);
    ExpectNear(Pixel(static_cast<int>(sp.x), static_cast<int>(sp.y)), {255, 0, 0, 255}, 2,
               "box where projected");
    ExpectNear(Pixel(kSize / 4, kSize / 4), {0, 0, 255, 255}, 1, "lower left is empty");
}

TEST_F(RenderGpuTest, TexturedQuadSamplesItsBaseMapWithTiling) {
    auto tex = std::make_shared<eng::Texture2D>(2, 1);
    tex->SetPixel32(0, 0, {255, 0, 0, 255});
    tex->SetPixel32(1, 0, {0, 255, 0, 255});
    // Point filtering keeps the two texels unmixed; blending between them would spoil the exact
    // colours checked below.
    tex->SetFilterMode(eng::FilterMode::Point);
    tex->Apply();
    auto m = std::make_shared<eng::Material>(eng::Shader::Find("Unlit"));
    m->SetMainTexture(tex);
    auto* go = eng::GameObject::Create("Quad");
    // The view is 5.77 units across at this distance, so a one-unit quad scaled by 6 just
    // overfills it and its middle seam falls at the screen centre.
    go->transform()->SetLocalScale({6, 6, 1});
    go->AddComponent<eng::MeshFilter>()->SetSharedMesh(eng::MeshBuilder::Quad());
    auto* r = go->AddComponent<eng::MeshRenderer>();
    r->SetSharedMaterial(m);
    Draw();
    ExpectNear(Pixel(kSize / 4, kSize / 2), {255, 0, 0, 255}, 1, "left half: texel 0");
    ExpectNear(Pixel(3 * kSize / 4, kSize / 2), {0, 255, 0, 255}, 1, "right half: texel 1");
    // Twice across: the left quarter of the quad shows both texels.
    eng::MaterialPropertyBlock b;
    b.SetVector(eng::ShaderID::BaseMapST, {2, 1, 0, 0});
    r->SetPropertyBlock(&b, 0);
    Draw();
    // Pixel 25 lies a little left of the centre, where the first of the two repeats ends, so it
    // shows the green texel; without tiling it would be red.
    ExpectNear(Pixel(3 * kSize / 8 + 1, kSize / 2), {0, 255, 0, 255}, 1, "second texel of the first repeat");
}

TEST_F(RenderGpuTest, AModelDrawsEachLevelOfDetailOfItsMeshes) {
    // A one-part model of a round mesh, moved away until it draws its coarser levels (uploaded after the
    // mesh's own triangles): each level must still cover the model's centre in its colour.
    auto sphere = eng::MeshBuilder::Sphere(0.5f, 12, 8);
    ASSERT_NE(sphere->coarse(2), nullptr);
    auto red = std::make_shared<eng::Material>(eng::Shader::Find("Unlit"));
    red->SetColor(eng::Color::Red());
    auto* model = eng::GameObject::Create("Model");
    auto* part = eng::GameObject::Create("Part");
    part->transform()->SetParent(model->transform(), false);
    part->AddComponent<eng::MeshFilter>()->SetSharedMesh(sphere);
    part->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(red);
    model->AddComponent<eng::ModelRenderer>();
    // Its bounds' radius on screen, in pixels, at each level (the coarsest threshold as a crowd would
    // set it).
    const float pixelScale = camera->projectionMatrix()[1][1] * camera->pixelRect().height * 0.5f;
    const float radius = glm::length(sphere->bounds().extents);
    struct Case {
        float pixels;
        int level;
    };
    const float coarse = eng::RenderCollector::kCoarseBelowPixels, coarsest = 3.0f;
    for (const Case& c : {Case{4.0f * coarse, 0}, Case{0.8f * coarse, 1}, Case{0.8f * coarsest, 2}}) {
        SCOPED_TRACE(c.level);
        model->transform()->SetPosition({0, 0, radius * pixelScale / c.pixels - 5.0f});
        camera->SetCoarsestBelowPixels(coarsest);
        Draw();
        uint32_t start = 1;  // no draw of the sphere yet
        for (const eng::DrawBatch& b : rs->lastFrame().batches)
            if (b.mesh == sphere.get()) start = b.indexStart;
        EXPECT_EQ(start, c.level == 0 ? 0u : sphere->GetCoarseSubMesh(0, c.level).indexStart);
        ExpectNear(Pixel(kSize / 2, kSize / 2), {255, 0, 0, 255}, 2, "the model's centre");
        ExpectNear(Pixel(2, 2), {0, 0, 255, 255}, 1, "clear colour in the corner");
    }
}

TEST_F(RenderGpuTest, ThreeHundredIdenticalBoxesTakeOneDrawCall) {
    auto m = std::make_shared<eng::Material>(eng::Shader::Find("Lit"));
    AddBox({0, 0, 0}, 0.1f, m);
    Draw();
    // The count for a single box is the yardstick, so the test does not depend on how many draws a
    // frame needs besides the boxes.
    int one = rs->stats().drawCalls;
    for (int i = 1; i < 300; ++i) {
        // A grid of 20 columns and 15 rows: x runs from -2.5 to 2.25 and y from -1.75 to 1.75,
        // inside the visible 2.89 units to each side. Starting at 1 makes 299 boxes, 300 with the
        // first.
        eng::MeshRenderer* r = AddBox({(i % 20 - 10) * 0.25f, (i / 20 - 7) * 0.25f, 0}, 0.1f, m);
        eng::MaterialPropertyBlock b;
        b.SetColor(eng::ShaderID::BaseColor, eng::Color(i / 300.0f, 1, 0, 1));
        r->SetPropertyBlock(&b);  // own colours still batch
    }
    Draw();
    EXPECT_EQ(rs->stats().drawCalls, one);
    EXPECT_EQ(rs->stats().instances, 300);
    // A box has 6 faces of 2 triangles, so 300 boxes give 3600.
    EXPECT_EQ(rs->stats().triangles, 300 * 12);
}

TEST_F(RenderGpuTest, ModelsInASharedPoseLookTheSameFromRecordsAsPartByPart) {
    // Root > Body (swinging) > Arm (box), Head (sphere); Root > Foot (box, on the root's own branch).
    using C = eng::AnimationClip;
    auto swing = std::make_shared<C>();
    swing->SetName("Swing");
    swing->SetLength(1.0f);
    swing->SetLooping(true);
    swing->SetCurve("Body", C::EulerZ, eng::AnimationCurve::Linear(0, -60, 1.0f, 60));
    swing->SetCurve("Body", C::PositionY, eng::AnimationCurve::Linear(0, 0.1f, 1.0f, 0.4f));
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->AddLayer("Base Layer");
    controller->AddState(0, "Swing", swing);
    auto red = std::make_shared<eng::Material>(eng::Shader::Find("Unlit"));
    red->SetColor(eng::Color::Red());
    auto green = std::make_shared<eng::Material>(eng::Shader::Find("Unlit"));
    green->SetColor(eng::Color::Green());
    auto sphere = eng::MeshBuilder::Sphere(0.5f, 12, 8);
    for (int i = 0; i < 6; ++i) {
        auto* root = eng::GameObject::Create("Model");
        root->transform()->SetPosition({(static_cast<float>(i % 3) - 1.0f) * 1.8f, i < 3 ? 0.8f : -1.2f, 0});
        root->transform()->SetLocalScale(eng::Vector3(1.6f));
        auto* body = AddPart(root, "Body", {0, 0, 0}, eng::Vector3(1.0f), nullptr, nullptr);
        AddPart(body, "Arm", {0.35f, 0, 0}, {0.5f, 0.15f, 0.15f}, box, red);
        eng::MeshRenderer* head =
            AddPart(body, "Head", {0, 0.35f, 0}, eng::Vector3(0.35f), sphere, green)->GetComponent<eng::MeshRenderer>();
        AddPart(root, "Foot", {0, -0.4f, 0}, {0.3f, 0.1f, 0.3f}, box, green);
        if (i == 4) {  // painted
            eng::MaterialPropertyBlock b;
            b.SetColor(eng::ShaderID::BaseColor, eng::Color(1, 1, 0, 1));
            head->SetPropertyBlock(&b);
        }
        auto* animator = root->AddComponent<eng::Animator>();
        animator->SetController(controller);
        animator->Play("Swing", 0, static_cast<float>(i) / 6.0f);
        root->AddComponent<eng::ModelRenderer>();
    }
    rs->SetMinModelRecords(1);
    int w = 0, h = 0;
    engine->Step(0.0f);  // the poses are applied; the same frame again draws them still
    engine->Step(0.0f);
    ASSERT_TRUE(rs->ReadPixels(pixels, w, h));
    int modelBatches = 0;
    for (const eng::DrawBatch& b : rs->lastFrame().batches)
        modelBatches += b.kind == eng::DrawKind::Model;
    ASSERT_GT(modelBatches, 0);
    const std::vector<uint8_t> fromRecords = pixels;
    rs->SetModelRecords(false);
    engine->Step(0.0f);
    ASSERT_TRUE(rs->ReadPixels(pixels, w, h));
    int covered = 0, differ = 0;
    for (size_t p = 0; p + 3 < pixels.size(); p += 4) {
        const bool background = pixels[p] == 0 && pixels[p + 1] == 0 && pixels[p + 2] == 255;
        covered += !background;
        int most = 0;
        for (size_t c = 0; c < 3; ++c)
            most = std::max(most, std::abs(static_cast<int>(pixels[p + c]) - static_cast<int>(fromRecords[p + c])));
        differ += most > 16;
    }
    EXPECT_GT(covered, 300) << "the models cover part of the picture";
    EXPECT_LE(differ, 4) << "at most a few edge pixels apart";
}

TEST_F(RenderGpuTest, LeanProgramsDrawTheSamePictureAsTheFullOnes) {
    // Draws that may leave out the texture lookup, the fog or take one colour per draw beside those that
    // may not: a textured quad behind, a plain lit box, models from records whose batches have parts of
    // one colour (a foot), of two colours on one mesh (the eyes), and a mesh with colours of its own (the
    // body), all nearer than the fog's start, and far in the fog a box and a long bar reaching from
    // before its start into it. The lean programs must give the full programs' picture.
    eng::GameObject::Create("Environment")->AddComponent<eng::RenderSettings>()->SetFog(true);
    AddBox({0, 20, 70}, 15.0f, unlit);
    auto* bar = eng::GameObject::Create("Bar");  // a mesh of its own: a draw of its own
    bar->transform()->SetPosition({3, 5, 25});
    bar->transform()->SetLocalScale({1.5f, 1.5f, 40.0f});
    bar->AddComponent<eng::MeshFilter>()->SetSharedMesh(eng::MeshBuilder::Box());
    bar->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(unlit);
    auto tex = std::make_shared<eng::Texture2D>(2, 1);
    tex->SetPixel32(0, 0, {255, 200, 0, 255});
    tex->SetPixel32(1, 0, {0, 200, 255, 255});
    tex->SetFilterMode(eng::FilterMode::Point);
    tex->Apply();
    auto textured = std::make_shared<eng::Material>(eng::Shader::Find("Unlit"));
    textured->SetMainTexture(tex);
    auto* back = eng::GameObject::Create("Back");
    back->transform()->SetPosition({0, -3, 3});
    back->transform()->SetLocalScale({12, 6, 1});
    back->AddComponent<eng::MeshFilter>()->SetSharedMesh(eng::MeshBuilder::Quad());
    back->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(textured);
    auto lit = [](const eng::Color& c) {
        auto m = std::make_shared<eng::Material>(eng::Shader::Find("Lit"));
        m->SetColor(c);
        return m;
    };
    AddBox({0, 2.2f, 0}, 0.8f, lit(eng::Color(0.9f, 0.5f, 0.2f, 1)));
    auto painted = eng::MeshBuilder::Box();
    painted->colors.resize(painted->vertices.size());
    for (size_t i = 0; i < painted->colors.size(); ++i)
        painted->colors[i] = eng::Color32(static_cast<uint8_t>(60 + 30 * (i % 6)), 255, static_cast<uint8_t>(20 * (i % 12)), 255);
    painted->MarkChanged();
    auto sphere = eng::MeshBuilder::Sphere(0.5f, 12, 8);
    using C = eng::AnimationClip;
    auto bob = std::make_shared<C>();
    bob->SetName("Bob");
    bob->SetLength(1.0f);
    bob->SetLooping(true);
    bob->SetCurve("Body", C::PositionY, eng::AnimationCurve::Linear(0, 0.0f, 1.0f, 0.3f));
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->AddLayer("Base Layer");
    controller->AddState(0, "Bob", bob);
    auto white = lit(eng::Color::White()), red = lit(eng::Color::Red()), green = lit(eng::Color::Green());
    for (int i = 0; i < 4; ++i) {
        auto* root = eng::GameObject::Create("Model");
        root->transform()->SetPosition({(static_cast<float>(i % 2) - 0.5f) * 2.4f, i < 2 ? 0.2f : -1.8f, 0});
        root->transform()->SetRotation(eng::Quat::Euler(20, 30.0f + 15.0f * static_cast<float>(i), 0));
        auto* body = AddPart(root, "Body", {0, 0, 0}, eng::Vector3(1.0f), painted, white);
        AddPart(body, "LeftEye", {-0.2f, 0.2f, -0.5f}, eng::Vector3(0.3f), sphere, red);
        AddPart(body, "RightEye", {0.2f, 0.2f, -0.5f}, eng::Vector3(0.3f), sphere, green);
        AddPart(root, "Foot", {0, -0.6f, 0}, eng::Vector3(0.4f), sphere, green);
        auto* animator = root->AddComponent<eng::Animator>();
        animator->SetController(controller);
        animator->Play("Bob", 0, static_cast<float>(i) / 4.0f);
        root->AddComponent<eng::ModelRenderer>();
    }
    rs->SetMinModelRecords(1);
    auto* device = dynamic_cast<eng::GlRenderDevice*>(&rs->device());
    ASSERT_NE(device, nullptr);
    int w = 0, h = 0;
    engine->Step(0.0f);  // the poses are applied; the same frame again draws them still
    engine->Step(0.0f);
    ASSERT_TRUE(rs->ReadPixels(pixels, w, h));
    int modelBatches = 0;
    for (const eng::DrawBatch& b : rs->lastFrame().batches)
        modelBatches += b.kind == eng::DrawKind::Model;
    ASSERT_GE(modelBatches, 2) << "the models draw from records";
    const std::vector<uint8_t> lean = pixels;
    device->SetLeanPrograms(false);
    engine->Step(0.0f);
    ASSERT_TRUE(rs->ReadPixels(pixels, w, h));
    int differ = 0;
    for (size_t p = 0; p + 3 < pixels.size(); p += 4) {
        int most = 0;
        for (size_t c = 0; c < 4; ++c)
            most = std::max(most, std::abs(static_cast<int>(pixels[p + c]) - static_cast<int>(lean[p + c])));
        differ += most > 1;
    }
    EXPECT_EQ(differ, 0) << "pixels the lean programs draw otherwise";
    // The scene shows what it is meant to: the quad's two texels, the painted bodies' greens, the eyes,
    // the far box in the fog (its white taking the fog's blue).
    int texels[2] = {}, red_ = 0, painted_ = 0, fogged = 0;
    for (size_t p = 0; p + 3 < pixels.size(); p += 4) {
        const int r = pixels[p], g = pixels[p + 1], b = pixels[p + 2];
        texels[0] += r == 255 && g == 200 && b == 0;
        texels[1] += r == 0 && g == 200 && b == 255;
        red_ += r > 120 && g < 40 && b < 40;
        painted_ += g > 150 && r < g - 40 && b < g - 40 && !(r == 0 && g == 200);
        fogged += b > 230 && r < 240 && r > 150 && g > 200;
    }
    EXPECT_GT(texels[0], 20);
    EXPECT_GT(texels[1], 20);
    EXPECT_GT(red_, 3) << "the red eyes";
    EXPECT_GT(painted_, 20) << "the bodies' vertex colours";
    EXPECT_GT(fogged, 20) << "the far box in the fog";
}

TEST_F(RenderGpuTest, WorldTextDrawsItsColourFromTheGlyphAtlas) {
    camera->SetBackgroundColor(eng::Color::Black());
    auto* go = eng::GameObject::Create("Label");
    auto* t = go->AddComponent<eng::TextMesh>();
    t->SetText("\xE2\x96\xA0");  // a solid square: every pixel inside is face colour
    t->SetFontSize(40);          // a 4-unit em
    t->SetColor(eng::Color(1, 1, 0, 1));
    t->ForceMeshUpdate();
    // Asked after the mesh update, since the text has to be laid out before its missing glyphs are
    // known.
    if (!t->missingCharacters().empty()) GTEST_SKIP() << "the built-in fonts are not in the store";
    Draw();
    ExpectNear(Pixel(kSize / 2, kSize / 2), {255, 255, 0, 255}, 8, "glyph face");
    ExpectNear(Pixel(1, 1), {0, 0, 0, 255}, 1, "outside the glyph");
}

TEST_F(RenderGpuTest, ScreenshotWritesThePngOfTheFrame) {
    AddBox({0, 0, 0}, 2.0f, unlit);
    // Steps the engine directly, because the capture reads the frame itself and the pixel buffer
    // is not needed.
    engine->Step();
    std::string file = test::TempDir() + "/shot.png";
    std::string error;
    ASSERT_TRUE(eng::Screenshot::Capture(file, error)) << error;
    int w = 0, h = 0, n = 0;
    // The last argument forces four channels, so the byte offsets below hold whatever the file
    // stores.
    unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, kSize);
    EXPECT_EQ(h, kSize);
    // Top-left of the file is the top-left of the screen: the clear colour.
    EXPECT_EQ(px[2], 255);
    // The middle pixel is the white box; red and green tell it from the background, which has
    // neither.
    size_t mid = static_cast<size_t>((kSize / 2 * kSize + kSize / 2) * 4);
    EXPECT_EQ(px[mid], 255);
    EXPECT_EQ(px[mid + 1], 255);
    stbi_image_free(px);
}

}  // namespace
