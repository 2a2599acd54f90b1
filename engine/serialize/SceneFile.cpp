/*
 * Turns JSON text from the resource store into live objects: scenes, templates and single settings
 * assets. Text passes a size check and the parser, then scene and template documents go through
 * one shared build that creates all objects, links parents and finally reads fields. That order
 * matters, because parents and references are given as ids that may appear later in the file.
 * Errors are collected along the way instead of stopping at the first, and any error makes the
 * caller destroy what was built.
 */
#include "engine/serialize/SceneFile.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/FieldLimits.h"
#include "engine/serialize/Reflect.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <set>
#include <unordered_map>

namespace eng {
namespace {

// Keys an object entry may hold. A key newly handled in pass 1 must be added here too, or
// CreateObject reports it as unknown.
const std::set<std::string, std::less<>> kObjectKeys = {"id",  "name",   "active",    "parent",    "layer",
                                                        "tag", "prefab", "transform", "components"};
// Consumed by AddComponents in pass 1, so ReadFields passes them as reserved to keep them from
// being reported as unknown fields.
const std::set<std::string, std::less<>> kComponentKeys = {"type", "id", "enabled"};

// Reads the fields present in `j` into an object; keys in `reserved` are skipped, others must be fields.
void ReadObjectFields(const TypeInfo& type, Object* obj, const Json& j, ReadContext& ctx,
                      const std::set<std::string, std::less<>>& reserved) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (reserved.count(it.key())) continue;
        if (!type.FindField(it.key())) {
            ctx.Push(it.key());
            ctx.Error("unknown field of " + type.name());
            ctx.Pop();
        }
    }
    type.ForEachField(type.FromObject(obj), [&](const FieldInfo& f, void* declSelf) {
        auto it = j.find(f.name);
        if (it == j.end()) return;
        ctx.Push(f.name);
        // A value refused by the limit check is not read at all, so the field keeps what it had.
        if (FieldLimits::Check(type, f.name, *it, ctx)) f.read(declSelf, *it, ctx);
        ctx.Pop();
    });
}

struct Built {
    GameObject* go = nullptr;
    // Points into the parsed document, which must therefore outlive the build.
    const Json* entry = nullptr;
    // 0 means no parent; RegisterId refuses ids below 1, so it cannot clash with a real one.
    int64_t parentId = 0;
    // The index is stored because refused entries are left out: if entry 1 of 3 has an unknown
    // type, the list holds indices 0 and 2.
    std::vector<std::pair<Component*, size_t>> components;  // each with its index in "components"
};

// One file's objects being built: the three passes share the ids, the entries and the messages.
class FileBuild {
public:
    FileBuild(const std::string& file) : m_World(World::Get()) {
        m_Ctx.file = file;
        m_Ctx.strictKeys = true;
    }

    // Checks the document's shape and size; false when nothing can be built from it.
    bool CheckDocument(const Json& doc);
    // Pass 1: every object and its components, from the objects' entries.
    void CreateObjects(const Json& objects);
    // Pass 2: the hierarchy, parents before children.
    void LinkHierarchy();
    // Pass 3: the fields of transforms and components, now that every id is known.
    void ReadFields();
    // The objects without a parent, in file order, and the messages of all passes.
    bool Finish(std::vector<GameObject*>& roots, std::vector<std::string>& errors);
    // For the case where CheckDocument fails and Finish, which otherwise hands over the messages,
    // is not reached.
    std::vector<std::string>& errors() { return m_Ctx.errors; }

private:
    void CreateObject(const Json& e);
    const TypeInfo* TransformType(const Json& e);
    void ReadHeader(const Json& e, Built& b);
    void AddComponents(const Json& e, Built& b);
    void RegisterId(const Json& e, Object* o);
    // Keyed error at the current position: "<key>: message".
    void KeyError(const std::string& key, const std::string& message) {
        m_Ctx.Push(key);
        m_Ctx.Error(message);
        m_Ctx.Pop();
    }

    World& m_World;
    ReadContext m_Ctx;
    // Objects and components share this one map, so an id used by an object cannot be used again
    // by a component.
    std::unordered_map<int64_t, Object*> m_Ids;
    std::vector<Built> m_Built;
};

