#pragma once
// eng::UIMesh: the geometry a canvas graphic builds in its own local space (triangles of textured,
// coloured vertices). The UI system moves it to the screen each frame.
#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"

#include <cstdint>
#include <vector>

namespace eng {

class Texture;

class UIMesh {
public:
    // A range of indices drawn with its own texture and text style. A mesh without sub-meshes is drawn
    // whole with its graphic's texture and style.
    struct SubMesh {
        uint32_t indexStart = 0;
        uint32_t indexCount = 0;
        const Texture* texture = nullptr;
        bool text = false;  // signed-distance glyphs with `style`
        TextStyle style;
    };

    std::vector<DynamicVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<SubMesh> subMeshes;

    void Clear() {
        vertices.clear();
        indices.clear();
        subMeshes.clear();
    }
    bool empty() const { return indices.empty(); }
    // Adds one vertex and returns its index.
    uint32_t AddVertex(const Vector2& position, const Vector2& uv, const Color32& color) {
        DynamicVertex v;
        v.position = Vector3(position, 0.0f);
        v.uv = uv;
        v.color = color;
        vertices.push_back(v);
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
    // An axis-aligned quad: positions from `min` to `max`, texture coordinates from `uvMin` to `uvMax`.
    void AddQuad(const Vector2& min, const Vector2& max, const Vector2& uvMin, const Vector2& uvMax,
                 const Color32& color) {
        uint32_t a = AddVertex(min, uvMin, color);
        uint32_t b = AddVertex({min.x, max.y}, {uvMin.x, uvMax.y}, color);
        uint32_t c = AddVertex(max, uvMax, color);
        uint32_t d = AddVertex({max.x, min.y}, {uvMax.x, uvMin.y}, color);
        AddTriangle(a, b, c);
        AddTriangle(c, d, a);
    }
};

}  // namespace eng
