/*
 * Keeps a cached mesh and a timed tint for a canvas element. GetMesh() rebuilds the mesh only on
 * demand, while tintColor() works out the fade from the clock at each call, so a fade needs
 * neither an update step nor a rebuild.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/CachedCast.h"
#include "engine/core/Time.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace eng {

MR_DEFINE_TYPE(Graphic, m_Color, m_RaycastTarget)

void Graphic::SetColor(const Color& c) {
    if (m_Color == c) return;
    m_Color = c;
    m_Dirty = true;
}

RectTransform* Graphic::rectTransform() const {
    return CachedCast<RectTransform>(transform());
}

Canvas* Graphic::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>(true);
}

const UIMesh& Graphic::GetMesh() {
    OnBeforeMesh();
    Rect r = rectTransform() ? rectTransform()->rect() : Rect();
    if (m_Dirty || !(r == m_BuiltRect)) {
        m_Mesh.Clear();
        m_BuiltRect = r;
        // Cleared before the build, so a dirty mark set during OnPopulateMesh() survives and
        // causes another build at the next call.
        m_Dirty = false;
        OnPopulateMesh(m_Mesh);
    }
    return m_Mesh;
}

void Graphic::OnPopulateMesh(UIMesh& mesh) {
    Rect r = m_BuiltRect;
    mesh.AddQuad(r.position(), r.position() + r.size(), {0, 0}, {1, 1}, Color32(m_Color));
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha) {
    Color to = target;
    if (!useAlpha) to.a = 1.0f;
    // Read before the other fields change: a fade that interrupts another then starts from the
    // tint reached so far, without a jump.
    m_TintFrom = tintColor();
    m_TintTo = to;
    m_TintUnscaled = ignoreTimeScale;
    m_TintStart = ignoreTimeScale ? Time::unscaledTime() : Time::time();
    m_TintDuration = duration;
}

Color Graphic::tintColor() const {
    // A zero duration gives the target at once and keeps the division below from dividing by zero.
    if (m_TintDuration <= 0) return m_TintTo;
    double now = m_TintUnscaled ? Time::unscaledTime() : Time::time();
    float t = static_cast<float>((now - m_TintStart) / m_TintDuration);
    return Color::Lerp(m_TintFrom, m_TintTo, t);
}

}  // namespace eng
