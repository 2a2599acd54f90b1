#pragma once
// A scene for tests of animated models drawn by the render system: the engine with its render and
// animation systems, a camera 12 m behind the origin looking along +Z, a plain material and a unit box.
// Each test fixture adds its own clips, controller and models.
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderSystem.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace test {

class AnimatedModelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        rs = engine->GetSubsystem<eng::RenderSystem>();
        anim = engine->GetSubsystem<eng::AnimationSystem>();
        ASSERT_NE(rs, nullptr);
        ASSERT_NE(anim, nullptr);
        auto* cam = eng::GameObject::Create("Camera");
        cam->transform()->SetPosition({0, 1, -12});
        cam->AddComponent<eng::Camera>();
        material = std::make_shared<eng::Material>();
        box = eng::MeshBuilder::Box();
    }

    eng::RenderSystem* rs = nullptr;
    eng::AnimationSystem* anim = nullptr;
    std::shared_ptr<eng::Material> material;
    std::shared_ptr<eng::Mesh> box;
    std::shared_ptr<eng::AnimatorController> controller;
};

}  // namespace test