bool FileBuild::CheckDocument(const Json& doc) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        m_Ctx.Error("expected an object with an \"objects\" array");
        return false;
    }
    // An unknown key is recorded but does not end the check, so the rest of the file still gets
    // its messages; Finish then reports failure.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "comment") KeyError(it.key(), "unknown key");
    // Refused before any object is created: 10000 entries pass, 10001 do not.
    if (doc["objects"].size() > SceneFile::MAX_OBJECTS) {
        m_Ctx.Push("objects");
        m_Ctx.Error(fmt::format("{} objects are more than the limit of {} in one file", doc["objects"].size(),
                                SceneFile::MAX_OBJECTS));
        m_Ctx.Pop();
        return false;
    }
    return true;
}

// An id is optional; without one the object or component simply cannot be named by a parent or a
// reference.
void FileBuild::RegisterId(const Json& e, Object* o) {
    auto it = e.find("id");
    if (it == e.end()) return;
    if (!it->is_number_integer() || it->get<int64_t>() <= 0)
        return KeyError("id", "an id must be a positive integer");
    // emplace keeps the first holder of a duplicate id, so later lookups find that one while the
    // error fails the file.
    if (!m_Ids.emplace(it->get<int64_t>(), o).second)
        KeyError("id", "id " + it->dump() + " is used twice in this file");
}

void FileBuild::CreateObjects(const Json& objects) {
    m_Ctx.Push("objects");
    m_Built.reserve(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        m_Ctx.Push(std::to_string(i));
        // Cleared so that errors in an entry without a name are not reported under the previous
        // object's name.
        m_Ctx.objectName.clear();
        if (objects[i].is_object())
            CreateObject(objects[i]);
        else
            m_Ctx.Error("expected an object");
        m_Ctx.Pop();
    }
    m_Ctx.Pop();
}

// Falls back to the plain Transform type after each error, so the object can still be created and
// the rest of its entry checked.
const TypeInfo* FileBuild::TransformType(const Json& e) {
    auto t = e.find("transform");
    if (t == e.end()) return &Transform::StaticType();
    if (!t->is_object()) {
        KeyError("transform", "expected an object");
        return &Transform::StaticType();
    }
    auto ty = t->find("type");
    if (ty == t->end()) return &Transform::StaticType();
    // A "type" that is not a string gives null here and ends in the same error as an unknown name.
    const TypeInfo* found = ty->is_string() ? TypeInfo::Find(ty->get<std::string>()) : nullptr;
    if (found && found->IsA(Transform::StaticType()) && found->CanCreate()) return found;
    m_Ctx.Push("transform");
    KeyError("type", "unknown transform type " + JsonPreview(*ty));
    m_Ctx.Pop();
    return &Transform::StaticType();
}

// Creates one object from its entry, but only records the parent id and leaves fields unread,
// since both may refer to entries not created yet. The name is taken first so that errors found
// from here on can mention it.
void FileBuild::CreateObject(const Json& e) {
    if (auto n = e.find("name"); n != e.end() && n->is_string()) m_Ctx.objectName = n->get<std::string>();
    for (auto it = e.begin(); it != e.end(); ++it)
        if (!kObjectKeys.count(it.key())) KeyError(it.key(), "unknown key of an object entry");
    Built b;
    b.entry = &e;
    const TypeInfo* transformType = TransformType(e);
    if (auto p = e.find("prefab"); p != e.end()) {
        m_Ctx.Push("prefab");
        std::shared_ptr<Prefab> prefab;
        FieldTraits<std::shared_ptr<Prefab>>::Read(*p, prefab, m_Ctx);
        m_Ctx.Pop();
        // Without a usable template root, b.go stays null and a plain object is created below, so
        // the remaining keys are still checked.
        if (prefab && prefab->root()) {
            b.go = m_World.CloneDetached(prefab->root());
            // The clone gets the template's own name here; ReadHeader replaces it when the entry
            // has a "name".
            b.go->SetName(prefab->root()->name());
        }
    }
    if (!b.go) b.go = m_World.CreateGameObject("GameObject", nullptr, transformType, nullptr, true);
    ReadHeader(e, b);
    RegisterId(e, b.go);
    AddComponents(e, b);
    m_Built.push_back(std::move(b));
}

