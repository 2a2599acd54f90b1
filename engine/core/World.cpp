/*
 * Owns the life of scene objects and components: creating, waking, stepping, cloning and deleting
 * them. A component goes through Awake, OnEnable, a queued Start and then the step lists, where
 * one live bit per entry, set while it is enabled and started, decides whether a step calls it.
 * User callbacks can re-enter almost any of this, so flags are set before callbacks run, queues
 * are swapped before they are walked, and handles are checked again afterwards. Removal leaves
 * holes in the lists, which are closed only while no list is being run. Cloning builds a sleeping
 * copy first, then copies fields, places it and wakes it last.
 */
#include "engine/core/World.h"

#include "engine/core/Log.h"
#include "engine/core/Rule.h"
#include "engine/core/TypeInfo.h"
#include "engine/serialize/Reflect.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <typeinfo>
#include <utility>

namespace eng {

namespace {
// Component stamps count across every world of the process, so an object made where a destroyed one
// lived never repeats the old one's stamp.
uint64_t g_LastComponentStamp = 0;
// Counts up before returning, so the first stamp is 1 and 0 is never handed out.
uint64_t NextComponentStamp() { return ++g_LastComponentStamp; }
}  // namespace

World* World::s_Current = nullptr;

World::World()
    : m_ActiveScene(std::make_unique<Scene>("Untitled")),
      m_PersistentScene(std::make_unique<Scene>("DontDestroyOnLoad")) {
    // Throwing here means ~World does not run for the failed object, so s_Current still points at
    // the world that already exists.
    if (s_Current) throw std::logic_error("only one eng::World may exist at a time");
    s_Current = this;
    m_ActiveScene->m_Loaded = true;
    m_PersistentScene->m_Loaded = true;
}

World::~World() {
    m_TearingDown = true;
    // Scenes first (their components hear OnDisable/OnDestroy), then templates and whatever remains.
    for (Scene* s : {m_ActiveScene.get(), m_PersistentScene.get()}) {
        // The root list is read afresh on every pass, because OnDisable and OnDestroy may add or
        // remove roots while a tree is going down.
        while (!s->m_Roots.empty())
            DestroyTree(s->m_Roots.back());
    }
    FlushDestroys();
    // What is left belongs to no scene, such as clones from CloneDetached that were never placed.
    // The whole tree is taken from its root, and DeleteObject shrinks m_Objects with each object
    // it deletes.
    while (!m_Objects.empty()) {
        GameObject* go = m_Objects.back();
        DestroyTree(go->transform()->root()->gameObject());
    }
    for (Routine& r : m_Routines)
        if (r.root) r.root.destroy();
    m_Routines.clear();
    s_Current = nullptr;  // only now: OnDestroy steps above still reach the world
}

World& World::Get() {
    if (!s_Current) throw std::logic_error("no eng::World exists (no engine is running)");
    return *s_Current;
}

void Object::Destroy(Object* obj) {
    World::Get().Destroy(obj);
}
void Object::DestroyImmediate(Object* obj) {
    World::Get().DestroyImmediate(obj);
}
void Object::DontDestroyOnLoad(Object* obj) {
    // A component stands for its game object here, since only whole root objects can move between
    // scenes.
    if (auto* c = dynamic_cast<Component*>(obj)) obj = c->gameObject();
    if (auto* go = dynamic_cast<GameObject*>(obj)) World::Get().DontDestroyOnLoad(go);
}

// ---------------------------------------------------------------------------------------------------
// Creation

GameObject* World::CreateGameObject(std::string name, Transform* parent, const TypeInfo* transformType,
                                    Scene* scene, bool inLimbo) {
    auto* go = new GameObject();
    go->SetName(std::move(name));
    // Each object knows its own place in m_Objects, which lets DeleteObject remove it without a
    // search.
    go->m_WorldIndex = m_Objects.size();
    m_Objects.push_back(go);
    std::unique_ptr<Component> t;
    if (transformType && transformType != &Transform::StaticType()) {
        Object* o = transformType->Create();
        // Both a type that cannot be created (null) and one that is not a Transform end up here as
        // null; the object then gets a plain Transform below, so it is never left without one.
        auto* tt = dynamic_cast<Transform*>(o);
        if (!tt) {
            delete o;
            Log::Error("'{}' is not a transform type", transformType->name());
        } else {
            t.reset(tt);
        }
    }
    if (!t) t = std::make_unique<Transform>();
    // Must be set before AttachComponent, which copies go->m_Transform into the component, here
    // the transform itself.
    go->m_Transform = static_cast<Transform*>(t.get());
    AttachComponent(go, std::move(t), 0);
    if (parent) {
        go->transform()->LinkTo(parent);
        go->m_ActiveInHierarchy = parent->gameObject()->m_ActiveInHierarchy;
    } else if (!inLimbo) {
        // Only roots carry m_Scene. An object made in limbo gets neither scene nor active state,
        // which is how CloneTree keeps copies asleep while they are being filled.
        Scene* s = scene ? scene : m_ActiveScene.get();
        s->AddRoot(go);
        go->m_Scene = s;
        go->m_ActiveInHierarchy = true;
    }
    return go;
}

Component* World::AttachComponent(GameObject* go, std::unique_ptr<Component> c, uint32_t callbacks) {
    Component* comp = c.get();
    comp->m_GameObject = go;
    comp->m_Transform = go->m_Transform;
    comp->m_Callbacks = callbacks;
    // Grows with every attachment in this world, so a later component has a higher order.
    comp->m_Order = ++m_NextOrder;
    go->m_Components.push_back(std::move(c));
    go->m_ComponentList.push_back(comp);
    go->m_ComponentCallbacks |= callbacks;
    go->m_ComponentStamp = NextComponentStamp();
    auto add = [&](List l) {
        const size_t slot = m_Lists[l].size();
        comp->m_Slot[l] = static_cast<int32_t>(slot);
        m_Lists[l].push_back(comp);
        // One live word covers 64 slots. Slots grow one at a time, so one push is enough: slot 63
        // still fits word 0, while slot 64 gives 64 / 64 = 1 and needs a second word.
        if (l != kAllList && slot / 64 >= m_Live[l].size()) m_Live[l].push_back(0);  // a new entry is not live
    };
    add(kAllList);
    if (callbacks & Component::kUpdate) add(kUpdateList);
    if (callbacks & Component::kFixedUpdate) add(kFixedList);
    if (callbacks & Component::kLateUpdate) add(kLateList);
    // On an active object the component wakes at once; on an inactive one it waits until
    // UpdateActiveInHierarchy collects it.
    if (go->m_ActiveInHierarchy) {
        CallAwake(comp);
        if (comp->m_Enabled && go->m_ActiveInHierarchy && IsAlive(comp)) CallEnable(comp);
    }
    return comp;
}

void World::CallAwake(Component* c) {
    if (c->m_Awoken) return;
    // Set before the call, so an Awake that leads back here, for example by toggling its own
    // object, does not run twice.
    c->m_Awoken = true;
    c->Awake();
}

void World::CallEnable(Component* c) {
    if (c->m_EnableCalled) return;
    c->m_EnableCalled = true;
    // A component that has already started goes straight back into the step lists. One that has
    // not must pass through RunStart first, which sets the live bit itself.
    if (c->m_Started) SetLive(c, true);
    // Disabling does not take a component out of the queue, so m_StartQueued keeps a quick off and
    // on before Start from queuing it twice.
    if (!c->m_Started && !c->m_StartQueued) {
        c->m_StartQueued = true;
        m_StartQueue.emplace_back(c);
    }
    c->OnEnable();
}

void World::CallDisable(Component* c) {
    if (!c->m_EnableCalled) return;
    // Cleared before OnDisable, which pairs each OnDisable with one earlier OnEnable even if the
    // callback disables the component again.
    c->m_EnableCalled = false;
    SetLive(c, false);
    c->OnDisable();
}

void World::Activate(GameObject* root) {
    // Collect first: callbacks may change the hierarchy.
    std::vector<Component*> comps;
    std::vector<GameObject*> stack{root};
    Transform* parent = root->transform()->parent();
    // A root without a scene is in limbo and counts as having an inactive parent, so nothing in it
    // wakes.
    bool parentActive = parent ? parent->gameObject()->m_ActiveInHierarchy : root->scene() != nullptr;
    std::vector<Component*> ignored;
    UpdateActiveInHierarchy(root, parentActive, comps, ignored);
    for (Component* c : comps) {
        // An earlier callback in this loop may have deleted this component or switched its object
        // off, so both are checked again here and once more after Awake.
        if (!IsAlive(c) || !c->gameObject()->m_ActiveInHierarchy) continue;
        CallAwake(c);
        if (IsAlive(c) && c->m_Enabled && c->gameObject()->m_ActiveInHierarchy) CallEnable(c);
    }
}

// Recomputes the in-hierarchy flag of a subtree; collects components that came alive or went dormant.
void World::UpdateActiveInHierarchy(GameObject* go, bool parentActive, std::vector<Component*>& woke,
                                    std::vector<Component*>& slept) {
    bool now = go->m_ActiveSelf && parentActive;
    if (now) {
        // A disabled component is collected too if it has not had its Awake: Awake depends only on
        // the object being active, OnEnable also on m_Enabled.
        for (Component* c : go->m_ComponentList)
            if (!c->m_Awoken || (c->m_Enabled && !c->m_EnableCalled)) woke.push_back(c);
    } else {
        for (Component* c : go->m_ComponentList)
            if (c->m_EnableCalled) slept.push_back(c);
    }
    bool changed = now != go->m_ActiveInHierarchy;
    go->m_ActiveInHierarchy = now;
    // Routines end only on the change from active to inactive; waking the object later does not
    // bring them back.
    if (changed && !now)
        for (Component* c : go->m_ComponentList)
            KillRoutines(c);
    for (Transform* child : go->transform()->m_Children)
        UpdateActiveInHierarchy(child->gameObject(), now, woke, slept);
}

// ---------------------------------------------------------------------------------------------------
// Activation

void World::SetActive(GameObject* go, bool active) {
    if (go->m_ActiveSelf == active) return;
    // The object's own wish is kept even under an inactive parent, and takes effect when the
    // parent wakes.
    go->m_ActiveSelf = active;
    Transform* parent = go->transform()->parent();
    ApplyActivation(go, parent ? parent->gameObject()->m_ActiveInHierarchy : go->scene() != nullptr);
}

// Recomputes a subtree's in-hierarchy state, then runs OnDisable for what went dormant and Awake/OnEnable
// for what came alive. Scratch lists are kept per nesting depth (callbacks may activate other objects), so
// steady-state activation changes (pools) allocate nothing.
void World::ApplyActivation(GameObject* go, bool parentActive) {
    // Leaves early when the combined result is unchanged. For an object switched on under an
    // inactive parent, true && false is false, which equals its present state, so no callback
    // runs.
    if ((go->m_ActiveSelf && parentActive) == go->m_ActiveInHierarchy) return;
    // Each nested activation takes the next pair of lists, so a callback that activates another
    // object does not clear the lists its caller is still walking. They are held by pointer, so
    // growing m_Scratch does not move them.
    if (m_ScratchDepth >= m_Scratch.size()) m_Scratch.push_back(std::make_unique<Scratch>());
    auto& [woke, slept] = *m_Scratch[m_ScratchDepth++];  // stable while deeper levels are added
    woke.clear();
    slept.clear();
    UpdateActiveInHierarchy(go, parentActive, woke, slept);
    // A component may have been woken again by an earlier OnDisable in this loop; it is then left
    // alone.
    for (Component* c : slept)
        if (IsAlive(c) && !c->gameObject()->m_ActiveInHierarchy) CallDisable(c);
    for (Component* c : woke) {
        if (!IsAlive(c) || !c->gameObject()->m_ActiveInHierarchy) continue;
        CallAwake(c);
        if (IsAlive(c) && c->m_Enabled && c->gameObject()->m_ActiveInHierarchy) CallEnable(c);
    }
    --m_ScratchDepth;
}

void World::SetEnabled(Component* c, bool enabled) {
    if (!c->CanDisable() || c->m_Enabled == enabled) return;
    c->m_Enabled = enabled;
    // On an inactive object only the flag changes; the next activation reads it to decide on
    // OnEnable.
    if (!c->gameObject()->m_ActiveInHierarchy) return;
    if (enabled) {
        CallAwake(c);
        CallEnable(c);
    } else {
        CallDisable(c);
    }
}

void World::Reparent(Transform* t, Transform* newParent) {
    GameObject* go = t->gameObject();
    // Read before the links are cut, because m_Scene is cleared below and an object that loses its
    // parent becomes a root of the scene it was in.
    Scene* oldScene = go->scene();
    if (t->m_Parent) {
        t->Unlink();
    } else if (go->m_Scene) {
        go->m_Scene->RemoveRoot(go);
    }
    go->m_Scene = nullptr;
    if (newParent) {
        t->LinkTo(newParent);
    } else if (oldScene) {
        oldScene->AddRoot(go);
        go->m_Scene = oldScene;
    }
    Transform* p = t->m_Parent;
    // Moving between active and inactive parents counts as an activation change and runs the
    // matching callbacks; moving between two active ones runs none.
    ApplyActivation(go, p ? p->gameObject()->m_ActiveInHierarchy : go->m_Scene != nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Destruction

void World::Destroy(Object* obj) {
    // Repeated requests are dropped by the flag, so an object is queued once. Deletion itself
    // waits for FlushDestroys.
    if (!obj || !IsAlive(obj) || obj->m_DestroyRequested) return;
    if (dynamic_cast<Transform*>(obj)) {
        Log::Error("A Transform cannot be destroyed on its own; destroy its object '{}' instead",
                   static_cast<Transform*>(obj)->gameObject()->name());
        return;
    }
    obj->m_DestroyRequested = true;
    m_PendingDestroy.emplace_back(obj);
}

void World::DestroyImmediate(Object* obj) {
    if (!obj || !IsAlive(obj)) return;
    if (!MR_RULE(!InsideStepOf(obj), "DestroyImmediate on an object from inside its own component's step; "
                                     "use Destroy")) {
        Destroy(obj);  // the running step goes on using it; it goes at the end of the frame instead
        return;
    }
    obj->m_DestroyRequested = true;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        DestroyTree(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("A Transform cannot be destroyed on its own");
            return;
        }
        DestroyComponentNow(c, false);
    }
}

bool World::InsideStepOf(const Object* obj) const {
    const Component* stepping = m_Stepping.get();
    if (!stepping) return false;
    if (obj == stepping) return true;
    // Deleting any object above the running component would delete that component too, so the
    // whole parent chain counts. Another component on the same object does not, as removing it
    // leaves the running one in place.
    for (const Transform* t = stepping->transform(); t; t = t->parent())
        if (obj == t->gameObject()) return true;
    return false;
}

void World::FlushDestroys() {
    std::vector<Ref<Object>> batch;
    int rounds = 0;
    while (!m_PendingDestroy.empty()) {
        // Swapping lets OnDestroy callbacks queue more objects without disturbing the batch being
        // walked; those go in the next round.
        batch.swap(m_PendingDestroy);
        for (Ref<Object>& r : batch) {
            Object* o = r.get();
            // The object may have gone already with an earlier entry, for instance when both a
            // parent and its child were queued.
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyTree(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(c, false);
        }
        batch.clear();
        if (++rounds > 1000) {
            Log::Error("Destruction keeps requesting more destruction; stopping after 1000 rounds");
            m_PendingDestroy.clear();
        }
    }
}

void World::DestroyTree(GameObject* root) {
    // Gather the subtree in pre-order.
    std::vector<GameObject*> objs;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        objs.push_back(g);
        // Marks the whole subtree before any callback runs, so a Destroy on one of these objects
        // from inside a callback does nothing.
        g->m_DestroyRequested = true;
        auto& ch = g->transform()->m_Children;
        // Pushed in reverse so that the stack yields children in order: for children A and B, B is
        // pushed first and A comes off first.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it)
            stack.push_back((*it)->gameObject());
    }
    std::vector<Ref<GameObject>> refs(objs.begin(), objs.end());
    // The whole tree hears OnDisable before any of it hears OnDestroy, so an OnDestroy can still
    // reach the other objects. The component list is copied because callbacks may add or remove
    // components.
    for (auto& r : refs)
        if (GameObject* g = r.get())
            for (Component* c : std::vector<Component*>(g->m_ComponentList))
                if (IsAlive(c)) CallDisable(c);
    for (auto& r : refs)
        if (GameObject* g = r.get())
            for (Component* c : std::vector<Component*>(g->m_ComponentList))
                if (IsAlive(c) && c->m_Awoken) {
                    c->m_DestroyRequested = true;
                    c->OnDestroy();
                }
    // A callback may have destroyed the root itself; the inner call has then done the rest of the
    // work.
    if (!IsAlive(root)) return;
    // Detach the root, then delete the subtree bottom-up.
    Transform* rt = root->transform();
    if (rt->m_Parent) {
        rt->Unlink();
    } else if (root->m_Scene) {
        root->m_Scene->RemoveRoot(root);
        root->m_Scene = nullptr;
    }
    // Children added to the tree by the callbacks above go with it.
    objs.clear();
    stack.push_back(root);
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        objs.push_back(g);
        for (Transform* c : g->transform()->m_Children)
            stack.push_back(c->gameObject());
    }
    // Parents come before their descendants in objs, so walking it backwards deletes every child
    // before its parent.
    for (auto it = objs.rbegin(); it != objs.rend(); ++it)
        DeleteObject(*it);
}

void World::DeleteObject(GameObject* go) {
    for (Component* c : go->m_ComponentList) {
        // Routines are found by comparing their owner's handle with c, so this has to happen
        // before the handle is cleared below.
        KillRoutines(c);
        RemoveFromLists(c);
        c->m_DestroyRequested = true;
        c->handle()->object = nullptr;
    }
    go->handle()->object = nullptr;
    size_t i = go->m_WorldIndex;
    if (i < m_Objects.size() && m_Objects[i] == go) {
        // The last object fills the gap: deleting index 2 of 5 moves the object at 4 to 2 and
        // corrects its index. When the object is itself the last, it is overwritten with itself
        // and popped.
        m_Objects[i] = m_Objects.back();
        m_Objects[i]->m_WorldIndex = i;
        m_Objects.pop_back();
    }
    // The children have been deleted by now, so these pointers must not be followed when the
    // transform goes.
    go->transform()->m_Children.clear();
    delete go;
}

void World::DestroyComponentNow(Component* c, bool) {
    GameObject* go = c->gameObject();
    // OnDisable and OnDestroy may delete the component themselves; the reference tells whether c
    // can still be used after each.
    Ref<Component> keep(c);
    CallDisable(c);
    if (keep && c->m_Awoken) {
        c->m_DestroyRequested = true;
        c->OnDestroy();
    }
    if (!keep) return;
    KillRoutines(c);
    RemoveFromLists(c);
    auto& list = go->m_ComponentList;
    list.erase(std::find(list.begin(), list.end(), c));
    go->m_ComponentStamp = NextComponentStamp();
    // The mask is rebuilt from the remaining components, since another one may need the same bit.
    go->m_ComponentCallbacks = 0;
    for (const Component* other : list)
        go->m_ComponentCallbacks |= other->m_Callbacks;
    auto& owned = go->m_Components;
    auto it = std::find_if(owned.begin(), owned.end(), [c](const auto& p) { return p.get() == c; });
    // References read null before the component is freed by the erase; m_Components is the owner,
    // m_ComponentList only a plain list of pointers.
    c->handle()->object = nullptr;
    owned.erase(it);
}

void World::SetLive(Component* c, bool live) {
    for (int l = 0; l < kAllList; ++l) {
        const int32_t slot = c->m_Slot[l];
        if (slot < 0) continue;
        // Slot 70, for example, is bit 6 of word 1. A slot of -1 means the component is not in
        // that list and was skipped above.
        uint64_t& word = m_Live[l][static_cast<size_t>(slot) / 64];
        const uint64_t bit = uint64_t{1} << (static_cast<unsigned>(slot) % 64);
        word = live ? (word | bit) : (word & ~bit);
    }
}

void World::RemoveFromLists(Component* c) {
    // Comes first, because it finds the bits through the slots that are reset below.
    SetLive(c, false);
    for (int l = 0; l < kListCount; ++l) {
        int32_t slot = c->m_Slot[l];
        if (slot < 0) continue;
        m_Lists[l][static_cast<size_t>(slot)] = nullptr;
        c->m_Slot[l] = -1;
        ++m_Holes[l];
        // An entry becomes a null hole so that others keep their places during a step. Closing up
        // is worth it only with more than 64 holes making up over a quarter of the list: 65 holes
        // trigger it in a list of 259 entries (260 > 259), not in one of 260.
        if (m_Iterating == 0 && m_Holes[l] > 64 && m_Holes[l] * 4 > m_Lists[l].size())
            CompactList(static_cast<List>(l));
    }
}

void World::CompactList(List which) {
    auto& v = m_Lists[which];
    size_t w = 0;
    for (size_t r = 0; r < v.size(); ++r) {
        if (!v[r]) continue;
        // Entries keep their relative order, and w never passes r, so nothing unread is
        // overwritten.
        v[r]->m_Slot[which] = static_cast<int32_t>(w);
        v[w++] = v[r];
    }
    v.resize(w);
    m_Holes[which] = 0;
    if (which == kAllList) return;
    std::vector<uint64_t>& live = m_Live[which];
    // All bits are recomputed because the slots moved, by the same rule that CallEnable,
    // CallDisable and RunStart keep. 65 entries give (65 + 63) / 64 = 2 words.
    live.assign((w + 63) / 64, 0);
    for (size_t i = 0; i < w; ++i)
        if (v[i]->m_EnableCalled && v[i]->m_Started) live[i / 64] |= uint64_t{1} << (i % 64);
}

// ---------------------------------------------------------------------------------------------------
// Steps

template <class F>
void World::StepOf(Component* c, F&& step) {
    // Steps nest strictly (a step may run another's), so the outer one's handle stays held by its own
    // call while an inner step runs.
    struct Scope {
        World& world;
        Stepping outer;
        ObjectHandle* held;
        // Runs also when the step throws, so m_Stepping goes back to the outer step and the handle
        // is released either way.
        ~Scope() {
            world.m_Stepping = outer;
            if (held) held->Release();
        }
    };
    ObjectHandle* handle = c->handle();
    // The step may delete its own component; holding the handle keeps at least the handle valid
    // for m_Stepping until the step is over.
    if (handle) handle->Retain();
    Scope scope{*this, m_Stepping, handle};
    m_Stepping = Stepping{handle, c};
    step();
}

template <class F>
void World::RunList(List which, F&& call) {
    // While this is above zero RemoveFromLists does not compact, so the positions used below stay
    // put.
    ++m_Iterating;
    auto& v = m_Lists[which];
    const std::vector<uint64_t>& live = m_Live[which];
    // The entries there when the step began, in order, each run when it is there, enabled and started
    // at its turn: the live bits are read again after every call, since a step may switch others on
    // or off (the bit vector may grow meanwhile, the list keeps its places until the step ends).
    const size_t n = v.size();
    size_t i = 0;
    while (i < n) {
        const size_t w = i / 64;
        // Masks off entries already passed: at i = 70 the lowest 6 bits of word 1 are cleared,
        // leaving slots 70 to 127.
        const uint64_t bits = live[w] & (~uint64_t{0} << (i % 64));
        if (!bits) {
            i = (w + 1) * 64;
            continue;
        }
        // Jumps straight to the next live entry; if the lowest bit left in word 1 is 9, that is
        // slot 73.
        i = w * 64 + static_cast<size_t>(std::countr_zero(bits));
        // Components attached during this run sit at n or beyond and wait for the next one.
        if (i >= n) break;
        // Cannot be a hole, as RemoveFromLists clears the live bit before it nulls the entry.
        Component* c = v[i];
        StepOf(c, [&] { call(c); });
        ++i;
    }
    // Only the outermost run compacts, since an inner one may have been started from a step whose
    // list is still being walked.
    if (--m_Iterating == 0)
        for (int l = 0; l < kListCount; ++l)
            if (m_Holes[l] > 64 && m_Holes[l] * 4 > m_Lists[l].size()) CompactList(static_cast<List>(l));
}

void World::RunFixedUpdate() {
    RunList(kFixedList, [](Component* c) { c->FixedUpdate(); });
}
void World::RunUpdate() {
    RunList(kUpdateList, [](Component* c) { c->Update(); });
}
void World::RunLateUpdate() {
    RunList(kLateList, [](Component* c) { c->LateUpdate(); });
}

void World::RunStart() {
    std::vector<Ref<Component>> batch;
    int rounds = 0;
    // Components enabled by a Start get theirs in the same call, through further batches. After
    // 100 batches the rest stays queued for the next call.
    while (!m_StartQueue.empty() && rounds++ < 100) {
        batch.swap(m_StartQueue);
        for (Ref<Component>& r : batch) {
            Component* c = r.get();
            if (!c) continue;
            // Cleared before the checks, so a component skipped here for being disabled can be
            // queued again by CallEnable.
            c->m_StartQueued = false;
            if (c->m_Started || c->IsDestroyRequested()) continue;
            if (!c->m_EnableCalled) continue;  // queued again when it is next enabled
            c->m_Started = true;
            // Set before Start runs, so that a Start which disables its own component has the bit
            // cleared again by CallDisable.
            if (c->m_EnableCalled) SetLive(c, true);
            StepOf(c, [c] { c->Start(); });
        }
        batch.clear();
    }
}

// ---------------------------------------------------------------------------------------------------
// Coroutines

CoroutineHandle World::StartCoroutine(Component* owner, Coroutine routine) {
    if (!routine.valid()) return {};
    if (!owner->gameObject()->activeInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the game object '{}' is inactive",
                   owner->gameObject()->name());
        return {};
    }
    Routine r;
    r.id = ++m_NextRoutineId;
    r.owner = owner;
    r.root = routine.release();
    // Allocated separately because the promise keeps a pointer to it, which must hold while the
    // Routine is moved about in m_Routines.
    r.state = std::make_unique<CoroutineState>();
    r.state->leaf = r.root;
    r.root.promise().state = r.state.get();
    CoroutineHandle h{r.id};
    // The first stretch runs at once, up to the first wait. A routine that finishes in it is not
    // stored, and its handle then matches nothing in StopCoroutine.
    if (!ResumeRoutine(r)) {
        r.root.destroy();
        return h;
    }
    m_Routines.push_back(std::move(r));
    return h;
}

