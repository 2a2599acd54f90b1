/*
 * Turns a screen size into one scale factor, either the fixed one or a ratio of screen to
 * reference; sizes or factors that aren't positive give 1.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/serialize/Reflect.h"

#include <algorithm>
#include <cmath>

namespace eng {

MR_DEFINE_TYPE(CanvasScaler, m_UiScaleMode, m_ReferenceResolution, m_ScreenMatchMode, m_MatchWidthOrHeight,
               m_ScaleFactor)

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (m_UiScaleMode == ScaleMode::ConstantPixelSize) return m_ScaleFactor > 0 ? m_ScaleFactor : 1.0f;
    if (screen.x <= 0 || screen.y <= 0 || m_ReferenceResolution.x <= 0 || m_ReferenceResolution.y <= 0)
        return 1.0f;
    float wr = screen.x / m_ReferenceResolution.x;
    float hr = screen.y / m_ReferenceResolution.y;
    switch (m_ScreenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(wr, hr);
        case ScreenMatchMode::Shrink:
            return std::max(wr, hr);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            float m = Mathf::Clamp01(m_MatchWidthOrHeight);
            // Opposite ratios cancel in log space: wr = 2 and hr = 0.5 with m = 0.5 give 0, so a
            // scale of 1, not the plain average of 1.25.
            float logScale = (1.0f - m) * std::log2(wr) + m * std::log2(hr);
            return std::exp2(logScale);
        }
    }
}

}  // namespace eng
