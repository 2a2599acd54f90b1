/*
 * Walks the resource store in three passes and gathers every problem in one report. Scenes are
 * built and torn down again, files in registered folders are loaded as the type registered for
 * that folder, and the remaining JSON files are only read and parsed. The registered game checks
 * come last and append to the same report. The registries are filled before Run, partly by a
 * static initialiser in this file.
 */
#include "engine/serialize/ContentCheck.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/SceneFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace eng {
namespace {

struct Folder {
    std::string folder;
    const TypeInfo* type;
};
// A local static is created on first call, so registration works from static initialisers in other
// source files, whatever order those run in. Checks() does the same.
std::vector<Folder>& Folders() {
    static std::vector<Folder> folders;
    return folders;
}
std::vector<std::pair<std::string, std::function<void(ContentReport&)>>>& Checks() {
    static std::vector<std::pair<std::string, std::function<void(ContentReport&)>>> checks;
    return checks;
}

const bool s_BuiltinFolders = [] {
    ContentCheck::RegisterFolder("Prefabs", Prefab::StaticType());
    ContentCheck::RegisterFolder("Settings", ScriptableObject::StaticType());
    return true;
}();

// Cuts at the last dot only if it belongs to the file name: "Prefabs/Ball.json" gives
// "Prefabs/Ball", while "a.b/c" stays whole because its dot comes before the slash.
std::string WithoutExtension(const std::string& file) {
    size_t slash = file.rfind('/');
    size_t dot = file.rfind('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? file : file.substr(0, dot);
}

// A load error may hold several lines; each non-empty one becomes a problem of its own.
void Split(const std::string& text, std::vector<std::string>& out) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty()) out.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
}

}  // namespace

void ContentCheck::RegisterFolder(std::string folder, const TypeInfo& type) {
    Folders().push_back({std::move(folder), &type});
}

void ContentCheck::RegisterCheck(std::string name, std::function<void(ContentReport&)> check) {
    Checks().emplace_back(std::move(name), std::move(check));
}

ContentReport ContentCheck::Run() {
    ContentReport report;
    ResourceStore& store = Resources::store();

    // Scenes: built into a scratch scene, never run, then removed.
    for (const std::string& file : store.ListFiles("Scenes")) {
        // The length test comes first because `size() - 5` would wrap around on a shorter name.
        if (file.size() < 5 || file.substr(file.size() - 5) != ".json") continue;
        ++report.filesChecked;
        std::string name = WithoutExtension(file).substr(std::string("Scenes/").size());
        Scene scratch("check:" + name);
        std::vector<GameObject*> roots;
        SceneFile::BuildScene(name, scratch, roots, report.problems);
        // The roots are destroyed while `scratch` still exists, so no checked object stays in the
        // world for the next scene.
        for (GameObject* r : roots) World::Get().DestroyImmediate(r);
    }

    // Asset folders of every registered kind.
    for (const Folder& f : Folders()) {
        for (const std::string& file : store.ListFiles(f.folder)) {
            std::string path = WithoutExtension(file);
            // Passes over files that this path and type would not resolve to, such as a side file
            // sharing the folder; otherwise LoadAsset would check a different file from the one
            // listed.
            if (store.ResolveFile(path, *f.type) != file) continue;  // not a file this kind loads
            ++report.filesChecked;
            std::string error;
            if (!Resources::LoadAsset(path, *f.type, &error)) Split(error, report.problems);
        }
    }

    // Any other JSON file must at least parse.
    for (const std::string& file : store.ListFiles("")) {
        if (file.size() < 5 || file.substr(file.size() - 5) != ".json") continue;
        // Covered files were handled by the passes above. The slash added to the folder name keeps
        // "Settings" from also covering "SettingsOld/a.json".
        bool covered = file.rfind("Scenes/", 0) == 0;
        for (const Folder& f : Folders())
            if (file.rfind(f.folder + "/", 0) == 0) covered = true;
        if (covered) continue;
        ++report.filesChecked;
        std::string text, error;
        Json doc;
        if (!store.ReadFile(file, text, &error))
            report.problems.push_back(error);
        else
            SceneFile::Parse(text, file, doc, report.problems);
    }

    for (auto& [name, check] : Checks()) check(report);
    return report;
}

}  // namespace eng
