#include "engine/render/ParticleCurveTable.h"

namespace eng {

ParticleCurveTable::ParticleCurveTable() {
    m_Size.fill(1.0f);
    m_R.fill(1.0f);
    m_G.fill(1.0f);
    m_B.fill(1.0f);
    m_A.fill(1.0f);
}

void ParticleCurveTable::Update(bool sizeOn, const AnimationCurve& size, bool colorOn, const Gradient& color) {
    if (sizeOn != m_SizeOn || (sizeOn && !(size == m_SizeCurve))) {
        m_SizeOn = sizeOn;
        if (sizeOn) m_SizeCurve = size;
        for (int i = 0; i < kSamples; ++i)
            m_Size[static_cast<size_t>(i)] =
                sizeOn ? size.Evaluate(static_cast<float>(i) / static_cast<float>(kSamples - 1)) : 1.0f;
    }
    if (colorOn != m_ColorOn || (colorOn && !(color == m_ColorGradient))) {
        m_ColorOn = colorOn;
        if (colorOn) m_ColorGradient = color;
        for (int i = 0; i < kSamples; ++i) {
            const Color c = colorOn ? color.Evaluate(static_cast<float>(i) / static_cast<float>(kSamples - 1))
                                    : Color::White();
            const size_t k = static_cast<size_t>(i);
            m_R[k] = c.r;
            m_G[k] = c.g;
            m_B[k] = c.b;
            m_A[k] = c.a;
        }
    }
}

}  // namespace eng
