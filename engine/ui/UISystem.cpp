/*
 * Each frame this runs the canvas UI in two passes over one flat list, m_Entries. PreUpdate lays
 * out the root canvases, walks their trees into that list and routes the pointer and then the
 * keyboard; Render lays out again, refreshes the controls, rebuilds the list and turns it into
 * batched screen triangles. The list is in draw order, so drawing reads it forwards and hit
 * testing backwards, which makes the graphic drawn last the first one hit. Entries hold raw
 * pointers, so PreUpdate, Render and Raycast each run UpdateLayout and then Collect before reading
 * them.
 */
#include "engine/ui/UISystem.h"

#include "engine/core/CachedCast.h"
#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IInitializePotentialDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEnterHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <typeinfo>

namespace eng {

// Before the renderer (900), so canvases are submitted before the frame is drawn.
MR_REGISTER_SUBSYSTEM(UISystem, 850)

namespace {
// The instance constructed last; Current() prefers it to asking the engine.
UISystem* s_Current = nullptr;

// The first object from `go` upwards with an active, enabled component implementing T.
template <class T>
GameObject* FindHandler(GameObject* go) {
    // The nearest object wins, so a label without a handler passes the event to the button around
    // it. A null `go` skips the loop and gives null.
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (Component* c : t->gameObject()->components())
            if (CachedCast<T>(c) && c->isActiveAndEnabled()) return t->gameObject();
    }
    return nullptr;
}

// Sends an event to every active, enabled component of `go` implementing T.
template <class T, class F>
void Execute(GameObject* go, F&& call) {
    if (!go || !IsAlive(go)) return;
    // Handlers may add or remove components: walk a copy.
    std::vector<Ref<Component>> comps;
    for (Component* c : go->components())
        if (CachedCast<T>(c)) comps.emplace_back(c);
    // The enabled state is tested just before each call, so a component switched off by an earlier
    // handler of the same event is skipped.
    for (Ref<Component>& c : comps)
        if (c && c->isActiveAndEnabled()) call(*CachedCast<T>(c.get()));
}

// Decides whether two runs of text may share a batch. A style field that changes the look but is
// not compared here would let the second run be drawn with the first one's style.
bool SameStyle(const TextStyle& a, const TextStyle& b) {
    return a.outlineColor == b.outlineColor && a.outlineWidth == b.outlineWidth && a.dilate == b.dilate &&
           a.softness == b.softness;
}

// Scales each channel by a factor clamped to 0..1, so a tint can darken but not brighten. Adding
// 0.5 rounds to nearest: 255 * 0.5 = 127.5 becomes 128.
Color32 Multiply(const Color32& c, const Color& m) {
    auto ch = [](uint8_t v, float f) {
        float r = static_cast<float>(v) * Mathf::Clamp01(f);
        return static_cast<uint8_t>(std::min(255.0f, r + 0.5f));
    };
    return Color32(ch(c.r, m.r), ch(c.g, m.g), ch(c.b, m.b), ch(c.a, m.a));
}

// What a component is to the drawing walk: a canvas group, a rectangular mask, a graphic (or none of
// them). Worked out once per component type; a small table by the type's identity keeps the answers,
// as the walk meets the same few types on every frame.
struct DrawRole {
    // Null marks an unused slot; it matches no component, because the address of a type_info is
    // not null.
    const std::type_info* type = nullptr;
    // Byte offsets are signed because the part may lie before the Component base. They hold for
    // every object of the same dynamic type, which is why one cast per type is enough.
    std::ptrdiff_t group = 0, graphic = 0;  // from the component to its part, when it has one
    bool isGroup = false, isMask = false, isGraphic = false;