// Resumes the innermost routine; false when the whole routine has finished.
bool World::ResumeRoutine(Routine& r) {
    CoroutineState* s = r.state.get();
    // The old wait is wiped before resuming, because each awaiter sets only its own fields; a
    // leftover predicate would otherwise hold up a later plain wait.
    s->waitUntil = nullptr;
    s->resumeFrame = 0;
    s->resumeTime = 0;
    s->leaf.resume();
    if (s->done) {
        if (r.root.promise().error) {
            try {
                std::rethrow_exception(r.root.promise().error);
            } catch (const std::exception& e) {
                Log::Error("A routine of '{}' failed: {}", r.owner ? r.owner->gameObject()->name() : "?",
                           e.what());
            } catch (...) {
                Log::Error("A routine failed with an unknown error");
            }
        }
        return false;
    }
    return true;
}

void World::RunCoroutines() {
    // Routines added during the pass have just run their first stretch and are not resumed again
    // until the next pass.
    const size_t n = m_Routines.size();
    for (size_t i = 0; i < n; ++i) {
        Routine* r = &m_Routines[i];
        if (r->stopped) continue;
        Component* owner = r->owner.get();
        // An inactive owner ends the routine instead of pausing it.
        if (!owner || !owner->gameObject()->m_ActiveInHierarchy) {
            r->stopped = true;
            continue;
        }
        CoroutineState* s = r->state.get();
        // Frame and time must both be reached, and the predicate is asked only after that.
        if (m_FrameCount < s->resumeFrame || m_Time < s->resumeTime) continue;
        if (s->waitUntil && !s->waitUntil()) continue;
        bool alive = false;
        StepOf(owner, [&] { alive = ResumeRoutine(*r); });
        r = &m_Routines[i];  // the routine may have started others
        if (!alive) r->stopped = true;
    }
    // Drop finished and stopped routines.
    size_t w = 0;
    for (size_t i = 0; i < m_Routines.size(); ++i) {
        if (m_Routines[i].stopped) {
            // Frames are destroyed here and not where a routine is stopped, because a routine may
            // stop itself while running, and only a suspended coroutine may be destroyed.
            if (m_Routines[i].root) m_Routines[i].root.destroy();
            continue;
        }
        if (w != i) m_Routines[w] = std::move(m_Routines[i]);
        ++w;
    }
    m_Routines.resize(w);
}

