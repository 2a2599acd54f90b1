#include "engine/platform/web/PageLayout.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// A usable CSS length: finite and not negative.
float Length(float v) {
    return std::isfinite(v) && v > 0 ? v : 0.0f;
}
}  // namespace

void PageLayout::SetCanvas(float left, float top, float width, float height, float devicePixelRatio) {
    m_Left = std::isfinite(left) ? left : 0.0f;
    m_Top = std::isfinite(top) ? top : 0.0f;
    m_Width = std::max(Length(width), 1.0f);
    m_Height = std::max(Length(height), 1.0f);
    // A page that reports no ratio (or a nonsense one) is drawn at one pixel per CSS pixel.
    m_Ratio = std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1.0f;
}

void PageLayout::SetViewport(float width, float height) {
    m_ViewWidth = std::max(Length(width), 1.0f);
    m_ViewHeight = std::max(Length(height), 1.0f);
}

Vector2Int PageLayout::BufferSize() const {
    return {std::max(1, static_cast<int>(std::lround(m_Width * m_Ratio))),
            std::max(1, static_cast<int>(std::lround(m_Height * m_Ratio)))};
}

float PageLayout::Dpi() const {
    return BASE_DPI * m_Ratio;
}

Vector2 PageLayout::CanvasToPixels(float x, float y) const {
    const Vector2Int size = BufferSize();
    const float sx = static_cast<float>(size.x) / m_Width;
    const float sy = static_cast<float>(size.y) / m_Height;
    return {x * sx, static_cast<float>(size.y) - y * sy};
}

Vector2 PageLayout::PageToPixels(float x, float y) const {
    return CanvasToPixels(x - m_Left, y - m_Top);
}

Rect PageLayout::SafeArea(const Insets& insets) const {
    // The safe part of the page, then its overlap with the canvas, both in CSS px from the page's top-left.
    const float safeLeft = Length(insets.left), safeTop = Length(insets.top);
    const float safeRight = m_ViewWidth - Length(insets.right);
    const float safeBottom = m_ViewHeight - Length(insets.bottom);
    const float left = std::max(safeLeft, m_Left), top = std::max(safeTop, m_Top);
    const float right = std::min(safeRight, m_Left + m_Width),
                bottom = std::min(safeBottom, m_Top + m_Height);
    if (left <= m_Left && top <= m_Top && right >= m_Left + m_Width && bottom >= m_Top + m_Height) return {};
    if (right <= left || bottom <= top) return {};  // insets cover the canvas: nothing sensible to keep clear
    const Vector2 a = PageToPixels(left, bottom);   // bottom-left corner in pixels
    const Vector2 b = PageToPixels(right, top);     // top-right corner
    return Rect(a.x, a.y, b.x - a.x, b.y - a.y);
}

}  // namespace eng
