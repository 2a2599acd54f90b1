#pragma once
// The resource store: a virtual file tree (PhysicsFS) with the game's data, reached by paths without
// extension that use "/" ("DataTable/StageDataTable", "Prefabs/Startup"). A path that leaves the store
// ("..", absolute paths, backslashes) is refused with an error.
#include "engine/core/TypeInfo.h"
#include "engine/resources/Asset.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// An asynchronous load, polled once per frame; it may be done at once.
class ResourceRequest {
public:
    bool isDone();
    std::shared_ptr<Asset> asset();  // null until done, or when the load failed
    const std::string& error() const { return m_Error; }

private:
    friend class ResourceStore;
    std::string m_Path;
    const TypeInfo* m_Type = nullptr;
    int64_t m_ReadyFrame = 0;
    bool m_Done = false;
    std::shared_ptr<Asset> m_Asset;
    std::string m_Error;
    void Finish();
};

class ResourceStore {
public:
    // Reads a file of the store (path with extension) into `out`; `error` says why not.
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& path, const std::string& file,
                                                        const TypeInfo& wanted, std::string& error)>;

    ResourceStore(const std::vector<std::string>& mountDirs, int asyncFrames);
    ~ResourceStore();

    std::shared_ptr<Asset> Load(std::string_view path, const TypeInfo& type, std::string* error);
    std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path, const TypeInfo& type);
    bool ReadFile(std::string_view file, std::string& out, std::string* error) const;
    bool FileExists(std::string_view file) const;
    // Files (with extensions) below a folder of the store, recursively, sorted.
    std::vector<std::string> ListFiles(std::string_view folder) const;
    // The file a path resolves to for an asset type ("Prefabs/Unit" -> "Prefabs/Unit.json"), or empty.
    std::string ResolveFile(std::string_view path, const TypeInfo& type) const;
    const std::vector<std::string>& mounts() const { return m_Mounts; }
    void ClearCache() { m_Cache.clear(); }

    // Safe store paths: relative, "/"-separated, no empty, "." or ".." parts, no backslash or colon.
    static bool IsSafePath(std::string_view path);
    // Registers how an asset type is loaded and which file extensions it takes (first found wins).
    static void RegisterLoader(const TypeInfo& type, std::vector<std::string> extensions, Loader loader);

private:
    struct LoaderEntry {
        const TypeInfo* type;
        std::vector<std::string> extensions;
        Loader load;
    };
    static std::vector<LoaderEntry>& Loaders();
    const LoaderEntry* FindLoader(const TypeInfo& type) const;
    // The first part of `file` (a store path with extension) that is a symbolic link in a mounted folder,
    // or empty (links are never followed; this only names them in messages).
    std::string LinkOnTheWay(const std::string& file) const;

    std::vector<std::string> m_Mounts;
    int m_AsyncFrames;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> m_Cache;
    std::vector<std::string> m_Loading;  // paths being loaded (cycles between templates)
};

// The store of the running engine.
class Resources {
public:
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(LoadAsset(path, T::StaticType(), nullptr));
    }
    template <class T>
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path) {
        return LoadAsync(path, T::StaticType());
    }
    // Errors are logged unless `error` is given.
    static std::shared_ptr<Asset> LoadAsset(std::string_view path, const TypeInfo& type, std::string* error);
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path, const TypeInfo& type);
    static ResourceStore& store();
    // The built-in store's folders: an installed store relative to the program, else the source tree's
    // assets and the build's generated assets, else the store of the install prefix.
    static std::vector<std::string> DefaultMounts();
};

}  // namespace eng
