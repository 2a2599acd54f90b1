#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/CachedCast.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <limits>

namespace eng {

namespace {

bool Usable(Component* c) {
    return c->enabled();
}

void CalcInput(Transform* t, int axis) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    // Children go first, so a group finds their sizes up to date when it adds up its own.
    for (Transform* c : t->children()) CalcInput(c, axis);
    for (Component* c : go->components()) {
        if (!Usable(c)) continue;
        if (auto* e = CachedCast<ILayoutElement>(c)) {
            if (axis == 0)
                e->CalculateLayoutInputHorizontal();
            else
                e->CalculateLayoutInputVertical();
        }
    }
}

// Whether an active object of the tree has an enabled layout controller.
bool HasController(Transform* t) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return false;
    for (Component* c : go->components())
        if (Usable(c) && CachedCast<ILayoutController>(c)) return true;
    for (Transform* c : t->children())
        if (HasController(c)) return true;
    return false;
}

// Appends everything the layout of the tree below `t` reads (see Rebuild) to `out`. Element sizes are
// read where the layout reads them, of a group's children and of an object with a size fitter (a text
// lays itself out to answer).
void TakeInputs(Transform* t, bool inGroup, std::vector<uint64_t>& out) {
    GameObject* go = t->gameObject();
    const bool active = go->activeInHierarchy();
    out.push_back(static_cast<uint64_t>(LayoutRecordEntry(go->GetInstanceID())) << 1 | (active ? 1u : 0u));
    if (!active) return;
    if (auto* rt = CachedCast<RectTransform>(t)) {
        const Vector2 values[] = {rt->anchorMin(), rt->anchorMax(), rt->pivot(), rt->sizeDelta(),
                                  rt->anchoredPosition()};
        for (const Vector2& v : values)
            out.insert(out.end(), {LayoutRecordEntry(v.x), LayoutRecordEntry(v.y)});
    }
    bool fitted = false, group = false;
    for (Component* c : go->components()) {
        if (!Usable(c)) continue;
        fitted = fitted || CachedCast<ContentSizeFitter>(c) != nullptr;
        group = group || CachedCast<LayoutGroup>(c) != nullptr;
    }
    const bool sized = inGroup || fitted;
    for (Component* c : go->components()) {
        const bool on = Usable(c);
        out.push_back(static_cast<uint64_t>(LayoutRecordEntry(c->GetInstanceID())) << 1 | (on ? 1u : 0u));
        if (!on) continue;
        if (auto* e = CachedCast<ILayoutElement>(c); e && sized)
            out.insert(out.end(), {LayoutRecordEntry(e->minWidth()), LayoutRecordEntry(e->preferredWidth()),
                                   LayoutRecordEntry(e->flexibleWidth()), LayoutRecordEntry(e->minHeight()),
                                   LayoutRecordEntry(e->preferredHeight()), LayoutRecordEntry(e->flexibleHeight()),
                                   LayoutRecordEntry(e->layoutPriority())});
        if (auto* le = CachedCast<LayoutElement>(c)) out.push_back(le->ignoreLayout() ? 1u : 0u);
        if (auto* ctl = CachedCast<ILayoutController>(c)) ctl->AppendLayoutSettings(out);
    }
    out.push_back(t->children().size());
    for (Transform* c : t->children()) TakeInputs(c, group, out);
}

void SetLayout(Transform* t, int axis) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    // Controllers of the object's own size first (fitters), then those of its children (groups).
    for (int pass = 0; pass < 2; ++pass) {
        for (Component* c : go->components()) {
            if (!Usable(c)) continue;
            auto* ctl = CachedCast<ILayoutController>(c);
            if (!ctl) continue;
            bool self = CachedCast<ContentSizeFitter>(c) != nullptr;
            // The first pass takes only fitters and the second only the rest, so a group divides a
            // rectangle that already has its fitted size.
            if (self != (pass == 0)) continue;
            if (axis == 0)
                ctl->SetLayoutHorizontal();
            else
                ctl->SetLayoutVertical();
        }
    }
    // Descending last lets a nested group work with the size its parent has just given it.
    for (Transform* c : t->children()) SetLayout(c, axis);
}

// Merges one size over all enabled layout elements of an object. The highest priority wins even
// with a smaller value: 50 at priority 1 beats 80 at priority 0, while at equal priority the
// larger, 80, is taken. Negative values mean unset and do not compete; if none is left, the
// fallback is returned.
template <class F>
float Property(const RectTransform* rect, F&& get, float fallback) {
    if (!rect) return fallback;
    float value = fallback;
    int best = std::numeric_limits<int>::min();
    for (Component* c : rect->gameObject()->components()) {
        if (!Usable(c)) continue;
        auto* e = CachedCast<ILayoutElement>(c);
        if (!e) continue;
        if (auto* le = CachedCast<LayoutElement>(c); le && le->ignoreLayout()) continue;
        float v = get(*e);
        if (v < 0) continue;
        int p = e->layoutPriority();
        if (p > best) {
            best = p;
            value = v;
        } else if (p == best && v > value) {
            value = v;
        }
    }
    return value;
}

}  // namespace

void LayoutRebuilder::Rebuild(RectTransform* root) {
    if (!root) return;
    // Only controllers move rectangles, and only layout groups (controllers themselves) compute layout
    // input; the other elements answer from their current state. A tree without a working controller
    // has nothing to lay out, which one look through it tells.
    if (!HasController(root)) return;
    CalcInput(root, 0);
    SetLayout(root, 0);
    CalcInput(root, 1);
    SetLayout(root, 1);
}

void LayoutRebuilder::Rebuild(RectTransform* root, std::vector<uint64_t>& record) {
    if (!root) return;
    if (!HasController(root)) {
        record.clear();
        return;
    }
    static std::vector<uint64_t> now;  // main thread only, like the rest of the UI
    now.clear();
    TakeInputs(root, false, now);
    if (now == record) return;
    Rebuild(root);
    // What the layout left is what the next pass compares with.
    record.clear();
    TakeInputs(root, false, record);
}

float LayoutRebuilder::GetMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? Property(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f)
                     : Property(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f);
}

float LayoutRebuilder::GetPreferredSize(const RectTransform* rect, int axis) {
    float pref = axis == 0 ? Property(rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.0f)
                           : Property(rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.0f);
    // The preferred size never drops below the minimum: minimum 120 with preferred 80 gives 120.
    return std::max(GetMinSize(rect, axis), pref);
}

float LayoutRebuilder::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? Property(rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f)
                     : Property(rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}

// The rectangle must not be null here, unlike in the size getters. A disabled LayoutElement does
// not take its object out of the layout.
bool LayoutRebuilder::IgnoresLayout(const RectTransform* rect) {
    for (Component* c : rect->gameObject()->components())
        if (auto* le = CachedCast<LayoutElement>(c); le && le->enabled() && le->ignoreLayout()) return true;
    return false;
}

}  // namespace eng