// The object's own settings: name, active, layer, tag and the id of its parent.
void FileBuild::ReadHeader(const Json& e, Built& b) {
    if (auto n = e.find("name"); n != e.end()) {
        m_Ctx.Push("name");
        std::string name;
        FieldTraits<std::string>::Read(*n, name, m_Ctx);
        b.go->SetName(name);
        m_Ctx.Pop();
    }
    if (auto a = e.find("active"); a != e.end()) {
        m_Ctx.Push("active");
        bool active = true;
        FieldTraits<bool>::Read(*a, active, m_Ctx);
        b.go->SetActive(active);
        m_Ctx.Pop();
    }
    if (auto l = e.find("layer"); l != e.end()) {
        m_Ctx.Push("layer");
        int layer = 0;
        FieldTraits<int>::Read(*l, layer, m_Ctx);
        if (layer < 0 || layer > 31) m_Ctx.Error("a layer is 0..31");
        b.go->SetLayer(layer);
        m_Ctx.Pop();
    }
    if (auto t = e.find("tag"); t != e.end()) {
        m_Ctx.Push("tag");
        std::string tag;
        FieldTraits<std::string>::Read(*t, tag, m_Ctx);
        b.go->SetTag(tag);
        m_Ctx.Pop();
    }
    if (auto p = e.find("parent"); p != e.end()) {
        // Only the number's form is checked here; whether the id exists is decided in
        // LinkHierarchy. An explicit 0 is accepted and means a root, -1 is an error.
        if (!p->is_number_integer() || p->get<int64_t>() < 0)
            KeyError("parent", "expected the id of the parent object");
        else
            b.parentId = p->get<int64_t>();
    }
}

void FileBuild::AddComponents(const Json& e, Built& b) {
    auto cs = e.find("components");
    if (cs == e.end()) return;
    m_Ctx.Push("components");
    if (!cs->is_array()) m_Ctx.Error("expected an array");
    // Over the limit, none of the components are added: 64 entries are fine, 65 add nothing.
    if (cs->is_array() && cs->size() > SceneFile::MAX_COMPONENTS) {
        m_Ctx.Error(fmt::format("{} components are more than the limit of {} on one object", cs->size(),
                                SceneFile::MAX_COMPONENTS));
        m_Ctx.Pop();
        return;
    }
    // The is_array test in the condition lets a value of the wrong kind skip the loop and still
    // reach the final Pop, keeping pushes and pops balanced.
    for (size_t k = 0; cs->is_array() && k < cs->size(); ++k) {
        const Json& ce = (*cs)[k];
        m_Ctx.Push(std::to_string(k));
        // Stays null for each refused entry, which skips the rest of that entry while the
        // following ones are still checked.
        const TypeInfo* type = nullptr;
        if (!ce.is_object() || !ce.contains("type") || !ce["type"].is_string()) {
            m_Ctx.Error("a component needs a \"type\"");
        } else {
            type = TypeInfo::Find(ce["type"].get<std::string>());
            if (!type || !type->IsA(Component::StaticType())) {
                KeyError("type", "unknown component type " + ce["type"].dump());
                type = nullptr;
            } else if (!type->CanCreate() || type->IsA(Transform::StaticType())) {
                KeyError("type", "component type " + ce["type"].dump() + " cannot be added to an object");
                type = nullptr;
            }
        }
        Component* c = nullptr;
        // The type must match exactly, so a component of a derived type does not count. If several
        // match, the last one is taken. Without a "prefab" key no search is made, and two entries
        // of one type add two components.
        if (type && e.contains("prefab"))  // overriding the template's own component of that type
            for (Component* existing : b.go->components())
                if (&existing->GetType() == type) c = existing;
        if (type && !c) c = b.go->AddComponent(*type);
        if (c) {
            if (auto en = ce.find("enabled"); en != ce.end()) {
                m_Ctx.Push("enabled");
                bool enabled = true;
                FieldTraits<bool>::Read(*en, enabled, m_Ctx);
                c->SetEnabled(enabled);
                m_Ctx.Pop();
            }
            RegisterId(ce, c);
            b.components.emplace_back(c, k);
        }
        m_Ctx.Pop();
    }
    m_Ctx.Pop();
}