    // Meaningful only when isGroup is set and `c` has the dynamic type this role was worked out
    // for; the same goes for AsGraphic and isGraphic.
    CanvasGroup* AsGroup(Component* c) const {
        return reinterpret_cast<CanvasGroup*>(reinterpret_cast<char*>(c) + group);
    }
    Graphic* AsGraphic(Component* c) const {
        return reinterpret_cast<Graphic*>(reinterpret_cast<char*>(c) + graphic);
    }
};

// Returns a reference into the table, and a later call with a type that shares the slot overwrites
// it. Callers finish with the role before asking for the next one.
const DrawRole& RoleOf(Component* c) {
    static std::array<DrawRole, 64> table;  // main thread only, like the rest of the UI
    const std::type_info* type = &typeid(*c);
    const uint64_t hash = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(type)) * 0x9E3779B97F4A7C15ull;
    // The top 6 bits of the 64-bit product give 0..63, one index per slot. The shift and the table
    // size must change together.
    DrawRole& slot = table[static_cast<size_t>(hash >> 58)];
    if (slot.type == type) return slot;
    // A type not seen yet, or one that shares its place with another: ask the casts.
    slot = DrawRole{};
    slot.type = type;
    char* base = reinterpret_cast<char*>(c);
    // A type that is both a group and a mask counts as a group only, while being a graphic is
    // tested separately and can go with either.
    if (auto* g = CachedCast<CanvasGroup>(c)) {
        slot.isGroup = true;
        slot.group = reinterpret_cast<char*>(g) - base;
    } else if (CachedCast<RectMask2D>(c)) {
        slot.isMask = true;
    }
    if (auto* g = CachedCast<Graphic>(c)) {
        slot.isGraphic = true;
        slot.graphic = reinterpret_cast<char*>(g) - base;
    }
    return slot;
}

// Clips a convex polygon of vertices (positions in the clip's space) to one side of an axis line.
void ClipAgainst(const std::vector<DynamicVertex>& in, std::vector<DynamicVertex>& out, int axis, float limit,
                 bool keepAbove) {
    // `out` is emptied before `in` is read, so the two must be different vectors.
    out.clear();
    size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const DynamicVertex& a = in[i];
        const DynamicVertex& b = in[(i + 1) % n];
        // Signed distances to the line, positive on the kept side. A point exactly on the line has
        // distance 0 and is kept.
        float da = keepAbove ? a.position[axis] - limit : limit - a.position[axis];
        float db = keepAbove ? b.position[axis] - limit : limit - b.position[axis];
        if (da >= 0) out.push_back(a);
        // The edge crosses the line, so the crossing point is added with interpolated uv and
        // colour. The signs differ, so the divisor is not zero. Keeping above 5 with a at 2 and b
        // at 6: da = -3, db = 1, t = -3 / -4 = 0.75, and 2 + 4 * 0.75 = 5.
        if ((da >= 0) != (db >= 0)) {
            float t = da / (da - db);
            DynamicVertex v;
            v.position = a.position + (b.position - a.position) * t;
            v.uv = a.uv + (b.uv - a.uv) * t;
            v.color = Color32::Lerp(a.color, b.color, t);
            out.push_back(v);
        }
    }
}
}  // namespace

UISystem::UISystem(Engine& engine) : m_Engine(engine) {
    s_Current = this;
}

UISystem::~UISystem() {
    // Cleared only if it still points here, so destroying an older instance does not unset a newer
    // one.
    if (s_Current == this) s_Current = nullptr;
}

UISystem* UISystem::Current() {
    Engine* e = Engine::Current();
    // Without a running engine the answer is null even while an instance exists, so the static
    // queries return false and injected input is dropped.
    if (!e) return nullptr;
    if (s_Current) return s_Current;
    return e->GetSubsystem<UISystem>();
}

// ---- Registries ----

void UISystem::RegisterCanvas(Canvas* canvas) {
    // Registering twice keeps one entry; a duplicate would lay out and draw the canvas twice.
    if (std::find(m_Canvases.begin(), m_Canvases.end(), canvas) == m_Canvases.end()) m_Canvases.push_back(canvas);
}
void UISystem::UnregisterCanvas(Canvas* canvas) {
    std::erase(m_Canvases, canvas);
    // m_Roots keeps raw pointers between two sorts, so the canvas has to leave it as well.
    std::erase(m_Roots, canvas);
}
void UISystem::RegisterSelectable(Selectable* s) {
    if (std::find(m_Selectables.begin(), m_Selectables.end(), s) == m_Selectables.end()) m_Selectables.push_back(s);
}
void UISystem::UnregisterSelectable(Selectable* s) {
    std::erase(m_Selectables, s);
}

