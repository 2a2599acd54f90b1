/*
 * Mounts folders or archives with PhysicsFS and turns store paths into shared, cached assets. Load
 * validates the path, picks a loader by type, consults the cache, resolves the file extension and
 * runs the loader. The built-in loaders read back through Resources::store(), the engine's store,
 * so an asset that loads others through it shares the same cache and the same list of loads in
 * progress. Asynchronous requests use no thread: they run the same Load once enough frames have
 * passed and someone asks for the result.
 */
#include "engine/resources/Resources.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/SceneFile.h"

#include <physfs.h>

#include <algorithm>
#include <filesystem>

namespace eng {

MR_DEFINE_TYPE(Asset)
MR_DEFINE_TYPE(TextAsset)
MR_DEFINE_TYPE(Prefab)
MR_DEFINE_TYPE(ScriptableObject)

Prefab::~Prefab() {
    // A prefab can outlive the world, for instance at shutdown, so the tree is destroyed only
    // while both still exist.
    if (m_Root && World::Current()) World::Current()->DestroyImmediate(m_Root.get());
}
void Prefab::SetRoot(GameObject* root) {
    m_Root = root;
}

namespace {
// Number of live stores. PhysicsFS state is global to the process: the first store starts it and
// the last one shuts it down.
int g_PhysfsUsers = 0;

// Reading the last error code also resets it, so call this once per failure.
std::string PhysfsError() {
    return PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
}

// A store path in single quotes, for messages. Built by appending: g++ 12 at -O3 wrongly warns that
// "'" + std::string(...) may copy an impossibly large overlapping range.
std::string Quoted(std::string_view path) {
    std::string quoted;
    quoted.reserve(path.size() + 2);
    quoted += '\'';
    quoted += path;
    quoted += '\'';
    return quoted;
}

std::shared_ptr<Asset> LoadText(const std::string& path, const std::string& file, const TypeInfo&,
                                std::string& error) {
    std::string text;
    if (!Resources::store().ReadFile(file, text, &error)) return nullptr;
    (void)path;
    // The text is not parsed, so a .json file loaded as a TextAsset is not checked for syntax.
    return std::make_shared<TextAsset>(std::move(text));
}

std::shared_ptr<Asset> LoadPrefab(const std::string& path, const std::string& file, const TypeInfo&,
                                  std::string& error) {
    std::string text;
    if (!Resources::store().ReadFile(file, text, &error)) return nullptr;
    std::vector<std::string> errors;
    GameObject* root = SceneFile::BuildTemplate(text, file, errors);
    // A root may come back together with errors. The load still fails as a whole, and the partly
    // built tree must be destroyed or it would stay in the world.
    if (!errors.empty() || !root) {
        error.clear();
        for (size_t i = 0; i < errors.size(); ++i)
            error += (i ? "\n" : "") + errors[i];
        if (error.empty()) error = file + ": the template has no root object";
        if (root) World::Get().DestroyImmediate(root);
        return nullptr;
    }
    // "Monsters/Slime" names the root "Slime". Without a slash, npos + 1 wraps to 0 and the whole
    // path is kept.
    root->SetName(path.substr(path.rfind('/') + 1));
    auto prefab = std::make_shared<Prefab>();
    prefab->SetRoot(root);
    return prefab;
}

std::shared_ptr<Asset> LoadSettings(const std::string&, const std::string& file, const TypeInfo& wanted,
                                    std::string& error) {
    std::string text;
    if (!Resources::store().ReadFile(file, text, &error)) return nullptr;
    std::vector<std::string> errors;
    Object* o = SceneFile::BuildSettings(text, file, wanted, errors);
    if (!errors.empty() || !o) {
        // Deleting null does nothing, so this covers both a missing object and one built with
        // errors.
        delete o;
        error.clear();
        for (size_t i = 0; i < errors.size(); ++i)
            error += (i ? "\n" : "") + errors[i];
        return nullptr;
    }
    return std::shared_ptr<Asset>(static_cast<Asset*>(o));
}

// Runs during static initialization. All three types accept .json, so it is the requested type,
// not the file, that decides how a file is read.
const bool s_BuiltinLoaders = [] {
    ResourceStore::RegisterLoader(TextAsset::StaticType(), {".json", ".txt"}, LoadText);
    ResourceStore::RegisterLoader(Prefab::StaticType(), {".json"}, LoadPrefab);
    ResourceStore::RegisterLoader(ScriptableObject::StaticType(), {".json"}, LoadSettings);
    return true;
}();
}  // namespace

// A function-local static, so the list exists even when another file registers a loader earlier
// during static initialization.
std::vector<ResourceStore::LoaderEntry>& ResourceStore::Loaders() {
    static std::vector<LoaderEntry> loaders;
    return loaders;
}

void ResourceStore::RegisterLoader(const TypeInfo& type, std::vector<std::string> extensions, Loader loader) {
    Loaders().push_back({&type, std::move(extensions), std::move(loader)});
}

// Walks from the requested type up through its bases, so a class derived from ScriptableObject
// finds the settings loader unless it has a nearer one. The result points into the list;
// registering a loader while it is in use could invalidate it.
const ResourceStore::LoaderEntry* ResourceStore::FindLoader(const TypeInfo& type) const {
    for (const TypeInfo* t = &type; t; t = t->base())
        for (const LoaderEntry& e : Loaders())
            if (e.type == t) return &e;
    return nullptr;
}

ResourceStore::ResourceStore(const std::vector<std::string>& mountDirs, int asyncFrames)
    : m_AsyncFrames(asyncFrames) {
    if (g_PhysfsUsers++ == 0 && !PHYSFS_isInit()) {
        if (!PHYSFS_init(nullptr)) Log::Error("Cannot start the resource store: {}", PhysfsError());
        PHYSFS_permitSymbolicLinks(0);
    }
    m_Mounts = mountDirs.empty() ? Resources::DefaultMounts() : mountDirs;
    for (const std::string& dir : m_Mounts) {
        // The last argument appends to the search path, so when two mounts hold the same file the
        // earlier one wins. A failed mount is logged and the others are still tried.
        if (!PHYSFS_mount(dir.c_str(), nullptr, 1))
            Log::Error("Cannot mount the resource folder '{}': {}", dir, PhysfsError());
    }
}

ResourceStore::~ResourceStore() {
    // Drops the store's references while its mounts are still up. Assets held elsewhere live on.
    m_Cache.clear();
    for (const std::string& dir : m_Mounts)
        PHYSFS_unmount(dir.c_str());
    if (--g_PhysfsUsers == 0) PHYSFS_deinit();
}

// Accepts relative paths with forward slashes and no empty, "." or ".." parts: "Textures/Road"
// passes, "../Road" and "Textures//Road" do not.
bool ResourceStore::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find(':') != std::string_view::npos) return false;
    // An embedded null would end the path early once it is passed on as a C string, so the name
    // opened would differ from the name checked.
    if (path.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // The comparison includes the end so that a trailing slash is caught: for "a/" start becomes
    // 2, equal to the size, and the empty last part is rejected.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// Serves only to explain a failed load. It checks the real folders part by part and returns the
// path up to the first link: if "Textures" is a link, "Textures/Road.png" gives "Textures".
// Archives are skipped because they are not directories.
std::string ResourceStore::LinkOnTheWay(const std::string& file) const {
    for (const std::string& mount : m_Mounts) {
        std::error_code ec;
        if (!std::filesystem::is_directory(mount, ec)) continue;
        std::filesystem::path at = mount;
        std::string sofar;
        size_t start = 0;
        while (start < file.size()) {
            const size_t slash = file.find('/', start);
            const std::string part =
                file.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            sofar += (sofar.empty() ? "" : "/") + part;
            at /= part;
            // symlink_status describes the link itself, whereas status would follow it and never
            // report one.
            const auto status = std::filesystem::symlink_status(at, ec);
            if (ec || status.type() == std::filesystem::file_type::not_found) break;
            if (status.type() == std::filesystem::file_type::symlink) return sofar;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
    }
    return {};
}

bool ResourceStore::FileExists(std::string_view file) const {
    if (!IsSafePath(file)) return false;
    std::string f(file);
    PHYSFS_Stat st;
    // A directory of that name does not count.
    return PHYSFS_stat(f.c_str(), &st) && st.filetype == PHYSFS_FILETYPE_REGULAR;
}

// An empty file succeeds with empty text. After a failure the content of out must not be used, as
// a short read leaves it partly filled.
bool ResourceStore::ReadFile(std::string_view file, std::string& out, std::string* error) const {
    if (!IsSafePath(file)) {
        if (error) *error = Quoted(file) + " is not a path inside the resource store";
        return false;
    }
    std::string f(file);
    PHYSFS_File* h = PHYSFS_openRead(f.c_str());
    if (!h) {
        if (error) *error = Quoted(f) + " cannot be read from the resource store: " + PhysfsError();
        return false;
    }
    PHYSFS_sint64 len = PHYSFS_fileLength(h);
    out.clear();
    if (len > 0) {
        out.resize(static_cast<size_t>(len));
        PHYSFS_sint64 got = PHYSFS_readBytes(h, out.data(), static_cast<PHYSFS_uint64>(len));
        if (got != len) {
            PHYSFS_close(h);
            if (error) *error = Quoted(f) + " could not be read whole: " + PhysfsError();
            return false;
        }
    }
    PHYSFS_close(h);
    return true;
}

// Walks the subfolders with an explicit stack and returns full store paths, extensions included.
// Sorting makes the result independent of the order in which folders are visited.
std::vector<std::string> ResourceStore::ListFiles(std::string_view folder) const {
    std::vector<std::string> out;
    std::vector<std::string> stack{std::string(folder)};
    while (!stack.empty()) {
        std::string dir = stack.back();
        stack.pop_back();
        char** list = PHYSFS_enumerateFiles(dir.c_str());
        if (!list) continue;
        for (char** p = list; *p; ++p) {
            // At the store's root no slash is put in front, because FileExists and ReadFile reject
            // paths that start with one.
            std::string child = dir.empty() ? std::string(*p) : dir + "/" + *p;
            PHYSFS_Stat st;
            if (!PHYSFS_stat(child.c_str(), &st)) continue;
            if (st.filetype == PHYSFS_FILETYPE_DIRECTORY)
                stack.push_back(child);
            else if (st.filetype == PHYSFS_FILETYPE_REGULAR)
                out.push_back(child);
        }
        PHYSFS_freeList(list);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The order of extensions is the order of preference: "Data/Stage" as a TextAsset tries
// "Data/Stage.json" before "Data/Stage.txt".
std::string ResourceStore::ResolveFile(std::string_view path, const TypeInfo& type) const {
    const LoaderEntry* loader = FindLoader(type);
    if (!loader || !IsSafePath(path)) return {};
    for (const std::string& ext : loader->extensions) {
        std::string f = std::string(path) + ext;
        if (FileExists(f)) return f;
    }
    return {};
}

std::shared_ptr<Asset> ResourceStore::Load(std::string_view pathView, const TypeInfo& type,
                                           std::string* error) {
    std::string path(pathView);
    // With an error string supplied the message goes there and nothing is logged, so reporting it
    // is up to the caller.
    auto fail = [&](std::string msg) -> std::shared_ptr<Asset> {
        if (error)
            *error = std::move(msg);
        else
            Log::Error("{}", msg);
        return nullptr;
    };
    if (!IsSafePath(path)) return fail("Refused to load '" + path + "': the path leaves the resource store");
    const LoaderEntry* loader = FindLoader(type);
    if (!loader) return fail("No loader for assets of type " + type.name() + " ('" + path + "')");
    // The key uses the loader's type, not the requested one. Requests for a settings class and for
    // its base thus share one entry, while the same file loaded as text gets its own.
    std::string key = path + "|" + loader->type->name();
    if (auto it = m_Cache.find(key); it != m_Cache.end()) {
        // Since the key is that broad, the cached asset may be of a sibling class and has to be
        // checked against the requested type.
        if (!it->second->GetType().IsA(type))
            return fail("Asset '" + path + "' is a " + it->second->GetType().name() + ", not a " +
                        type.name());
        return it->second;
    }
    std::string file = ResolveFile(path, type);
    if (file.empty()) {
        // The store does not follow links: say so rather than that the file is not there.
        for (const std::string& ext : loader->extensions)
            if (std::string link = LinkOnTheWay(path + ext); !link.empty())
                return fail(
                    "Asset '" + path + "': '" + link +
                    "' is a symbolic link; links in the resource store are refused (copy the file in)");
        return fail("Asset '" + path + "' was not found in the resource store");
    }
    // An asset enters the cache only after its loader returns, so a cycle would never hit the
    // cache. If A loads B and B loads A, the key of A is still listed here and the inner load
    // fails instead of recursing without end.
    if (std::find(m_Loading.begin(), m_Loading.end(), key) != m_Loading.end())
        return fail("Asset '" + path + "' refers to itself while loading");
    m_Loading.push_back(key);
    std::string err;
    std::shared_ptr<Asset> a = loader->load(path, file, type, err);
    // Removed on failure too, so that a later attempt is not mistaken for a cycle.
    m_Loading.erase(std::find(m_Loading.begin(), m_Loading.end(), key));
    if (!a) return fail(err.empty() ? "Asset '" + path + "' could not be loaded" : err);
    if (!a->GetType().IsA(type))
        return fail("Asset '" + path + "' is a " + a->GetType().name() + ", not a " + type.name());
    a->SetPath(path);
    // A name set by the loader is kept; otherwise the last part of the path is used.
    if (a->name().empty()) a->SetName(path.substr(path.rfind('/') + 1));
    // Failures return before this point and are not cached, so the next request tries again.
    m_Cache.emplace(key, a);
    return a;
}

std::shared_ptr<ResourceRequest> ResourceStore::LoadAsync(std::string_view path, const TypeInfo& type) {
    auto r = std::make_shared<ResourceRequest>();
    r->m_Path = std::string(path);
    r->m_Type = &type;
    // With a delay of 2, a request made in frame 10 is ready from frame 12. A delay of zero or
    // less loads before returning.
    r->m_ReadyFrame = World::Get().frameCount() + m_AsyncFrames;
    if (m_AsyncFrames <= 0) r->Finish();
    return r;
}

void ResourceRequest::Finish() {
    if (m_Done) return;
    // Set before loading so that a query made during the load does not start it again.
    m_Done = true;
    m_Asset = Resources::store().Load(m_Path, *m_Type, &m_Error);
}

// Asking is what triggers the load, so its cost falls in the frame of the first query after the
// delay.
bool ResourceRequest::isDone() {
    if (!m_Done && World::Get().frameCount() >= m_ReadyFrame) Finish();
    return m_Done;
}

// Null both before the request is ready and after a failed load; isDone tells the two apart.
std::shared_ptr<Asset> ResourceRequest::asset() {
    isDone();
    return m_Asset;
}

ResourceStore& Resources::store() {
    return Engine::Get().resources();
}
std::shared_ptr<Asset> Resources::LoadAsset(std::string_view path, const TypeInfo& type, std::string* error) {
    return store().Load(path, type, error);
}
std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path, const TypeInfo& type) {
    return store().LoadAsync(path, type);
}

namespace {
// An installed store: "<folder>/assets" and the generated "<folder>/assets-gen" (see cmake/Install.cmake);
// empty when `folder` holds none.
std::vector<std::string> InstalledStore(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder / "assets", ec)) return {};
    // Normalizing removes the step through "..": "/opt/bin/../share/monster-rush/assets" becomes
    // "/opt/share/monster-rush/assets".
    std::vector<std::string> dirs{(folder / "assets").lexically_normal().string()};
    if (std::filesystem::is_directory(folder / "assets-gen", ec))
        dirs.push_back((folder / "assets-gen").lexically_normal().string());
    return dirs;
}
}  // namespace

std::vector<std::string> Resources::DefaultMounts() {
    // In order: a packed store beside the program, an installed store relative to the program
    // (<prefix>/bin/monster-rush finds <prefix>/share/monster-rush, wherever the prefix was moved), the
    // build tree's folders, and the store of the prefix the program was built for.
    std::error_code ec;
    // This link to the running program exists on Linux. Where it cannot be read, the packed store
    // and the one relative to the program are skipped.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path pak = exe.parent_path() / "monster-rush.pak";
        // A packed store is used alone; no folder is mounted beside it.
        if (std::filesystem::exists(pak, ec)) return {pak.string()};
        std::vector<std::string> installed = InstalledStore(exe.parent_path() / ".." / "share" / "monster-rush");
        if (!installed.empty()) return installed;
    }
    std::vector<std::string> dirs;
#ifdef MR_SOURCE_ASSETS_DIR
    const std::string source = MR_SOURCE_ASSETS_DIR;
    if (std::filesystem::is_directory(source, ec)) dirs.push_back(source);
#endif
#ifdef MR_GENERATED_ASSETS_DIR
    const std::string generated = MR_GENERATED_ASSETS_DIR;
    // Generated assets are added only along with the source folder. Otherwise the list stays empty
    // and the installed store below gets its turn.
    if (!dirs.empty() && std::filesystem::is_directory(generated, ec)) dirs.push_back(generated);
#endif
#ifdef MR_INSTALL_DATA_DIR
    if (dirs.empty()) dirs = InstalledStore(MR_INSTALL_DATA_DIR);
#endif
#ifdef MR_SOURCE_ASSETS_DIR
    if (dirs.empty()) dirs.push_back(source);  // so that the error names the folder looked for
#endif
    return dirs;
}

}  // namespace eng