// Works on indices into m_Built first: resolve each parent id, then compute depths, and only then
// touch the world. Loops and chains that are too deep are thus found before any Reparent call
// could act on them.
void FileBuild::LinkHierarchy() {
    // Each entry's parent entry (or none), found once through the ids.
    constexpr size_t kNone = static_cast<size_t>(-1);
    std::unordered_map<const GameObject*, size_t> indexOf;
    indexOf.reserve(m_Built.size());
    for (size_t i = 0; i < m_Built.size(); ++i)
        indexOf.emplace(m_Built[i].go, i);
    std::vector<size_t> parentOf(m_Built.size(), kNone);
    // Sets the error position to objects/<i>/parent. It pushes twice, so each call needs a
    // matching leave().
    auto here = [&](size_t i) {
        m_Ctx.Push(std::to_string(i));
        m_Ctx.Push("parent");
        m_Ctx.objectName = m_Built[i].go->name();
    };
    auto leave = [&] {
        m_Ctx.Pop();
        m_Ctx.Pop();
    };
    m_Ctx.Push("objects");
    for (size_t i = 0; i < m_Built.size(); ++i) {
        const Built& b = m_Built[i];
        if (b.parentId == 0) continue;
        auto it = m_Ids.find(b.parentId);
        GameObject* parent = it == m_Ids.end() ? nullptr : ResolveAs<GameObject>(it->second);
        // The parent must be the object of an entry itself; one that is not in indexOf has no
        // depth to compute.
        if (!parent || !indexOf.count(parent)) {
            here(i);
            m_Ctx.Error("dangling parent: no object with id " + std::to_string(b.parentId));
            leave();
            // parentOf stays kNone, so the entry counts as a root from here on and Finish returns
            // it for the caller to destroy.
            continue;
        }
        parentOf[i] = indexOf[parent];
    }

    // The depth of every entry, walking each chain of parents once: 0 for roots, -1 while being walked
    // (meeting one again is a loop), -2 for entries on or below a loop (left unlinked).
    std::vector<int> depth(m_Built.size(), std::numeric_limits<int>::min());
    std::vector<size_t> chain;
    for (size_t start = 0; start < m_Built.size(); ++start) {
        chain.clear();
        size_t at = start;
        // Stops at the end of the chain or at an entry that already has a mark, so no entry is
        // pushed twice over all the walks.
        while (at != kNone && depth[at] == std::numeric_limits<int>::min()) {
            depth[at] = -1;
            chain.push_back(at);
            at = parentOf[at];
        }
        // Starting at -1 past a root makes the first increment give the root 0. For A under B
        // under C, the chain is A, B, C and the depths become C 0, B 1, A 2. If D under A is
        // walked later, base starts at 2 and D gets 3.
        int base = at == kNone ? -1 : depth[at];
        const bool loop = base == -1 && at != kNone;  // came back to an entry of this very walk
        // In a loop the whole chain is given up, including entries that only lead into it. With X
        // under Y, Y under Z and Z under Y, a walk from X marks all three -2 and reports once, at
        // Y. Later walks that reach them find -2 and add no second message. An entry naming itself
        // as parent is a loop of one.
        if (base == -2 || loop) {
            for (size_t c : chain)
                depth[c] = -2;
            if (loop) {
                here(at);
                m_Ctx.Error("the parent chain loops back to this object");
                leave();
            }
            continue;
        }
        // Runs from the topmost entry down to the start, so base ends as the depth of
        // chain.front(). The countdown form also copes with an empty chain, which occurs when the
        // start was reached by an earlier walk.
        for (size_t k = chain.size(); k-- > 0;)
            depth[chain[k]] = ++base;
        // Depth 64 is allowed, 65 is refused.
        if (base > SceneFile::MAX_DEPTH) {
            here(chain.front());
            m_Ctx.Error(fmt::format("the object is {} levels deep, more than the limit of {}", base,
                                    SceneFile::MAX_DEPTH));
            leave();
            for (size_t c : chain)
                depth[c] = -2;  // stop here; the file is refused anyway
        }
    }
    m_Ctx.Pop();

    // Parents before children, each child attached while it has no children of its own yet, so no
    // attachment has to walk a subtree.
    std::vector<size_t> order;
    order.reserve(m_Built.size());
    // Roots have depth 0 and need no attachment. Entries marked -2 stay unattached and so come
    // back from Finish as roots.
    for (size_t i = 0; i < m_Built.size(); ++i)
        if (depth[i] > 0) order.push_back(i);
    // The stable sort keeps file order within a depth, so siblings are attached in the order they
    // are written.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return depth[a] < depth[b]; });
    for (size_t i : order)
        m_World.Reparent(m_Built[i].go->transform(), m_Built[parentOf[i]].go->transform());
}

