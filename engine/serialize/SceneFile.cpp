/*
 * Turns JSON text into live objects: a scene's roots, a single template root, or a settings
 * object. Scenes and templates share one builder that works in three passes over the parsed
 * document: create objects and components and record their ids, link parents, then read fields.
 * References can therefore point forward in the file. A failed build still hands back its roots,
 * and the scene and template entry points destroy them; scene roots are placed only after the
 * whole build succeeds. The document must outlive the build, because the passes keep pointers into
 * it.
 */
#include "engine/serialize/SceneFile.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/Reflect.h"

#include <set>
#include <unordered_map>

namespace eng {
namespace {

// Keys the builder reads itself from an object entry; anything else there is reported as an error,
// so a misspelt key fails the load.
const std::set<std::string, std::less<>> kObjectKeys = {"id",  "name",   "active",    "parent",    "layer",
                                                        "tag", "prefab", "transform", "components"};
// Keys of a component entry that pass 1 handles. They are exempt from the unknown-field check when
// pass 3 reads the same entry again for its fields.
const std::set<std::string, std::less<>> kComponentKeys = {"type", "id", "enabled"};

// Reads the fields present in `j` into an object; keys in `reserved` are skipped, others must be fields.
void ReadObjectFields(const TypeInfo& type, Object* obj, const Json& j, ReadContext& ctx,
                      const std::set<std::string, std::less<>>& reserved) {
    // `j` must be a JSON object, since key() throws on iterators of other kinds; the callers check
    // this first.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (reserved.count(it.key())) continue;
        if (!type.FindField(it.key())) {
            ctx.Push(it.key());
            ctx.Error("unknown field of " + type.name());
            ctx.Pop();
        }
    }
    // FromObject adjusts the pointer to the concrete type, and the walk supplies for each field
    // the pointer its reader casts back from void*. Fields absent from `j` keep their value,
    // whether a constructor default or one cloned from a template.
    type.ForEachField(type.FromObject(obj), [&](const FieldInfo& f, void* declSelf) {
        auto it = j.find(f.name);
        if (it == j.end()) return;
        ctx.Push(f.name);
        f.read(declSelf, *it, ctx);
        ctx.Pop();
    });
}

// What the later passes need to know about one object entry: the object made for it, its JSON, and
// the components that were successfully created or matched.
struct Built {
    GameObject* go = nullptr;
    const Json* entry = nullptr;
    // 0 means a root. Registered ids must be positive, so 0 can't clash with a real object.
    int64_t parentId = 0;
    std::vector<std::pair<Component*, const Json*>> components;
};

// Collects errors across the whole file and returns early only if there is no "objects" array.
// `errors` is appended to, and the result depends on this build's own errors, not on what the list
// already held.
bool Build(const Json& doc, const std::string& file, std::vector<GameObject*>& roots,
           std::vector<std::string>& errors) {
    World& world = World::Get();
    ReadContext ctx;
    ctx.file = file;
    ctx.strictKeys = true;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        ctx.Error("expected an object with an \"objects\" array");
        errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "comment") {
            ctx.Push(it.key());
            ctx.Error("unknown key");
            ctx.Pop();
        }
    // Objects and components share one id space, so a reference or a parent may name either.
    std::unordered_map<int64_t, Object*> ids;
    std::vector<Built> built;
    const Json& objects = doc["objects"];
    // Stays pushed through all three passes, so that positions read like
    // /objects/2/components/1/type. Every Push needs its Pop, including before a `continue`, or
    // later messages point to the wrong place.
    ctx.Push("objects");
    auto registerId = [&](const Json& e, Object* o) {
        auto it = e.find("id");
        // An id is optional; an entry without one simply can't be the target of a reference or a
        // parent.
        if (it == e.end()) return;
        if (!it->is_number_integer() || it->get<int64_t>() <= 0) {
            ctx.Push("id");
            ctx.Error("an id must be a positive integer");
            ctx.Pop();
            return;
        }
        // emplace keeps the first owner of a repeated id. The build fails anyway, but lookups in
        // the later passes still resolve.
        if (!ids.emplace(it->get<int64_t>(), o).second) {
            ctx.Push("id");
            ctx.Error("id " + it->dump() + " is used twice in this file");
            ctx.Pop();
        }
    };

