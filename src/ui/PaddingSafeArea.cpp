/*
 * Fits a rectangle to the device's safe area by turning that area's pixel edges into anchors,
 * checking for a new orientation every frame.
 */
#include "src/ui/PaddingSafeArea.h"

#include "engine/serialize/Reflect.h"

MR_DEFINE_TYPE(PaddingSafeArea)

void PaddingSafeArea::Awake() {
    m_Rect = dynamic_cast<eng::RectTransform*>(transform());
}

void PaddingSafeArea::Start() {
    Fit();
}

void PaddingSafeArea::Update() {
    Fit();
}

void PaddingSafeArea::Fit() {
    eng::DeviceOrientation orientation = eng::Screen::orientation();
    // Unknown never counts as unchanged, so the first call gets past this test whatever the
    // orientation is.
    if (orientation != eng::DeviceOrientation::Unknown && orientation == m_PrevOrientation) return;
    m_PrevOrientation = orientation;
    if (!m_Rect) return;
    eng::Rect area = eng::Screen::safeArea();
    eng::Vector2Int resolution = eng::Screen::currentResolution();
    if (resolution.x <= 0 || resolution.y <= 0) return;
    float w = static_cast<float>(resolution.x), h = static_cast<float>(resolution.y);
    m_Rect->SetSizeDelta(eng::Vector2(0.0f));
    // Anchors are fractions of the screen: on a height of 2000, a safe area from 100 to 1900 gives
    // 0.05 and 0.95.
    m_Rect->SetAnchorMax(eng::Vector2(area.xMax() / w, area.yMax() / h));
    m_Rect->SetAnchorMin(eng::Vector2(area.xMin() / w, area.yMin() / h));
}
