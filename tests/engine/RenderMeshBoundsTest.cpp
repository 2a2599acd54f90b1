// A mesh renderer's world box is kept between frames while nothing it depends on changes: it must
// still follow every change of the object, its parents, the mesh and the mesh on the filter.
#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderCollector.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using RenderMeshBoundsTest = test::EngineTest;

// Each case changes one input of the box, then compares the renderer's answer with a box worked
// out afresh from the filter's mesh and the object's world matrix.
TEST_F(RenderMeshBoundsTest, TheBoxFollowsTheObjectItsParentsAndItsMesh) {
    auto* parent = eng::GameObject::Create("Parent");
    auto* go = eng::GameObject::Create("Box");
    go->transform()->SetParent(parent->transform(), false);
    go->transform()->SetLocalPosition({1, 0, 0});
    auto* filter = go->AddComponent<eng::MeshFilter>();
    std::shared_ptr<eng::Mesh> mesh = eng::MeshBuilder::Box();
    filter->SetSharedMesh(mesh);
    auto* renderer = go->AddComponent<eng::MeshRenderer>();
    // Unrelated to the box at first, so moving it must not matter; a later case makes it the
    // parent.
    auto* other = eng::GameObject::Create("Other");

    struct Case {
        const char* what;
        std::function<void()> make;
    };
    // The cases run in order and nothing is undone, so each builds on the last. The object's world
    // position goes from (2, 0, 1) to (2, 3, 1) when the parent moves, (1, 3, 0.5) when it is
    // halved, and (7, 5, 6) under the other object at (5, 5, 5).
    const Case cases[] = {
        {"nothing changed", [] {}},
        {"another object moved", [&] { other->transform()->SetLocalPosition({5, 5, 5}); }},
        {"the object moved", [&] { go->transform()->SetLocalPosition({2, 0, 1}); }},
        {"the object turned and scaled", [&] {
             go->transform()->SetLocalRotation(eng::Quat::Euler({0, 30, 10}));
             go->transform()->SetLocalScale({1, 2, 3});
         }},
        {"the parent moved", [&] { parent->transform()->SetLocalPosition({0, 3, 0}); }},
        {"the parent scaled", [&] { parent->transform()->SetLocalScale(eng::Vector3(0.5f)); }},
        {"reparented keeping its local pose", [&] { go->transform()->SetParent(other->transform(), false); }},
        {"the mesh edited", [&] {
             // The vertices change in place and the filter is not touched, so no new mesh pointer
             // gives the edit away.
             for (eng::Vector3& v : mesh->vertices)
                 v *= 2.0f;
             mesh->MarkChanged();
         }},
        {"another mesh on the filter", [&] { filter->SetSharedMesh(eng::MeshBuilder::Sphere(0.7f, 8, 6)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (void)renderer->bounds();  // kept from before the change
        c.make();
        // Read before the matrix below is asked for, so the renderer has to notice the change by
        // itself.
        const eng::Bounds got = renderer->bounds();
        // Goes through the filter because the last case replaces the mesh, while the local pointer
        // still holds the box.
        const eng::Bounds want =
            eng::TransformBounds(filter->sharedMesh()->bounds(), go->transform()->localToWorldMatrix());
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(got.center[i], want.center[i]) << "axis " << i;
            EXPECT_FLOAT_EQ(got.extents[i], want.extents[i]) << "axis " << i;
        }
    }
}

}  // namespace
