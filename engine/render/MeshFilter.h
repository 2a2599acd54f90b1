#pragma once
// eng::MeshFilter: the mesh a MeshRenderer on the same object draws.
#include "engine/core/Component.h"

#include <memory>

namespace eng {

class Mesh;

class MeshFilter : public Component {
    MR_TYPE(MeshFilter, Component)

    const std::shared_ptr<Mesh>& sharedMesh() const { return m_Mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { m_Mesh = std::move(mesh); }

private:
    std::shared_ptr<Mesh> m_Mesh;
};

}  // namespace eng