// ---- Queries for game input ----

bool UISystem::IsPointerOverUI() {
    UISystem* ui = Current();
    return ui && ui->m_OverUI;
}
bool UISystem::PressConsumedThisFrame() {
    UISystem* ui = Current();
    return ui && ui->m_PressConsumed;
}
bool UISystem::IsPointerCaptured() {
    UISystem* ui = Current();
    return ui && ui->m_Captured;
}

void UISystem::InjectTextInput(std::string_view utf8) {
    // Only queued here: ProcessKeyboard hands it to the focused field on the next PreUpdate, or
    // discards it if no field has the focus.
    if (UISystem* ui = Current()) ui->m_TextQueue.append(utf8);
}
void UISystem::InjectKey(Key key) {
    if (UISystem* ui = Current()) ui->m_KeyQueue.push_back(key);
}

void UISystem::SetFocusedInputField(InputField* field) {
    m_Focused = field;
}

// ---- Layout ----

void UISystem::SortCanvases() {
    // Only root canvases are listed. A nested canvas is reached as part of its root's tree, so
    // listing it too would draw it twice.
    m_Roots.clear();
    for (Canvas* c : m_Canvases)
        if (c->isActiveAndEnabled() && c->isRootCanvas() && c->rectTransform()) m_Roots.push_back(c);
    // A total order (creation order last): std::sort gives the stable result without a temporary buffer.
    std::sort(m_Roots.begin(), m_Roots.end(), [](Canvas* a, Canvas* b) {
        bool oa = a->effectiveRenderMode() == Canvas::RenderMode::ScreenSpaceOverlay;
        bool ob = b->effectiveRenderMode() == Canvas::RenderMode::ScreenSpaceOverlay;
        // When just one of the two is an overlay, `a` goes first exactly if `b` is the overlay.
        // Sorting order therefore counts only within one kind: an overlay with order -5 still
        // draws over a camera canvas with order 100.
        if (oa != ob) return ob;  // overlays last
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
        return a->creationOrder() < b->creationOrder();
    });
}

void UISystem::UpdateLayout() {
    SortCanvases();
    for (Canvas* c : m_Roots) {
        // The root gets its size first, because the layout of everything below it starts from that
        // rectangle.
        c->UpdateRootTransform();
        RectTransform* rt = c->rectTransform();
        rt->ApplyLayout();
        LayoutRebuilder::Rebuild(rt, c->layoutRecord());
    }
}

// ---- Graphics in draw order ----

void UISystem::Collect() {
    m_Entries.clear();
    for (Canvas* c : m_Roots) CollectTree(c->transform(), c, 1.0f, true, false, Rect());
}