    // Pass 1: objects and components.
    for (size_t i = 0; i < objects.size(); ++i) {
        const Json& e = objects[i];
        ctx.Push(std::to_string(i));
        ctx.objectName.clear();
        if (!e.is_object()) {
            ctx.Error("expected an object");
            ctx.Pop();
            continue;
        }
        if (auto n = e.find("name"); n != e.end() && n->is_string()) ctx.objectName = n->get<std::string>();
        for (auto it = e.begin(); it != e.end(); ++it)
            if (!kObjectKeys.count(it.key())) {
                ctx.Push(it.key());
                ctx.Error("unknown key of an object entry");
                ctx.Pop();
            }
        Built b;
        b.entry = &e;
        // Chosen before creation because CreateGameObject takes the transform type as an argument.
        // A type that is not a string leaves `found` null and takes the same error path as an
        // unknown name.
        const TypeInfo* transformType = &Transform::StaticType();
        if (auto t = e.find("transform"); t != e.end()) {
            if (!t->is_object()) {
                ctx.Push("transform");
                ctx.Error("expected an object");
                ctx.Pop();
            } else if (auto ty = t->find("type"); ty != t->end()) {
                const TypeInfo* found = ty->is_string() ? TypeInfo::Find(ty->get<std::string>()) : nullptr;
                if (!found || !found->IsA(Transform::StaticType()) || !found->CanCreate()) {
                    ctx.Push("transform");
                    ctx.Push("type");
                    ctx.Error("unknown transform type " + JsonPreview(*ty));
                    ctx.Pop();
                    ctx.Pop();
                } else {
                    transformType = found;
                }
            }
        }
        if (auto p = e.find("prefab"); p != e.end()) {
            ctx.Push("prefab");
            std::shared_ptr<Prefab> prefab;
            FieldTraits<std::shared_ptr<Prefab>>::Read(*p, prefab, ctx);
            ctx.Pop();
            if (prefab && prefab->root()) {
                b.go = world.CloneDetached(prefab->root());
                // Gives the clone the template's own name, which stands unless the entry has a
                // "name" of its own.
                b.go->SetName(prefab->root()->name());
            }
        }
        // Also reached when the prefab is null, failed to load or has no root. The later passes
        // use b.go without a null check, so each entry must end up with an object.
        if (!b.go) b.go = world.CreateGameObject("GameObject", nullptr, transformType, nullptr, true);
        if (auto n = e.find("name"); n != e.end()) {
            ctx.Push("name");
            std::string name;
            // On a bad value the reader records an error and leaves the local default in place.
            // The setter still runs, but the recorded error fails the build.
            FieldTraits<std::string>::Read(*n, name, ctx);
            b.go->SetName(name);
            ctx.Pop();
        }
        if (auto a = e.find("active"); a != e.end()) {
            ctx.Push("active");
            bool active = true;
            FieldTraits<bool>::Read(*a, active, ctx);
            b.go->SetActive(active);
            ctx.Pop();
        }
        if (auto l = e.find("layer"); l != e.end()) {
            ctx.Push("layer");
            int layer = 0;
            FieldTraits<int>::Read(*l, layer, ctx);
            if (layer < 0 || layer > 31) ctx.Error("a layer is 0..31");
            b.go->SetLayer(layer);
            ctx.Pop();
        }
        if (auto t = e.find("tag"); t != e.end()) {
            ctx.Push("tag");
            std::string tag;
            FieldTraits<std::string>::Read(*t, tag, ctx);
            b.go->SetTag(tag);
            ctx.Pop();
        }
        if (auto p = e.find("parent"); p != e.end()) {
            // A root either omits the key or gives 0; null is rejected. Whether the id exists is
            // checked in pass 2, when the ids of later entries are known too.
            if (!p->is_number_integer() || p->get<int64_t>() < 0) {
                ctx.Push("parent");
                ctx.Error("expected the id of the parent object");
                ctx.Pop();
            } else {
                b.parentId = p->get<int64_t>();
            }
        }
        registerId(e, b.go);
        if (auto cs = e.find("components"); cs != e.end()) {
            ctx.Push("components");
            if (!cs->is_array()) ctx.Error("expected an array");
            for (size_t k = 0; cs->is_array() && k < cs->size(); ++k) {
                const Json& ce = (*cs)[k];
                ctx.Push(std::to_string(k));
                const TypeInfo* type = nullptr;
                if (!ce.is_object() || !ce.contains("type") || !ce["type"].is_string()) {
                    ctx.Error("a component needs a \"type\"");
                } else {
                    type = TypeInfo::Find(ce["type"].get<std::string>());
                    if (!type || !type->IsA(Component::StaticType())) {
                        ctx.Push("type");
                        ctx.Error("unknown component type " + ce["type"].dump());
                        ctx.Pop();
                        type = nullptr;
                    } else if (!type->CanCreate() || type->IsA(Transform::StaticType())) {
                        ctx.Push("type");
                        ctx.Error("component type " + ce["type"].dump() + " cannot be added to an object");
                        ctx.Pop();
                        type = nullptr;
                    }
                }
                if (type) {
                    Component* c = nullptr;
                    // The match is on the exact type, by the address of its single TypeInfo, so a
                    // derived component is not taken for its base. With several of the same type,
                    // the last one is used.
                    if (e.contains("prefab"))  // overriding the template's own component of that type
                        for (Component* existing : b.go->components())
                            if (&existing->GetType() == type) c = existing;
                    if (!c) c = b.go->AddComponent(*type);
                    if (c) {
                        if (auto en = ce.find("enabled"); en != ce.end()) {
                            ctx.Push("enabled");
                            bool enabled = true;
                            FieldTraits<bool>::Read(*en, enabled, ctx);
                            c->SetEnabled(enabled);
                            ctx.Pop();
                        }
                        registerId(ce, c);
                        b.components.emplace_back(c, &ce);
                    }
                }
                ctx.Pop();
            }
            ctx.Pop();
        }
        built.push_back(std::move(b));
        ctx.Pop();
    }

