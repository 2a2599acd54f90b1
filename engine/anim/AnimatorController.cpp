/*
 * Builds animator controllers, either step by step through AddLayer, AddState and SetDefaultState
 * or from JSON text through FromJson, which calls those same steps. A layer comes first, then its
 * states, then its default, because states hash the layer's name into their full path and the
 * default is looked up among states already added. FromJson gathers errors in a ReadContext whose
 * path follows the nesting of the document, and returns a controller only when none were recorded.
 * During static initialisation the code also registers a JSON loader for the type and a check of
 * the "Animations" folder.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/resources/AssetFile.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/ContentCheck.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/SceneFile.h"

namespace eng {

MR_DEFINE_TYPE(AnimatorController)

namespace {

// Pushes the offending key before reporting, so the error's path ends at that key, and goes on
// afterwards so that several misspelt keys show up in one load. `j` must be an object, because the
// iterators of other JSON values have no key.
void CheckKeys(const Json& j, std::initializer_list<const char*> known, const char* what, ReadContext& ctx) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool found = false;
        for (const char* k : known)
            found = found || it.key() == k;
        if (!found) {
            ctx.Push(it.key());
            ctx.Error(std::string("unknown field of ") + what);
            ctx.Pop();
        }
    }
}

// An absent key leaves `slot` untouched, so whatever the caller stored there beforehand is the
// default.
template <class T>
void Member(const Json& j, const char* name, T& slot, ReadContext& ctx) {
    auto it = j.find(name);
    if (it == j.end()) return;
    ctx.Push(name);
    FieldTraits<T>::Read(*it, slot, ctx);
    ctx.Pop();
}

std::shared_ptr<Asset> LoadController(const std::string&, const std::string& file, const TypeInfo&,
                                      std::string& error) {
    return AssetFile::BuildFromText(file, error, AnimatorController::FromJson);
}

// The content checker loads every file of "Animations" as what it is: a controller (it has "layers") or
// a clip.
void CheckAnimations(ContentReport& report) {
    ResourceStore& store = Resources::store();
    for (const std::string& file : store.ListFiles("Animations")) {
        // The size test comes first because `file.size() - 5` would wrap around for a shorter
        // name.
        if (file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0) continue;
        std::string text, error;
        Json doc;
        if (!store.ReadFile(file, text, &error)) continue;  // reported by the generic JSON pass
        // With exceptions turned off, bad JSON comes back as a discarded value instead of a throw,
        // which the next line tests.
        doc = Json::parse(text, nullptr, false);
        if (doc.is_discarded()) continue;  // likewise
        ++report.filesChecked;
        const bool controller = doc.is_object() && doc.contains("layers");
        const TypeInfo& type = controller ? AnimatorController::StaticType() : AnimationClip::StaticType();
        // Assets are loaded by name without the extension: five characters are cut, so "Walk.json"
        // becomes "Walk".
        if (Resources::LoadAsset(file.substr(0, file.size() - 5), type, &error)) continue;
        size_t start = 0;
        // Splits the message into one problem per line: "a\nb" gives "a" and "b". The `<=` lets an
        // empty message through once, so a failed load still adds a problem.
        while (start <= error.size()) {
            const size_t end = error.find('\n', start);
            report.problems.push_back(
                error.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
}

// The bool exists only so that its initialiser runs the two registrations during static
// initialisation.
const bool s_ControllerLoader = [] {
    ResourceStore::RegisterLoader(AnimatorController::StaticType(), {".json"}, LoadController);
    ContentCheck::RegisterCheck("Animations", CheckAnimations);
    return true;
}();

}  // namespace

// The result is always above zero, so it can serve as a divisor even for a state without a clip.
float AnimatorController::State::length() const {
    return clip && clip->length() > 0.0f ? clip->length() : 1.0f;
}

// Returns the first state that matches either hash, so "Idle" and "Base Layer.Idle" lead to the
// same state.
int AnimatorController::Layer::FindState(int hash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
    return -1;
}

// Layers are only ever appended, so a returned index stays good for the controller's life.
int AnimatorController::AddLayer(std::string name, float weight) {
    Layer l;
    l.name = std::move(name);
    l.weight = weight;
    m_Layers.push_back(std::move(l));
    ++m_Version;
    return static_cast<int>(m_Layers.size()) - 1;
}

int AnimatorController::AddState(int layer, std::string name, std::shared_ptr<AnimationClip> clip,
                                 float speed, std::optional<bool> loop) {
    if (layer < 0 || layer >= static_cast<int>(m_Layers.size()) || name.empty()) return -1;
    Layer& l = m_Layers[static_cast<size_t>(layer)];
    const int hash = Animator::StringToHash(name);
    // Names are compared by hash, the same key FindState uses, so a second state with an equal
    // hash could never be reached by its short name.
    for (const State& s : l.states)
        if (s.nameHash == hash) return -1;
    State s;
    s.nameHash = hash;
    // Must be computed before `name` is moved from below. For the same reason the loop flag is
    // read from `clip` before the clip is moved.
    s.fullPathHash = Animator::StringToHash(l.name + "." + name);
    s.name = std::move(name);
    s.loop = loop ? *loop : (clip && clip->isLooping());
    s.clip = std::move(clip);
    s.speed = speed;
    l.states.push_back(std::move(s));
    // Only a layer without a default takes its first state, so a default chosen earlier is kept.
    if (l.defaultState < 0) l.defaultState = 0;
    ++m_Version;
    return static_cast<int>(l.states.size()) - 1;
}

// The name goes through FindState, so the short and the full form both work. On failure neither
// the default nor the version changes.
bool AnimatorController::SetDefaultState(int layer, std::string_view name) {
    if (layer < 0 || layer >= static_cast<int>(m_Layers.size())) return false;
    Layer& l = m_Layers[static_cast<size_t>(layer)];
    const int index = l.FindState(Animator::StringToHash(name));
    if (index < 0) return false;
    l.defaultState = index;
    ++m_Version;
    return true;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const std::string& text,
                                                                 const std::string& file,
                                                                 std::vector<std::string>& errors) {
    Json doc;
    if (!SceneFile::Parse(text, file, doc, errors)) return nullptr;
    ReadContext ctx;
    ctx.file = file;
    ctx.strictKeys = true;
    auto controller = std::make_shared<AnimatorController>();
    auto layers = doc.is_object() ? doc.find("layers") : doc.end();
    // The order of the tests matters: the iterator is dereferenced only once the document is known
    // to be an object that has the key.
    if (!doc.is_object() || layers == doc.end() || !layers->is_array()) {
        ctx.Error("an animator controller is an object with a \"layers\" array");
        errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
        return nullptr;
    }
    CheckKeys(doc, {"layers"}, "an animator controller", ctx);
    ctx.Push("layers");
    for (size_t li = 0; li < layers->size(); ++li) {
        const Json& lj = (*layers)[li];
        ctx.Push(std::to_string(li));
        if (!lj.is_object()) {
            ctx.Error(std::string("expected a layer (an object), got ") + JsonTypeName(lj));
            // Each Push needs its Pop on the early exits too, or the paths of later errors would
            // carry a stale index.
            ctx.Pop();
            continue;
        }
        CheckKeys(lj, {"name", "weight", "defaultState", "states"}, "a controller layer", ctx);
        // Defaults by position: entry 0 is "Base Layer", entry 2 is "Layer 2". A "name" key
        // overwrites them before the layer is added, so the full path hashes use the final name.
        std::string name = li == 0 ? "Base Layer" : "Layer " + std::to_string(li);
        float weight = 1.0f;
        std::string defaultState;
        Member(lj, "name", name, ctx);
        Member(lj, "weight", weight, ctx);
        Member(lj, "defaultState", defaultState, ctx);
        const int layer = controller->AddLayer(name, weight);
        if (auto states = lj.find("states"); states != lj.end()) {
            ctx.Push("states");
            if (!states->is_array())
                ctx.Error(std::string("expected an array of states, got ") + JsonTypeName(*states));
            // The array test is repeated in the condition because a wrong type has only been
            // reported above, and an object would also have a size.
            for (size_t si = 0; states->is_array() && si < states->size(); ++si) {
                const Json& sj = (*states)[si];
                ctx.Push(std::to_string(si));
                if (!sj.is_object()) {
                    ctx.Error(std::string("expected a state (an object), got ") + JsonTypeName(sj));
                    ctx.Pop();
                    continue;
                }
                CheckKeys(sj, {"name", "clip", "speed", "loop"}, "a controller state", ctx);
                std::string stateName;
                float speed = 1.0f;
                std::shared_ptr<AnimationClip> clip;
                Member(sj, "name", stateName, ctx);
                Member(sj, "speed", speed, ctx);
                Member(sj, "clip", clip, ctx);
                // Stays empty when the key is absent, which AddState takes as "use the clip's
                // flag". A plain bool could not tell that apart from an explicit false.
                std::optional<bool> loop;
                if (sj.contains("loop")) {
                    bool l = false;
                    Member(sj, "loop", l, ctx);
                    loop = l;
                }
                // Testing for the empty name first leaves a name clash as the only reason for
                // AddState to return -1, since `layer` comes straight from AddLayer.
                if (stateName.empty()) {
                    ctx.Error("a state needs a \"name\"");
                } else if (controller->AddState(layer, stateName, std::move(clip), speed, loop) < 0) {
                    ctx.Push("name");
                    ctx.Error("the layer already has a state named \"" + stateName + "\"");
                    ctx.Pop();
                }
                ctx.Pop();
            }
            ctx.Pop();
        }
        // Has to follow the states, as SetDefaultState searches those already added. An empty
        // string keeps the first state as default.
        if (!defaultState.empty() && !controller->SetDefaultState(layer, defaultState)) {
            ctx.Push("defaultState");
            ctx.Error("the layer has no state named \"" + defaultState + "\"");
            ctx.Pop();
        }
        ctx.Pop();
    }
    ctx.Pop();
    // Errors do not stop the walk, so one load lists the problems of all layers. A single one is
    // enough to drop the controller.
    if (!ctx.ok()) {
        errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
        return nullptr;
    }
    return controller;
}

}  // namespace eng