// Depth-first walk: a parent's graphics come before its children's, and later siblings end up on
// top. alpha, blocks and clipped are passed by value, so what an object changes reaches its own
// subtree but not its siblings.
void UISystem::CollectTree(Transform* t, Canvas* root, float alpha, bool blocks, bool clipped, const Rect& clip) {
    GameObject* go = t->gameObject();
    // An inactive object ends the walk for its whole subtree.
    if (!go->activeInHierarchy()) return;
    Rect ownClip = clip;
    bool drawn = false;  // an enabled graphic among the components
    for (Component* c : go->components()) {
        if (!c->enabled()) continue;
        const DrawRole& role = RoleOf(c);
        drawn = drawn || role.isGraphic;
        if (role.isGroup) {
            const CanvasGroup* g = role.AsGroup(c);
            // A group normally multiplies into what it inherits: 0.5 under 0.5 gives 0.25, and one
            // non-blocking ancestor stops raycasts for the subtree. With ignoreParentGroups its
            // own values replace the inherited ones.
            if (g->ignoreParentGroups()) {
                alpha = g->alpha();
                blocks = g->blocksRaycasts();
            } else {
                alpha *= g->alpha();
                blocks = blocks && g->blocksRaycasts();
            }
        } else if (role.isMask) {
            auto* rt = CachedCast<RectTransform>(t);
            if (!rt) continue;
            std::array<Vector3, 4> corners;
            rt->GetWorldCorners(corners);
            Transform* rootT = root->transform();
            Vector2 mn(Mathf::Infinity), mx(-Mathf::Infinity);
            // The corners are brought into the root canvas's local space, where all clips are
            // kept, and reduced to an axis-aligned box. A rotated mask therefore clips to its
            // bounding box.
            for (const Vector3& w : corners) {
                Vector2 p(rootT->InverseTransformPoint(w));
                mn = glm::min(mn, p);
                mx = glm::max(mx, p);
            }
            Rect r(mn.x, mn.y, mx.x - mn.x, mx.y - mn.y);
            // Nested masks intersect: x from 0 to 100 inside 50 to 200 leaves 50 to 100. Masks
            // that do not overlap would give a negative size, which is held at zero.
            if (clipped) {
                float x0 = std::max(r.xMin(), ownClip.xMin()), y0 = std::max(r.yMin(), ownClip.yMin());
                float x1 = std::min(r.xMax(), ownClip.xMax()), y1 = std::min(r.yMax(), ownClip.yMax());
                r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
            }
            ownClip = r;
            clipped = true;
        }
    }
    // Graphics draw with what every component of their object says (a group after them counts too);
    // only those on a rectangle take part.
    if (drawn && CachedCast<RectTransform>(t)) {
        // This second pass runs after all groups and masks of the object are known, so a mask also
        // clips graphics on its own object.
        for (Component* c : go->components()) {
            if (!c->enabled()) continue;
            const DrawRole& role = RoleOf(c);
            if (role.isGraphic) m_Entries.push_back({role.AsGraphic(c), root, alpha, blocks, clipped, ownClip});
        }
    }
    for (Transform* child : t->children()) CollectTree(child, root, alpha, blocks, clipped, ownClip);
}

// The returned pointer refers into m_Entries and is valid only until the next Collect.
const UISystem::Entry* UISystem::RaycastEntries(const Vector2& p) {
    for (size_t i = m_Entries.size(); i-- > 0;) {
        const Entry& e = m_Entries[i];
        if (!e.blocks || !e.graphic->raycastTarget()) continue;
        Camera* cam = e.canvas->eventCamera();
        RectTransform* rt = e.graphic->rectTransform();
        Vector2 local;
        if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, p, cam, local)) continue;
        // `local` and this rectangle share the graphic's own space, so the test also works for
        // rotated or scaled graphics. Points on the border count as inside.
        Rect r = rt->rect();
        if (local.x < r.xMin() || local.x > r.xMax() || local.y < r.yMin() || local.y > r.yMax()) continue;
        // The clip is in the root canvas's space, so the point is converted a second time, against
        // the root's rectangle. What a mask hides cannot be hit.
        if (e.clipped) {
            Vector2 cl;
            if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(e.canvas->rectTransform(), p, cam, cl))
                continue;
            if (cl.x < e.clip.xMin() || cl.x > e.clip.xMax() || cl.y < e.clip.yMin() || cl.y > e.clip.yMax())
                continue;
        }
        // The graphic has the last word on points inside its rectangle; if it refuses, the search
        // goes on to whatever lies beneath.
        if (!e.graphic->Raycast(local)) continue;
        return &e;
    }
    return nullptr;
}

// Rebuilds m_Entries, so it must not be called while an Entry pointer or a loop over the list is
// still in use.
GameObject* UISystem::Raycast(const Vector2& screenPoint, Canvas** canvasOut) {
    UpdateLayout();
    Collect();
    const Entry* e = RaycastEntries(screenPoint);
    if (canvasOut) *canvasOut = e ? e->canvas : nullptr;
    return e ? e->graphic->gameObject() : nullptr;
}

