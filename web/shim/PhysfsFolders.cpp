// The resource store's folders in the web build, behind PhysicsFS's interface (see include/physfs.h).
// Paths are store paths ("Prefabs/Startup.json"); each is looked up in the mounted folders in mount order,
// the first holding it wins. Parent references and symbolic links are refused, as PhysicsFS refuses them.
#include <physfs.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {
// Turns store paths into paths of real folders and reads them through stat, stdio and dirent
// calls. PHYSFS_init comes before PHYSFS_mount, which fills g_Folders; stat and openRead check a
// path with SafePath and then let Locate pick the folder, while enumerateFiles walks the folders
// itself. Failures leave a code in g_Error, which the caller collects with
// PHYSFS_getLastErrorCode. The state is plain globals with no locking. The lookups don't test
// g_Init: with no folder mounted they simply find nothing.
bool g_Init = false;
bool g_AllowLinks = false;
// Search order, front first. Entries carry no trailing slash (except the root itself), so joining
// with "/" and comparing in unmount both work on one spelling.
std::vector<std::string> g_Folders;
PHYSFS_ErrorCode g_Error = PHYSFS_ERR_OK;

// Records the code and returns 0, the failure value of the int functions. Functions returning a
// pointer or a length write `Fail(...), nullptr` or `Fail(...), -1`, where the comma drops the 0.
int Fail(PHYSFS_ErrorCode code) {
    g_Error = code;
    return 0;
}

// Whether a store path stays inside the store: relative, no "." or ".." part, no empty part.
bool SafePath(const std::string& path) {
    if (!path.empty() && path.front() == '/') return false;
    size_t start = 0;
    // The bound is <= so that a trailing slash is seen as an empty last part: "a/" gives "a", then
    // start = 2 equals the size and the part is "", which is refused. The empty path also gets one
    // pass and is accepted, as it names the store's root.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "." || part == "..") return false;
        if (part.empty() && !path.empty()) return false;
        start = end + 1;
    }
    return true;
}

// The file system path of `path` in the first folder that holds it; empty when none does.
std::string Locate(const std::string& path, struct stat* out) {
    for (const std::string& folder : g_Folders) {
        const std::string full = path.empty() ? folder : folder + "/" + path;
        struct stat st;
        // lstat looks at the entry itself, so a link shows up as a link instead of as its target.
        if (::lstat(full.c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode)) {
            if (!g_AllowLinks) {
                // The search goes on after a refused link, so a later folder can still supply the
                // path. If none does, this code replaces the NOT_FOUND the callers set beforehand.
                g_Error = PHYSFS_ERR_SYMLINK_FORBIDDEN;
                continue;
            }
            // With links allowed, st must describe the target, since callers test its type and
            // size. A dangling link fails here and counts as absent.
            if (::stat(full.c_str(), &st) != 0) continue;
        }
        if (out) *out = st;
        return full;
    }
    return {};
}

PHYSFS_ErrorCode FromErrno(int e) {
    switch (e) {
        case ENOENT:
            return PHYSFS_ERR_NOT_FOUND;
        case EACCES:
            return PHYSFS_ERR_PERMISSION;
        case ENOMEM:
            return PHYSFS_ERR_OUT_OF_MEMORY;
        case EISDIR:
            return PHYSFS_ERR_NOT_A_FILE;
        default:
            return PHYSFS_ERR_IO;
    }
}
}  // namespace