void World::StopCoroutine(Component* owner, CoroutineHandle handle) {
    // The owner must match as well as the id, so a component cannot stop another's routine through
    // its handle.
    for (Routine& r : m_Routines)
        if (r.id == handle.id && r.owner.get() == owner) r.stopped = true;
}

void World::StopAllCoroutines(Component* owner) {
    KillRoutines(owner);
}

void World::KillRoutines(Component* owner) {
    for (Routine& r : m_Routines)
        if (r.owner.get() == owner) r.stopped = true;
}

void NextFrame::await_suspend(std::coroutine_handle<Coroutine::promise_type> h) noexcept {
    CoroutineState* s = h.promise().state;
    s->leaf = h;
    // Waiting in frame 10 sets 11, so another pass in frame 10 leaves the routine alone.
    s->resumeFrame = World::Get().frameCount() + 1;
}
void WaitUntil::await_suspend(std::coroutine_handle<Coroutine::promise_type> h) noexcept {
    CoroutineState* s = h.promise().state;
    s->leaf = h;
    // The predicate is first asked in the next frame, even if it would already be true now.
    s->resumeFrame = World::Get().frameCount() + 1;
    s->waitUntil = std::move(predicate);
}
void WaitForSeconds::await_suspend(std::coroutine_handle<Coroutine::promise_type> h) noexcept {
    CoroutineState* s = h.promise().state;
    s->leaf = h;
    s->resumeFrame = World::Get().frameCount() + 1;
    // A wait of 0.5 begun at time 2.0 in frame 10 ends in the first pass with frame 11 or later
    // and time 2.5 or later; a wait of 0 still costs one frame.
    s->resumeTime = World::Get().time() + seconds;
}