void FileBuild::ReadFields() {
    // References are looked up among all ids of the file, so a field may point to an object or
    // component further down. An unknown id gives null.
    m_Ctx.resolveRef = [this](int64_t id) -> Object* {
        auto it = m_Ids.find(id);
        return it == m_Ids.end() ? nullptr : it->second;
    };
    m_Ctx.Push("objects");
    for (size_t i = 0; i < m_Built.size(); ++i) {
        Built& b = m_Built[i];
        m_Ctx.Push(std::to_string(i));
        m_Ctx.objectName = b.go->name();
        // A "transform" that is not an object was already reported by TransformType, so it is
        // passed over here without a second message.
        if (auto t = b.entry->find("transform"); t != b.entry->end() && t->is_object()) {
            m_Ctx.Push("transform");
            Transform* tr = b.go->transform();
            ReadObjectFields(tr->GetType(), tr, *t, m_Ctx, {"type"});
            // The fields were written one by one through reflection, so the transform is told
            // once, after the last of them.
            tr->NotifyFieldsChanged();
            m_Ctx.Pop();
        }
        // Leaving early also keeps at() below from being called on an entry that has no
        // "components" key.
        if (b.components.empty()) {
            m_Ctx.Pop();
            continue;
        }
        // Every built component came from an entry of this object's "components" array.
        const Json& cs = b.entry->at("components");
        for (auto [c, index] : b.components) {
            m_Ctx.Push("components");
            m_Ctx.Push(std::to_string(index));
            ReadObjectFields(c->GetType(), c, cs[index], m_Ctx, kComponentKeys);
            m_Ctx.Pop();
            m_Ctx.Pop();
        }
        m_Ctx.Pop();
    }
    m_Ctx.Pop();
}

// Fills the roots even when there were errors, because the caller needs them to destroy the
// objects already made. Messages are appended, leaving those already in the list.
bool FileBuild::Finish(std::vector<GameObject*>& roots, std::vector<std::string>& errors) {
    for (Built& b : m_Built)
        if (!b.go->transform()->parent()) roots.push_back(b.go);
    errors.insert(errors.end(), m_Ctx.errors.begin(), m_Ctx.errors.end());
    return m_Ctx.errors.empty();
}

// Once the document's shape is accepted, all three passes run whatever errors they record, so one
// attempt lists the problems of the whole file. When the shape is refused, roots stays empty and
// there is nothing to destroy.
bool Build(const Json& doc, const std::string& file, std::vector<GameObject*>& roots,
           std::vector<std::string>& errors) {
    FileBuild build(file);
    if (!build.CheckDocument(doc)) {
        errors.insert(errors.end(), build.errors().begin(), build.errors().end());
        return false;
    }
    build.CreateObjects(doc["objects"]);
    build.LinkHierarchy();
    build.ReadFields();
    return build.Finish(roots, errors);
}

}  // namespace