extern "C" {

int PHYSFS_init(const char*) {
    if (g_Init) return Fail(PHYSFS_ERR_IS_INITIALIZED);
    g_Init = true;
    return 1;
}
int PHYSFS_deinit(void) {
    if (!g_Init) return Fail(PHYSFS_ERR_NOT_INITIALIZED);
    g_Init = false;
    // Mounts don't survive a deinit; after a new init the folders have to be mounted again.
    g_Folders.clear();
    return 1;
}
int PHYSFS_isInit(void) {
    return g_Init ? 1 : 0;
}
void PHYSFS_permitSymbolicLinks(int allow) {
    g_AllowLinks = allow != 0;
}

int PHYSFS_mount(const char* newDir, const char*, int appendToPath) {
    if (!g_Init) return Fail(PHYSFS_ERR_NOT_INITIALIZED);
    if (!newDir) return Fail(PHYSFS_ERR_INVALID_ARGUMENT);
    struct stat st;
    if (::stat(newDir, &st) != 0) return Fail(PHYSFS_ERR_NOT_FOUND);
    if (!S_ISDIR(st.st_mode)) return Fail(PHYSFS_ERR_UNSUPPORTED);  // archives are not read here
    std::string dir(newDir);
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    // Mounting a folder twice succeeds but leaves it at its first position, whatever appendToPath
    // says.
    if (std::find(g_Folders.begin(), g_Folders.end(), dir) != g_Folders.end()) return 1;
    // Nonzero puts the folder last in the search, zero puts it first, so its files hide those of
    // the same path in folders mounted earlier.
    if (appendToPath)
        g_Folders.push_back(dir);
    else
        g_Folders.insert(g_Folders.begin(), dir);
    return 1;
}
int PHYSFS_unmount(const char* oldDir) {
    if (!oldDir) return Fail(PHYSFS_ERR_INVALID_ARGUMENT);
    std::string dir(oldDir);
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    auto it = std::find(g_Folders.begin(), g_Folders.end(), dir);
    if (it == g_Folders.end()) return Fail(PHYSFS_ERR_NOT_MOUNTED);
    g_Folders.erase(it);
    return 1;
}

int PHYSFS_stat(const char* fname, PHYSFS_Stat* out) {
    if (!fname || !out) return Fail(PHYSFS_ERR_INVALID_ARGUMENT);
    const std::string path(fname);
    if (!SafePath(path)) return Fail(PHYSFS_ERR_BAD_FILENAME);
    // Set before the search, not after, so that Locate can overwrite it with the more exact
    // symlink error.
    g_Error = PHYSFS_ERR_NOT_FOUND;
    struct stat st;
    if (Locate(path, &st).empty()) return 0;
    // Only regular files have a size; directories and the rest report -1.
    out->filesize = S_ISREG(st.st_mode) ? static_cast<PHYSFS_sint64>(st.st_size) : -1;
    out->modtime = static_cast<PHYSFS_sint64>(st.st_mtime);
    out->createtime = static_cast<PHYSFS_sint64>(st.st_ctime);
    out->accesstime = static_cast<PHYSFS_sint64>(st.st_atime);
    out->filetype = S_ISREG(st.st_mode)   ? PHYSFS_FILETYPE_REGULAR
                    : S_ISDIR(st.st_mode) ? PHYSFS_FILETYPE_DIRECTORY
                                          : PHYSFS_FILETYPE_OTHER;
    out->readonly = 1;
    return 1;
}

PHYSFS_File* PHYSFS_openRead(const char* filename) {
    if (!filename) return Fail(PHYSFS_ERR_INVALID_ARGUMENT), nullptr;
    const std::string path(filename);
    if (!SafePath(path)) return Fail(PHYSFS_ERR_BAD_FILENAME), nullptr;
    g_Error = PHYSFS_ERR_NOT_FOUND;
    struct stat st;
    const std::string full = Locate(path, &st);
    if (full.empty()) return nullptr;
    // The first match decides: a directory of this name in an earlier folder makes the open fail
    // even if a later folder has a regular file there.
    if (!S_ISREG(st.st_mode)) return Fail(PHYSFS_ERR_NOT_A_FILE), nullptr;
    std::FILE* f = std::fopen(full.c_str(), "rb");
    if (!f) return Fail(FromErrno(errno)), nullptr;
    // The handle owns the FILE; PHYSFS_close releases both, and the handle must not be used
    // afterwards.
    return new PHYSFS_File{f};
}
PHYSFS_sint64 PHYSFS_fileLength(PHYSFS_File* handle) {
    if (!handle) return Fail(PHYSFS_ERR_INVALID_ARGUMENT), -1;
    struct stat st;
    // Asking the descriptor leaves the read position where it is, unlike seeking to the end.
    if (::fstat(fileno(static_cast<std::FILE*>(handle->opaque)), &st) != 0) return Fail(PHYSFS_ERR_IO), -1;
    return static_cast<PHYSFS_sint64>(st.st_size);
}
PHYSFS_sint64 PHYSFS_readBytes(PHYSFS_File* handle, void* buffer, PHYSFS_uint64 len) {
    if (!handle || (!buffer && len > 0)) return Fail(PHYSFS_ERR_INVALID_ARGUMENT), -1;
    std::FILE* f = static_cast<std::FILE*>(handle->opaque);
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(len), f);
    // A short read is either an error or the end of the file, and ferror tells them apart. At the
    // end the bytes read are still returned: asking 100 with 30 left gives 30 and sets PAST_EOF.
    if (got < len && std::ferror(f)) return Fail(PHYSFS_ERR_IO), -1;
    if (got < len) g_Error = PHYSFS_ERR_PAST_EOF;
    return static_cast<PHYSFS_sint64>(got);
}
int PHYSFS_close(PHYSFS_File* handle) {
    if (!handle) return Fail(PHYSFS_ERR_INVALID_ARGUMENT);
    std::fclose(static_cast<std::FILE*>(handle->opaque));
    delete handle;
    return 1;
}

