/*
 * Resamples the size curve and the colour gradient into lookup tables, each only when its switch
 * flips or its keys differ from the copy kept at the last resample.
 */
#include "engine/render/ParticleCurveTable.h"

#include <algorithm>
#include <cmath>

namespace eng {

ParticleCurveTable::ParticleCurveTable() {
    m_Size.fill(1.0f);
    m_Color.fill(Color::White());
}

void ParticleCurveTable::Update(bool sizeOn, const AnimationCurve& size, bool colorOn, const Gradient& color) {
    // Edits to a curve that is switched off go unnoticed; switching it on resamples, since the
    // flag then differs.
    if (sizeOn != m_SizeOn || (sizeOn && !(size == m_SizeCurve))) {
        m_SizeOn = sizeOn;
        if (sizeOn) m_SizeCurve = size;
        // Sample i stands for age i / 128, so sample 64 is age 0.5.
        for (int i = 0; i < kSamples; ++i)
            m_Size[static_cast<size_t>(i)] =
                sizeOn ? size.Evaluate(static_cast<float>(i) / static_cast<float>(kSamples - 1)) : 1.0f;
        m_Size[kSamples] = m_Size[kSamples - 1];
        m_LargestSize = 0.0f;
        for (const float v : m_Size)
            m_LargestSize = std::max(m_LargestSize, std::fabs(v));
    }
    if (colorOn != m_ColorOn || (colorOn && !(color == m_ColorGradient))) {
        m_ColorOn = colorOn;
        if (colorOn) m_ColorGradient = color;
        for (int i = 0; i < kSamples; ++i) {
            m_Color[static_cast<size_t>(i)] =
                colorOn ? color.Evaluate(static_cast<float>(i) / static_cast<float>(kSamples - 1))
                        : Color::White();
        }
        m_Color[kSamples] = m_Color[kSamples - 1];
    }
}

}  // namespace eng
