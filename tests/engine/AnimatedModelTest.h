#pragma once
// A scene for tests of animated models drawn by the render system: the engine with its render and
// animation systems, a camera 12 m behind the origin looking along +Z, a plain material and a unit box.
// Each test fixture adds its models, and its own clips and controller or the common running one.
#include "engine/anim/AnimationClip.h"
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

    // The controller with one looping state "Run" (0.4 s): Body rises and rocks, Body/Head nods.
    void UseRunController() {
        using C = eng::AnimationClip;
        auto run = std::make_shared<C>();
        run->SetName("Run");
        run->SetLength(0.4f);
        run->SetLooping(true);
        run->SetCurve("Body", C::PositionY, eng::AnimationCurve::Linear(0, 0.5f, 0.4f, 0.9f));
        run->SetCurve("Body", C::EulerZ, eng::AnimationCurve::Linear(0, -20, 0.4f, 20));
        run->SetCurve("Body/Head", C::EulerX, eng::AnimationCurve::Linear(0, 0, 0.4f, 30));
        controller = std::make_shared<eng::AnimatorController>();
        controller->AddLayer("Base Layer");
        controller->AddState(0, "Run", run);
    }

    // A part under `parent` at `p`; a drawn one is a small box with the plain material.
    eng::Transform* Child(eng::Transform* parent, const char* name, const eng::Vector3& p, bool drawn) {
        auto* go = eng::GameObject::Create(name);
        go->transform()->SetParent(parent, false);
        go->transform()->SetLocalPosition(p);
        if (drawn) {
            go->transform()->SetLocalScale({0.3f, 0.2f, 0.4f});
            go->AddComponent<eng::MeshFilter>()->SetSharedMesh(box);
            go->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(material);
        }
        return go->transform();
    }

    eng::RenderSystem* rs = nullptr;
    eng::AnimationSystem* anim = nullptr;
    std::shared_ptr<eng::Material> material;
    std::shared_ptr<eng::Mesh> box;
    std::shared_ptr<eng::AnimatorController> controller;
};

}  // namespace test