char** PHYSFS_enumerateFiles(const char* dir) {
    if (!dir) return Fail(PHYSFS_ERR_INVALID_ARGUMENT), nullptr;
    const std::string path(dir);
    if (!SafePath(path)) return Fail(PHYSFS_ERR_BAD_FILENAME), nullptr;
    std::set<std::string> names;  // the union over the folders, sorted, each name once
    for (const std::string& folder : g_Folders) {
        const std::string full = path.empty() ? folder : folder + "/" + path;
        DIR* d = ::opendir(full.c_str());
        // A folder lacking this directory is skipped, so a directory found nowhere gives an empty
        // list, not null.
        if (!d) continue;
        while (const dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.insert(e->d_name);
        }
        ::closedir(d);
    }
    // The extra zeroed slot is the null that ends the list; PHYSFS_freeList relies on it to stop.
    char** list = static_cast<char**>(std::calloc(names.size() + 1, sizeof(char*)));
    if (!list) return Fail(PHYSFS_ERR_OUT_OF_MEMORY), nullptr;
    size_t i = 0;
    for (const std::string& n : names)
        list[i++] = ::strdup(n.c_str());
    return list;
}
void PHYSFS_freeList(void* listVar) {
    char** list = static_cast<char**>(listVar);
    if (!list) return;
    for (char** p = list; *p; ++p)
        std::free(*p);
    std::free(list);
}

// Reading the code also clears it, so a second call returns PHYSFS_ERR_OK. Successful calls don't
// reset it, so ask only after a failure.
PHYSFS_ErrorCode PHYSFS_getLastErrorCode(void) {
    PHYSFS_ErrorCode e = g_Error;
    g_Error = PHYSFS_ERR_OK;
    return e;
}
const char* PHYSFS_getErrorByCode(PHYSFS_ErrorCode code) {
    switch (code) {
        case PHYSFS_ERR_OK:
            return "no error";
        case PHYSFS_ERR_OUT_OF_MEMORY:
            return "out of memory";
        case PHYSFS_ERR_NOT_INITIALIZED:
            return "not initialized";
        case PHYSFS_ERR_IS_INITIALIZED:
            return "already initialized";
        case PHYSFS_ERR_UNSUPPORTED:
            return "unsupported";
        case PHYSFS_ERR_PAST_EOF:
            return "past end of file";
        case PHYSFS_ERR_INVALID_ARGUMENT:
            return "invalid argument";
        case PHYSFS_ERR_NOT_MOUNTED:
            return "not mounted";
        case PHYSFS_ERR_NOT_FOUND:
            return "not found";
        case PHYSFS_ERR_SYMLINK_FORBIDDEN:
            return "symlinks are forbidden";
        case PHYSFS_ERR_NOT_A_FILE:
            return "not a file";
        case PHYSFS_ERR_IO:
            return "i/o error";
        case PHYSFS_ERR_PERMISSION:
            return "permission denied";
        case PHYSFS_ERR_BAD_FILENAME:
            return "bad filename";
        default:
            return "unknown error";
    }
}

}  // extern "C"