    // Pass 2: the hierarchy.
    for (size_t i = 0; i < built.size(); ++i) {
        Built& b = built[i];
        if (b.parentId == 0) continue;
        ctx.Push(std::to_string(i));
        ctx.Push("parent");
        ctx.objectName = b.go->name();
        auto it = ids.find(b.parentId);
        // ResolveAs also accepts a component's id and yields the object that component sits on.
        GameObject* parent = it == ids.end() ? nullptr : ResolveAs<GameObject>(it->second);
        if (!parent) {
            ctx.Error("dangling parent: no object with id " + std::to_string(b.parentId));
        } else if (parent->transform()->IsChildOf(b.go->transform())) {
            ctx.Error("the parent chain loops back to this object");
        } else {
            world.Reparent(b.go->transform(), parent->transform());
        }
        ctx.Pop();
        ctx.Pop();
    }

    // Pass 3: fields, now that every id is known.
    ctx.resolveRef = [&ids](int64_t id) -> Object* {
        // A null result makes the reference reader report a dangling reference. The map is
        // captured by reference, which works because it lives as long as `ctx` in this function.
        auto it = ids.find(id);
        return it == ids.end() ? nullptr : it->second;
    };
    for (size_t i = 0; i < built.size(); ++i) {
        Built& b = built[i];
        ctx.Push(std::to_string(i));
        ctx.objectName = b.go->name();
        if (auto t = b.entry->find("transform"); t != b.entry->end() && t->is_object()) {
            ctx.Push("transform");
            Transform* tr = b.go->transform();
            ReadObjectFields(tr->GetType(), tr, *t, ctx, {"type"});
            // Field readers write straight into the members without going through setters, so the
            // transform has to be told afterwards.
            tr->NotifyFieldsChanged();
            ctx.Pop();
        }
        for (size_t k = 0; k < b.components.size(); ++k) {
            auto [c, ce] = b.components[k];
            ctx.Push("components");
            // Find the index of this component entry for the pointer.
            const Json& cs = (*b.entry)["components"];
            // `k` counts only accepted components, so it can differ from the position in the file.
            // If entry 0 was rejected and entry 1 accepted, k is 0 but the message must say 1;
            // comparing addresses finds it.
            size_t index = 0;
            for (size_t q = 0; q < cs.size(); ++q)
                if (&cs[q] == ce) index = q;
            ctx.Push(std::to_string(index));
            ReadObjectFields(c->GetType(), c, *ce, ctx, kComponentKeys);
            ctx.Pop();
            ctx.Pop();
        }
        ctx.Pop();
    }
    ctx.Pop();

    // Runs after linking, so only parentless objects count as roots, in file order. It runs after
    // errors too, as the caller needs the roots for cleanup.
    for (Built& b : built)
        if (!b.go->transform()->parent()) roots.push_back(b.go);
    errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
    return ctx.errors.empty();
}

}  // namespace

bool SceneFile::Parse(const std::string& text, const std::string& file, Json& out,
                      std::vector<std::string>& errors) {
    std::string error;
    if (ParseJson(text, out, error)) return true;
    errors.push_back(file + ": " + error);
    return false;
}

bool SceneFile::BuildScene(const std::string& name, Scene& scene, std::vector<GameObject*>& roots,
                           std::vector<std::string>& errors) {
    std::string path = "Scenes/" + name;
    // Checked before any read, so a name that leads out of the store never reaches ReadFile. For
    // "Intro" the path is "Scenes/Intro" and the file "Scenes/Intro.json".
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

// The returned root is not placed in any scene. Null means failure, with the reason in `errors`; a
// file whose objects form two separate trees fails even if each of them reads correctly.
GameObject* SceneFile::BuildTemplate(const std::string& text, const std::string& file,
                                     std::vector<std::string>& errors) {
    Json doc;
    if (!Parse(text, file, doc, errors)) return nullptr;
    std::vector<GameObject*> built;
    bool ok = Build(doc, file, built, errors);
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

// No resolveRef is set here, so a reference field in a settings file must be null. On success the
// caller receives the object as a raw pointer.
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
        ctx.Push("type");
        ctx.Error("unknown settings type " + doc["type"].dump());
        errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
        return nullptr;
    }
    // Kept apart from the check above so that a valid settings type of the wrong kind gets a
    // message naming both types.
    if (!type->IsA(wanted)) {
        ctx.Push("type");
        ctx.Error("the settings are a " + type->name() + ", not a " + wanted.name());
        errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
        return nullptr;
    }
    Object* o = type->Create();
    ReadObjectFields(*type, o, doc, ctx, {"type"});
    errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
    // Any field error discards the object, so a caller never receives half-read settings.
    if (!ctx.errors.empty()) {
        delete o;
        return nullptr;
    }
    return o;
}

}  // namespace eng
