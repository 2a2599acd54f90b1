#pragma once
// eng::CanvasScaler: how a screen-space canvas scales with the screen. With ScaleWithScreenSize the
// canvas keeps a reference resolution (1080×1920 portrait by default): the scale is the screen's width
// ratio, its height ratio, or a blend of the two in log space (matchWidthOrHeight 0 = width, 1 = height),
// so layouts made for the reference fit every screen.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class CanvasScaler : public Component {
    MR_TYPE(CanvasScaler, Component)

    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode uiScaleMode() const { return m_UiScaleMode; }
    void SetUiScaleMode(ScaleMode m) { m_UiScaleMode = m; }
    const Vector2& referenceResolution() const { return m_ReferenceResolution; }
    void SetReferenceResolution(const Vector2& r) { m_ReferenceResolution = r; }
    ScreenMatchMode screenMatchMode() const { return m_ScreenMatchMode; }
    void SetScreenMatchMode(ScreenMatchMode m) { m_ScreenMatchMode = m; }
    float matchWidthOrHeight() const { return m_MatchWidthOrHeight; }
    void SetMatchWidthOrHeight(float m) { m_MatchWidthOrHeight = m; }
    // The factor of ConstantPixelSize.
    float scaleFactor() const { return m_ScaleFactor; }
    void SetScaleFactor(float f) { m_ScaleFactor = f; }

    // Screen pixels per canvas unit for a screen of this size.
    float ComputeScaleFactor(Vector2 screenSize) const;

private:
    ScaleMode m_UiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 m_ReferenceResolution{1080.0f, 1920.0f};
    ScreenMatchMode m_ScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_MatchWidthOrHeight = 0.0f;
    float m_ScaleFactor = 1.0f;
};

}  // namespace eng