bool SceneFile::Parse(const std::string& text, const std::string& file, Json& out,
                      std::vector<std::string>& errors) {
    // Checked before parsing, so oversized text costs no parse. The limit is 8 << 20 = 8388608
    // bytes, and text of exactly that size passes.
    if (text.size() > MAX_TEXT_BYTES) {
        errors.push_back(fmt::format("{}: the file is {} bytes, more than the limit of {}", file, text.size(),
                                     MAX_TEXT_BYTES));
        return false;
    }
    std::string error;
    if (ParseJson(text, out, error)) return true;
    errors.push_back(file + ": " + error);
    return false;
}

bool SceneFile::BuildScene(const std::string& name, Scene& scene, std::vector<GameObject*>& roots,
                           std::vector<std::string>& errors) {
    std::string path = "Scenes/" + name;
    // The name becomes part of a path, so it is checked before the store is asked to read
    // anything.
    if (!ResourceStore::IsSafePath(path)) {
        errors.push_back("Scene name '" + name + "' is not a path inside the resource store");
        return false;
    }
    std::string file = path + ".json";
    std::string text, error;
    if (!Resources::store().ReadFile(file, text, &error)) {
        errors.push_back("Scene '" + name + "' cannot be loaded: " + error);
        return false;
    }
    Json doc;
    if (!Parse(text, file, doc, errors)) return false;
    // Collected locally, so the caller's list and the scene stay unchanged until the whole build
    // has succeeded.
    std::vector<GameObject*> built;
    bool ok = Build(doc, file, built, errors);
    if (!ok) {
        for (GameObject* r : built)
            World::Get().DestroyImmediate(r);
        return false;
    }
    for (GameObject* r : built)
        World::Get().PlaceRoot(r, &scene);
    roots.insert(roots.end(), built.begin(), built.end());
    return true;
}

// Unlike BuildScene, the root is not placed in a scene but handed to the caller.
GameObject* SceneFile::BuildTemplate(const std::string& text, const std::string& file,
                                     std::vector<std::string>& errors) {
    Json doc;
    if (!Parse(text, file, doc, errors)) return nullptr;
    std::vector<GameObject*> built;
    bool ok = Build(doc, file, built, errors);
    // The count is judged only after a clean build, since an entry with a dangling parent would
    // itself show up as an extra root. An empty "objects" array gives 0 roots and is refused here
    // too.
    if (ok && built.size() != 1)
        errors.push_back(file + ": a template needs exactly one root object, found " +
                         std::to_string(built.size()));
    if (!ok || built.size() != 1) {
        for (GameObject* r : built)
            World::Get().DestroyImmediate(r);
        return nullptr;
    }
    return built.front();
}

// Reads a single object with its own context. The file has no id list, so no reference resolver is
// set. The returned object is a plain pointer that nothing here keeps hold of.
Object* SceneFile::BuildSettings(const std::string& text, const std::string& file, const TypeInfo& wanted,
                                 std::vector<std::string>& errors) {
    Json doc;
    if (!Parse(text, file, doc, errors)) return nullptr;
    ReadContext ctx;
    ctx.file = file;
    ctx.strictKeys = true;
    if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string()) {
        ctx.Error("a settings file is an object with a \"type\"");
        errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
        return nullptr;
    }
    const TypeInfo* type = TypeInfo::Find(doc["type"].get<std::string>());
    if (!type || !type->IsA(ScriptableObject::StaticType()) || !type->CanCreate()) {
        // Not popped before the return, here and below, as the context is local and ends with the
        // call.
        ctx.Push("type");
        ctx.Error("unknown settings type " + doc["type"].dump());
        errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
        return nullptr;
    }
    // Tested apart from the check above so the message can name both the type found and the one
    // wanted.
    if (!type->IsA(wanted)) {
        ctx.Push("type");
        ctx.Error("the settings are a " + type->name() + ", not a " + wanted.name());
        errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
        return nullptr;
    }
    Object* o = type->Create();
    ReadObjectFields(*type, o, doc, ctx, {"type"});
    errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
    // Tested after all fields are read, so every field error is listed before the half-read object
    // is deleted.
    if (!ctx.errors.empty()) {
        delete o;
        return nullptr;
    }
    return o;
}

}  // namespace eng