// ---------------------------------------------------------------------------------------------------
// Instantiation

GameObject* World::CloneTree(const GameObject* src, Transform* parent, Scene* scene,
                             std::unordered_map<const Object*, Object*>& map,
                             std::vector<std::pair<const Component*, Component*>>& comps) {
    const TypeInfo& tt = src->transform()->GetType();
    GameObject* dst = CreateGameObject(src->name(), nullptr, &tt, scene, true);
    if (parent) dst->transform()->LinkTo(parent);
    dst->m_ActiveSelf = src->m_ActiveSelf;
    // Keeps AttachComponent below from calling Awake on components whose fields have not been
    // copied yet.
    dst->m_ActiveInHierarchy = false;
    dst->m_Layer = src->m_Layer;
    dst->m_Tag = src->m_Tag;
    map[src] = dst;
    map[src->transform()] = dst->transform();
    comps.emplace_back(src->transform(), dst->transform());
    for (Component* c : src->m_ComponentList) {
        if (c == src->transform()) continue;
        const TypeInfo& type = c->GetType();
        // A class without its own type declaration reports that of its base; creating from it
        // would give an object of the wrong class, so the component is left out of the copy.
        if (type.cppType() != std::type_index(typeid(*c)) || !type.CanCreate()) {
            Log::Error("Cannot copy component of '{}': its type is not registered for copying", src->name());
            continue;
        }
        std::unique_ptr<Component> copy(static_cast<Component*>(type.Create()));
        copy->m_Enabled = c->m_Enabled;
        Component* added = AttachComponent(dst, std::move(copy), c->m_Callbacks);
        map[c] = added;
        comps.emplace_back(c, added);
    }
    for (Transform* child : src->transform()->m_Children)
        CloneTree(child->gameObject(), dst->transform(), scene, map, comps);
    return dst;
}

