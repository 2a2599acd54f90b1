/*
 * Combines the enabled groups on a transform and its ancestors: opacities multiply, while each
 * input switch needs every consulted group to agree. All three queries share one upward walk, and
 * with no group found they give 1 or true.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/CachedCast.h"
#include "engine/serialize/Reflect.h"

namespace eng {

MR_DEFINE_TYPE(CanvasGroup, m_Alpha, m_Interactable, m_BlocksRaycasts, m_IgnoreParentGroups)

void CanvasGroup::SetAlpha(float a) {
    m_Alpha = Mathf::Clamp01(a);
}

namespace {
template <class F>
void ForEachGroup(const Transform* from, F&& fn) {
    for (const Transform* t = from; t; t = t->parent()) {
        for (Component* c : t->gameObject()->components()) {
            auto* g = CachedCast<CanvasGroup>(c);
            if (!g || !g->enabled()) continue;
            // A false result from fn ends the walk early, which lets the switch queries stop at
            // the first group that refuses.
            if (!fn(*g)) return;
            if (g->ignoreParentGroups()) return;
        }
    }
}
}  // namespace

float CanvasGroup::AlphaFor(const Transform* from) {
    float a = 1.0f;
    ForEachGroup(from, [&](const CanvasGroup& g) {
        // Nested groups at 0.5 and 0.5 give 0.25.
        a *= g.alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::InteractableFor(const Transform* from) {
    bool ok = true;
    ForEachGroup(from, [&](const CanvasGroup& g) {
        ok = g.interactable();
        return ok;
    });
    return ok;
}

bool CanvasGroup::BlocksRaycastsFor(const Transform* from) {
    bool ok = true;
    ForEachGroup(from, [&](const CanvasGroup& g) {
        ok = g.blocksRaycasts();
        return ok;
    });
    return ok;
}

}  // namespace eng
