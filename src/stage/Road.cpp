/*
 * Fits the road model to a width and a length while its texture keeps a constant scale along the
 * road. A new width adjusts the three parts, whereas a new length scales the whole object and goes
 * through ApplyTiling, which writes the repeat count to the middle part's renderer.
 */
#include "src/stage/Road.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/serialize/Reflect.h"
#include "src/effects/MaterialParametersChanger.h"

MR_DEFINE_TYPE(Road, m_EditorWidth, m_EditorLength, m_LoopLength, m_Center, m_CenterRenderer, m_Left, m_Right)

const int Road::MAIN_TEXTURE_TILING_PROPERTY_ID = eng::Shader::PropertyToID("_BaseMap_ST");

// Defined here because the unique_ptr member needs the complete MaterialParametersChanger type.
Road::Road() = default;
Road::~Road() = default;

void Road::Awake() {
    // The editor size is only recorded as the current size; Awake applies the tiling but scales
    // nothing.
    m_Width = m_EditorWidth;
    m_Length = m_EditorLength;
    if (!m_CenterRenderer) return;
    if (m_CenterMaterial) m_CenterMaterial->Destroy();
    m_CenterMaterial = std::make_unique<Mat::MaterialParametersChanger>(
        m_CenterRenderer.get(), Mat::MaterialParametersChanger::UseMode::Block);
    ApplyTiling(m_EditorLength);
}

void Road::OnDestroy() {
    if (m_CenterMaterial) m_CenterMaterial->Destroy();
}

void Road::ApplyTiling(float length) {
    if (!m_CenterMaterial) return;
    // A loop length of 0 (or less) would repeat the texture infinitely often: show it once instead.
    if (!(m_LoopLength > 0.0f)) {
        eng::Log::Warning("Road '{}': m_LoopLength is {}; the road texture is shown once",
                          gameObject()->name(), m_LoopLength);
        m_CenterMaterial->SetVector(MAIN_TEXTURE_TILING_PROPERTY_ID, eng::Vector4(1, 1, 0, 0));
        return;
    }
    // The repeat count is length over loop length: 100 / 10 shows the texture 10 times and 250 /
    // 10 shows it 25 times.
    m_CenterMaterial->SetVector(MAIN_TEXTURE_TILING_PROPERTY_ID,
                                eng::Vector4(1, length / m_LoopLength, 0, 0));
}

void Road::SetLength(float length) {
    eng::Vector3 s = transform()->localScale();
    transform()->SetLocalScale({s.x, s.y, length});
    ApplyTiling(length);
    m_Length = length;
}

void Road::SetWidth(float width) {
    // If a part is missing, nothing changes, and Width() keeps its former value.
    if (!m_Center || !m_Left || !m_Right) return;
    eng::Vector3 cs = m_Center->localScale();
    m_Center->SetLocalScale({width, cs.y, cs.z});
    eng::Vector3 lp = m_Left->localPosition();
    m_Left->SetLocalPosition({width * -0.5f, lp.y, lp.z});
    eng::Vector3 rp = m_Right->localPosition();
    m_Right->SetLocalPosition({width * 0.5f, rp.y, rp.z});
    m_Width = width;
}

void Road::Set(float width, float length) {
    SetWidth(width);
    SetLength(length);
}