GameObject* World::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    return InstantiateImpl(original, parent, worldPositionStays, nullptr, nullptr);
}
GameObject* World::Instantiate(const GameObject* original, const Vector3& position,
                               const Quaternion& rotation, Transform* parent) {
    return InstantiateImpl(original, parent, true, &position, &rotation);
}

GameObject* World::CloneDetached(const GameObject* original) {
    std::unordered_map<const Object*, Object*> map;
    std::vector<std::pair<const Component*, Component*>> comps;
    GameObject* root = CloneTree(original, nullptr, nullptr, map, comps);
    // Fields are copied only once every object and component of the tree has its counterpart in
    // the map, whatever order they refer to each other in.
    CopyContext ctx(map);
    for (auto& [src, dst] : comps) {
        const TypeInfo& type = src->GetType();
        type.CopyFields(type.FromObject(dst), type.FromObject(src), ctx);
    }
    // The field copy wrote the local pose directly, so cached world values must be marked stale.
    for (auto& [src, dst] : comps)
        if (auto* t = dynamic_cast<Transform*>(dst)) t->MarkDirty();
    return root;
}

void World::PlaceRoot(GameObject* root, Scene* scene) {
    Scene* s = scene ? scene : m_ActiveScene.get();
    s->AddRoot(root);
    root->m_Scene = s;
}