// ---- Pointer routing ----

void UISystem::PreUpdate() {
    // The order matters: clips are computed from laid-out rectangles, the hit test needs the
    // collected list, and a press may move the focus before this frame's text is delivered.
    UpdateLayout();
    Collect();
    ProcessPointer();
    ProcessKeyboard();
}

void UISystem::OnSceneUnloading() {
    // Drops all state tied to the scene's objects without sending up, exit or end-drag events.
    // Queued text and keys stay, but with the focus gone the next ProcessKeyboard discards them.
    m_Pointer = PointerEventData{};
    m_HoverChain.clear();
    m_Captured = false;
    m_PressConsumed = false;
    m_OverUI = false;
    m_Focused = nullptr;
    m_Entries.clear();
}

// Compares the old and new chains of hovered ancestors and notifies only the differences. Moving
// from button A to button B in one panel sends exit to A and enter to B, and the panel hears
// nothing.
void UISystem::ProcessHover(GameObject* hovered) {
    m_NewChain.clear();
    for (Transform* t = hovered ? hovered->transform() : nullptr; t; t = t->parent())
        m_NewChain.emplace_back(t->gameObject());
    auto contains = [](const std::vector<Ref<GameObject>>& v, GameObject* g) {
        for (const Ref<GameObject>& r : v)
            if (r.get() == g) return true;
        return false;
    };
    // Chains are stored innermost first, so exits run from child to parent, while the backwards
    // loop below sends enters from parent to child.
    for (Ref<GameObject>& old : m_HoverChain)
        if (old && !contains(m_NewChain, old.get()))
            Execute<IPointerExitHandler>(old.get(), [&](IPointerExitHandler& h) { h.OnPointerExit(m_Pointer); });
    for (size_t i = m_NewChain.size(); i-- > 0;) {
        GameObject* g = m_NewChain[i].get();
        if (g && !contains(m_HoverChain, g))
            Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(m_Pointer); });
    }
    m_HoverChain.swap(m_NewChain);
    // Set after the events, so the enter and exit handlers still see the previous pointerEnter.
    m_Pointer.pointerEnter = hovered;
}

