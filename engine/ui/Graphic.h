#pragma once
// eng::Graphic: the base of everything drawn on a canvas (images, texts). A graphic has a colour, a
// rectangle (its RectTransform) and a switch that makes it a target of the pointer. It builds its
// geometry in local space when something changed; the UI system draws it each frame with the opacity of
// the canvas groups above it and the tint of its selectable control.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UIMesh.h"

namespace eng {

class Canvas;
class RectTransform;
class Texture;
struct TextStyle;

class Graphic : public Component {
    MR_TYPE(Graphic, Component)

    const Color& color() const { return m_Color; }
    virtual void SetColor(const Color& c);
    // Whether the pointer can hit this graphic (and so be stopped by it).
    bool raycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool v) { m_RaycastTarget = v; }

    RectTransform* rectTransform() const;
    // The nearest canvas above (itself included), or null.
    Canvas* canvas() const;

    // The texture drawn (null: plain white).
    virtual const Texture* mainTexture() const { return nullptr; }
    // Signed-distance text parameters, for glyph graphics; null for others.
    virtual const TextStyle* textStyle() const { return nullptr; }
    // Whether a point of the own rectangle (local space) hits the graphic; the rectangle test is done.
    virtual bool Raycast(const Vector2& /*localPoint*/) const { return true; }

    // Asks for the geometry to be built again before the next draw.
    void SetVerticesDirty() { m_Dirty = true; }
    // The geometry, rebuilt when dirty or when the rectangle changed.
    const UIMesh& GetMesh();

    // Blends the tint (a colour multiplied with the graphic's, used by control transitions) to
    // `target` over `duration` seconds (0: at once).
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
    // The current tint.
    Color tintColor() const;
    // An extra opacity factor set by controls (a toggle's check mark), separate from the colour.
    float renderAlpha() const { return m_RenderAlpha; }
    void SetRenderAlpha(float a) { m_RenderAlpha = a; }

protected:
    // Builds the geometry in local space; the default is the rectangle in the graphic's colour.
    virtual void OnPopulateMesh(UIMesh& mesh);
    // Called before the geometry is checked for being out of date (a graphic may mark itself dirty).
    virtual void OnBeforeMesh() {}

    Color m_Color = Color::White();
    bool m_RaycastTarget = true;

private:
    UIMesh m_Mesh;
    Rect m_BuiltRect;
    bool m_Dirty = true;
    Color m_TintFrom = Color::White();
    Color m_TintTo = Color::White();
    double m_TintStart = 0;
    float m_TintDuration = 0;
    bool m_TintUnscaled = true;
    float m_RenderAlpha = 1.0f;
};

}  // namespace eng