GameObject* World::InstantiateImpl(const GameObject* original, Transform* parent, bool worldPositionStays,
                                   const Vector3* position, const Quaternion* rotation) {
    if (!original || !IsAlive(original)) {
        Log::Error("Instantiate: the original object is missing");
        return nullptr;
    }
    GameObject* root = CloneDetached(original);
    root->SetName(original->name() + "(Clone)");
    Transform* rt = root->transform();
    if (parent) {
        // The template's own pose is saved, then set again as a world pose after linking. With a
        // template at (1,0,0) under an unrotated, unscaled parent at (10,0,0), the copy stays at
        // world (1,0,0); without worldPositionStays it lands at (11,0,0).
        Vector3 lp = rt->m_LocalPosition;
        Quaternion lr = rt->m_LocalRotation;
        rt->LinkTo(parent);
        if (worldPositionStays && !position) {
            // Keep the template's pose as a world pose.
            rt->SetPosition(lp);
            rt->SetRotation(lr);
        }
    } else {
        PlaceRoot(root, nullptr);
    }
    // An explicit pose is a world pose and overrides the template's; position and rotation are
    // either both given or both null.
    if (position) rt->SetPositionAndRotation(*position, *rotation);
    rt->MarkDirty();
    // Comes last, so that Awake and OnEnable find the fields, parent, scene and pose in place.
    Activate(root);
    return root;
}

// ---------------------------------------------------------------------------------------------------
// Scenes

Scene* World::ResetActiveScene(const std::string& name) {
    Scene* old = m_ActiveScene.get();
    // Only the active scene is emptied; objects moved to the persistent scene stay.
    while (!old->m_Roots.empty())
        DestroyTree(old->m_Roots.back());
    old->m_Loaded = false;
    // Frees the old scene, so pointers to it must not be used after this call.
    m_ActiveScene = std::make_unique<Scene>(name);
    m_ActiveScene->m_Loaded = true;
    return m_ActiveScene.get();
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go || !IsAlive(go)) return;
    if (go->transform()->parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: '{}' has a parent", go->name());
        return;
    }
    // An object in limbo has no scene to leave and is not moved, nor is one that is already
    // persistent.
    if (!go->m_Scene || go->m_Scene == m_PersistentScene.get()) return;
    go->m_Scene->RemoveRoot(go);
    m_PersistentScene->AddRoot(go);
    go->m_Scene = m_PersistentScene.get();
}

}  // namespace eng
