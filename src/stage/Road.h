#pragma once
// Road: the visible road. Its model runs from the road's origin along +Z for one unit of local z, so
// scaling the road's z to the course length gives a road of that many world units; the middle part is
// scaled to the width and the borders moved to the edges. The road texture repeats once every
// m_LoopLength world units along the road instead of stretching ("_BaseMap_ST" through a property
// block on the middle part's renderer).
#include "engine/core/Component.h"

#include <memory>

namespace eng {
class Renderer;
class Transform;
}  // namespace eng
namespace Mat {
class MaterialParametersChanger;
}

class Road : public eng::Component {
    MR_TYPE(Road, eng::Component)

    // Shader id of "_BaseMap_ST" (xy tiling, zw offset of the base texture).
    static const int MAIN_TEXTURE_TILING_PROPERTY_ID;

    Road();
    ~Road() override;
    void Awake() override;
    void OnDestroy() override;

    // Scales the middle part to `width` and moves the borders to ±width / 2 (needs all three parts).
    void SetWidth(float width);
    // Scales the road's z to `length` and keeps the texture repeating every m_LoopLength units.
    void SetLength(float length);
    // SetWidth then SetLength.
    void Set(float width, float length);

    float Width() const { return m_Width; }
    float Length() const { return m_Length; }

private:
    // The tiling vector for a road of `length`.
    void ApplyTiling(float length);

    float m_EditorWidth = 6.0f;
    float m_EditorLength = 100.0f;
    float m_LoopLength = 10.0f;
    eng::Ref<eng::Transform> m_Center;
    eng::Ref<eng::Renderer> m_CenterRenderer;
    eng::Ref<eng::Transform> m_Left;
    eng::Ref<eng::Transform> m_Right;

    std::unique_ptr<Mat::MaterialParametersChanger> m_CenterMaterial;
    float m_Width = 0.0f;
    float m_Length = 0.0f;
};