void UISystem::ProcessPointer() {
    Input::State& in = m_Engine.input();
    PointerEventData& e = m_Pointer;
    Vector2 pos = in.position;
    // Must be computed before the stored position is overwritten.
    e.delta = pos - e.position;
    e.position = pos;
    m_PressConsumed = false;

    // A touch screen has no pointer between touches.
    bool tracked = !in.isTouch || in.held || in.pressed || in.released;
    const Entry* hit = tracked ? RaycastEntries(pos) : nullptr;
    // Everything needed from the entry is read before any handler runs, because a handler that
    // calls Raycast rebuilds m_Entries and invalidates `hit`.
    GameObject* hitGo = hit ? hit->graphic->gameObject() : nullptr;
    m_OverUI = hitGo != nullptr;
    e.enterEventCamera = hit ? hit->canvas->eventCamera() : nullptr;

    if (in.pressed) {
        // A press whose release was never seen (focus loss) ends first.
        if (e.pointerPress)
            Execute<IPointerUpHandler>(e.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        // Hover is updated first, so a control gets its enter event before its down event, also on
        // a touch that has just begun.
        ProcessHover(hitGo);
        e.pressPosition = pos;
        e.pressEventCamera = e.enterEventCamera;
        e.eligibleForClick = true;
        e.dragging = false;
        // Reset before the handlers run, so a handler that clears it in the potential-drag event
        // below keeps its choice for this press.
        e.useDragThreshold = true;
        e.rawPointerPress = hitGo;
        e.clickCount = 1;
        // Focus moves away from an input field pressed outside.
        if (InputField* f = m_Focused.get()) {
            if (!hitGo || !hitGo->transform()->IsChildOf(f->transform())) f->DeactivateInputField();
        }
        GameObject* down = FindHandler<IPointerDownHandler>(hitGo);
        if (down) Execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
        // Without a down handler the nearest click handler is recorded instead, so a control that
        // handles only clicks can still be matched on release. The drag target is looked up
        // separately and may be another ancestor, such as a scrolling area around a button.
        e.pointerPress = down ? down : FindHandler<IPointerClickHandler>(hitGo);
        e.pointerDrag = FindHandler<IDragHandler>(hitGo);
        if (e.pointerDrag)
            Execute<IInitializePotentialDragHandler>(
                e.pointerDrag.get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
        // Any hit graphic takes the press, even if nothing handles it. m_PressConsumed lasts for
        // this frame, m_Captured until the release.
        m_PressConsumed = hitGo != nullptr;
        m_Captured = hitGo != nullptr;
    } else if (!in.isTouch || in.held) {
        // A touch that ends this frame is left out here; the release code below clears its hover
        // after the click has been sent.
        ProcessHover(hitGo);
    }

    // Drags of the held press (also in the frame it ends).
    if ((in.held || in.released) && e.pointerDrag) {
        bool moved = e.delta != Vector2(0.0f);
        if (!e.dragging) {
            float dist = glm::length(pos - e.pressPosition);
            // The distance is measured from the press position, not from the last frame: with the
            // threshold at 10, a press at (0, 0) that has reached (6, 8) is exactly 10 away and
            // starts a drag. With the threshold switched off, the drag begins even without
            // movement.
            if (!e.useDragThreshold || dist >= dragThreshold) {
                if (moved || !e.useDragThreshold) {
                    Execute<IBeginDragHandler>(e.pointerDrag.get(),
                                               [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
                    e.dragging = true;
                }
            }
        }
        if (e.dragging) {
            // The pressed object gets its up event now, and clearing pointerPress keeps the
            // release from sending a second one. If the same object handles press and drag, the
            // press stays and can still end in a click.
            if (e.pointerPress && e.pointerPress.get() != e.pointerDrag.get()) {
                // The press turned into a drag of another object: no click for it.
                Execute<IPointerUpHandler>(e.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
                e.eligibleForClick = false;
                e.pointerPress = nullptr;
                e.rawPointerPress = nullptr;
            }
            if (moved) Execute<IDragHandler>(e.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(e); });
        }
    }

    // Events go out as up, click, end drag, and the press state is cleared only afterwards, so the
    // handlers can still read it.
    if (in.released) {
        GameObject* press = e.pointerPress.get();
        if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        // A click needs the release to resolve to the same handler as the press. Pressing a
        // button's label and releasing on its icon counts, since both lead up to the button.
        GameObject* clickHandler = FindHandler<IPointerClickHandler>(hitGo);
        if (press && press == clickHandler && e.eligibleForClick)
            Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
        if (e.dragging && e.pointerDrag)
            Execute<IEndDragHandler>(e.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
        e.pointerPress = nullptr;
        e.pointerDrag = nullptr;
        e.rawPointerPress = nullptr;
        e.dragging = false;
        e.eligibleForClick = false;
        m_Captured = false;
        // The finger is gone, so whatever it hovered gets its exit event.
        if (in.isTouch) ProcessHover(nullptr);
    }
}

void UISystem::ProcessKeyboard() {
    InputField* f = m_Focused.get();
    if (!f || !f->isActiveAndEnabled()) {
        // Without a usable field the queues are emptied too, so that old input does not appear in
        // the next field to get the focus.
        m_Focused = nullptr;
        m_TextQueue.clear();
        m_KeyQueue.clear();
        return;
    }
    // Queued text is applied before queued keys, whatever order they were injected in.
    if (!m_TextQueue.empty()) {
        std::string text;
        text.swap(m_TextQueue);
        f->AppendText(text);
    }
    std::vector<Key> keys;
    // Swapping the queue out first means keys injected during the loop wait for the next frame and
    // do not disturb the iteration.
    keys.swap(m_KeyQueue);
    for (Key k : keys) {
        // Once a key has ended the focus, the remaining keys of this frame are dropped.
        if (!m_Focused) break;
        switch (k) {
            case Key::Backspace:
                f->Backspace();
                break;
            case Key::Return:
            case Key::Escape:
                f->DeactivateInputField();
                break;
        }
    }
}

// ---- Drawing ----

void UISystem::Render() {
    UpdateLayout();
    // Controls follow their state (interactable switches, canvas groups) before they are drawn.
    m_SelectableSnapshot.clear();
    // Walks a copy, because a refresh that registers or unregisters a control would change
    // m_Selectables during the loop.
    for (Selectable* s : m_Selectables) m_SelectableSnapshot.emplace_back(s);
    for (Ref<Selectable>& s : m_SelectableSnapshot)
        if (s) s->RefreshState();
    m_SelectableSnapshot.clear();
    // Collected after the refresh, so that any activity, alpha or mask it changed shows in this
    // frame.
    Collect();
    Draw();
}

void UISystem::Draw() {
    m_Batches = 0;
    m_Graphics = 0;
    m_BatchOpen = false;
    m_Vertices.clear();
    m_Indices.clear();
    for (const Entry& e : m_Entries) DrawEntry(e);
    // Sends the last batch; DrawEntry flushes only when a following sub-mesh needs a different
    // one.
    Flush();
    // The totals are published at the end, so the accessors report a completed draw and not a
    // partial count.
    m_LastBatches = m_Batches;
    m_LastGraphics = m_Graphics;
}

void UISystem::Flush() {
    // A batch whose triangles were all clipped away has no indices and costs no draw call. The
    // geometry is discarded in every case, also when there is no renderer.
    if (m_BatchOpen && !m_Indices.empty()) {
        if (RenderSystem* rs = RenderSystem::Current()) {
            rs->DrawScreenGeometry(m_Vertices.data(), m_Vertices.size(), m_Indices.data(), m_Indices.size(),
                                   m_Batch.texture, m_Batch.text ? &m_Batch.style : nullptr);
            ++m_Batches;
        }
    }
    m_Vertices.clear();
    m_Indices.clear();
    m_BatchOpen = false;
}

void UISystem::DrawEntry(const Entry& e) {
    Graphic* g = e.graphic;
    float alpha = e.alpha * g->renderAlpha();
    // Tested before GetMesh, so a fully transparent graphic is not asked for its geometry.
    if (alpha <= 0.0f) return;
    const UIMesh& mesh = g->GetMesh();
    if (mesh.empty()) return;
    Color tint = g->tintColor();
    tint.a *= alpha;
    Canvas* canvas = e.canvas;
    Canvas::RenderMode mode = canvas->effectiveRenderMode();
    Camera* cam = mode == Canvas::RenderMode::ScreenSpaceOverlay ? nullptr : canvas->eventCamera();
    // A canvas that is not an overlay cannot be projected without a camera, so its graphics are
    // skipped and not counted.
    if (mode != Canvas::RenderMode::ScreenSpaceOverlay && !cam) return;
    const Matrix4x4& toWorld = g->transform()->localToWorldMatrix();
    Transform* rootT = canvas->transform();
    // Takes vertices from the graphic's local space to the root canvas's local space, the one
    // e.clip is in. Clipping has to happen there, before toScreen.
    Matrix4x4 toCanvas = rootT->worldToLocalMatrix() * toWorld;
    const Matrix4x4& canvasToWorld = rootT->localToWorldMatrix();
    ++m_Graphics;

    // Stands in for the sub-mesh list when the mesh has none, so the loop below handles both cases
    // alike.
    UIMesh::SubMesh whole;
    whole.indexStart = 0;
    whole.indexCount = static_cast<uint32_t>(mesh.indices.size());
    whole.texture = g->mainTexture();
    whole.text = g->textStyle() != nullptr;
    if (whole.text) whole.style = *g->textStyle();
    size_t subCount = mesh.subMeshes.empty() ? 1 : mesh.subMeshes.size();
    auto toScreen = [&](const Vector3& canvasLocal) {
        Vector3 w(canvasToWorld * Vector4(canvasLocal, 1.0f));
        // An overlay canvas's world x and y are used directly as screen coordinates.
        if (!cam) return Vector3(w.x, w.y, 0.0f);
        Vector3 sp = cam->WorldToScreenPoint(w);
        return Vector3(sp.x, sp.y, 0.0f);
    };
    bool haveBase = false;
    uint32_t base = 0;
    for (size_t si = 0; si < subCount; ++si) {
        const UIMesh::SubMesh& sm = mesh.subMeshes.empty() ? whole : mesh.subMeshes[si];
        if (sm.indexCount == 0) continue;
        // The style matters only for text; plain graphics merge on texture alone. Only neighbours
        // in draw order can merge, since reordering would change what covers what.
        bool same = m_BatchOpen && m_Batch.texture == sm.texture && m_Batch.text == sm.text &&
                    (!sm.text || SameStyle(m_Batch.style, sm.style));
        if (!same) {
            // Must come before m_Batch is overwritten, because Flush submits the collected
            // triangles with the old texture and style.
            Flush();
            m_Batch.texture = sm.texture;
            m_Batch.text = sm.text;
            m_Batch.style = sm.style;
            m_BatchOpen = true;
        }
        if (!e.clipped) {
            // Unclipped: the graphic's vertices once per batch, its indices as they are.
            if (!haveBase || !same) {
                // Mesh indices start at 0, so they are shifted by the vertices already in the
                // batch: with 100 present, index 2 becomes 102. Flush empties the vertex list, so
                // after a batch change the vertices are added again.
                base = static_cast<uint32_t>(m_Vertices.size());
                for (DynamicVertex v : mesh.vertices) {
                    v.position = toScreen(Vector3(toCanvas * Vector4(v.position, 1.0f)));
                    v.color = Multiply(v.color, tint);
                    m_Vertices.push_back(v);
                }
                haveBase = true;
            }
            for (uint32_t i = sm.indexStart; i < sm.indexStart + sm.indexCount; ++i)
                m_Indices.push_back(base + mesh.indices[i]);
            continue;
        }
        // Clipping works triangle by triangle; one or two leftover indices at the end are ignored.
        for (uint32_t i = sm.indexStart; i + 3 <= sm.indexStart + sm.indexCount; i += 3) {
            std::vector<DynamicVertex>& poly = m_Clip[0];
            poly.clear();
            for (int k = 0; k < 3; ++k) {
                DynamicVertex v = mesh.vertices[mesh.indices[i + static_cast<uint32_t>(k)]];
                v.position = Vector3(toCanvas * Vector4(v.position, 1.0f));
                v.color = Multiply(v.color, tint);
                poly.push_back(v);
            }
            // Left, right, lower and upper limits in turn, alternating between the two buffers.
            // The even number of passes leaves the result in m_Clip[0].
            ClipAgainst(m_Clip[0], m_Clip[1], 0, e.clip.xMin(), true);
            ClipAgainst(m_Clip[1], m_Clip[0], 0, e.clip.xMax(), false);
            ClipAgainst(m_Clip[0], m_Clip[1], 1, e.clip.yMin(), true);
            ClipAgainst(m_Clip[1], m_Clip[0], 1, e.clip.yMax(), false);
            // Fewer than three vertices means the triangle lies outside the clip.
            if (m_Clip[0].size() < 3) continue;
            uint32_t first = static_cast<uint32_t>(m_Vertices.size());
            for (DynamicVertex v : m_Clip[0]) {
                v.position = toScreen(v.position);
                m_Vertices.push_back(v);
            }
            // The clipped polygon is convex, so a fan from its first vertex fills it. Five
            // vertices starting at 40 give (40, 41, 42), (40, 42, 43) and (40, 43, 44).
            for (uint32_t k = 1; k + 1 < m_Clip[0].size(); ++k) {
                m_Indices.push_back(first);
                m_Indices.push_back(first + k);
                m_Indices.push_back(first + k + 1);
            }
        }
    }
}

}  // namespace eng
