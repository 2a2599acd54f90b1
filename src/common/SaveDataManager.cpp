#include "src/common/SaveDataManager.h"

#include "engine/core/Application.h"
#include "engine/serialize/JsonUtility.h"
#include "engine/serialize/Reflect.h"
#include "src/common/SaveDataReader.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include <fmt/format.h>

namespace Common::SaveManagment {

MR_DEFINE_TYPE(SaveDataManager)

namespace {

std::string ErrnoText(int err) {
    return std::strerror(err);
}

// Missing is separate from Failed because an absent file just means a new player, while a failed
// one is moved aside with a warning.
enum class ReadResult { Ok, Missing, Failed };

// Reads a whole regular file. `problem` says why not when the result is Failed.
ReadResult ReadWholeFile(const std::string& path, std::string& out, std::string& problem) {
    // Not through a link, and never waiting: a FIFO would block the open until someone writes to it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        problem = errno == ELOOP ? std::string("is a symbolic link (links are not followed)")
                                 : "cannot be opened: " + ErrnoText(errno);
        return ReadResult::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        problem = "cannot be examined: " + ErrnoText(errno);
        ::close(fd);
        return ReadResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = "is not a regular file";
        ::close(fd);
        return ReadResult::Failed;
    }
    if (st.st_size > SaveDataManager::MAX_FILE_SIZE) {
        problem = "is too large for a save file (" + std::to_string(st.st_size) + " bytes)";
        ::close(fd);
        return ReadResult::Failed;
    }
    out.clear();
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            problem = "cannot be read: " + ErrnoText(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
        if (static_cast<long long>(out.size()) > SaveDataManager::MAX_FILE_SIZE) {
            problem = "is too large for a save file";
            ::close(fd);
            return ReadResult::Failed;
        }
    }
    ::close(fd);
    return ReadResult::Ok;
}

// Gives "/data" for "/data/savedata.json", "/" for "/savedata.json" and "." for a path without a
// slash.
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes `text` to `path` through a temporary file in the same folder: written, flushed to the disk,
// then renamed over the old file, so the old file stays whole until the new one is. `error` says what
// failed.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error) {
    // A name of this process alone, created exclusively: never a file or link someone else put there.
    static unsigned serial = 0;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temp = path + SaveDataManager::TEMP_SUFFIX + "." + std::to_string(::getpid()) + "." +
               std::to_string(++serial);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = "cannot create '" + temp + "': " + ErrnoText(errno);
        return false;
    }
    auto fail = [&](const std::string& what) {
        error = what + ": " + ErrnoText(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write '" + temp + "'");
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return fail("cannot flush '" + temp + "' to the disk");
    if (::close(fd) != 0) {
        error = "cannot close '" + temp + "': " + ErrnoText(errno);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot replace the save file with '" + temp + "': " + ErrnoText(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable. Some file systems cannot sync a folder; the data is written anyway.
    int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// The name of the n-th copy kept aside: "savedata.json.bad", then "savedata.json.bad.2", ...
std::string BadCopyName(const std::string& path, int n) {
    return path + SaveDataManager::BAD_SUFFIX + (n == 1 ? std::string() : "." + std::to_string(n));
}

// The number of a copy kept aside, from its file name in the folder; 0 when it is none.
int BadCopyNumber(const std::string& entry, const std::string& base) {
    const std::string first = base + SaveDataManager::BAD_SUFFIX;
    if (entry == first) return 1;
    if (entry.size() <= first.size() + 1 || entry.compare(0, first.size() + 1, first + ".") != 0) return 0;
    int n = 0;
    for (size_t i = first.size() + 1; i < entry.size(); ++i) {
        if (entry[i] < '0' || entry[i] > '9' || n > 100000000) return 0;
        n = n * 10 + (entry[i] - '0');
    }
    return n >= 2 ? n : 0;
}

// The highest number of the copies kept aside in the save file's folder (0 when there are none).
// Copies beyond the newest BAD_COPIES_KEPT are removed (only plain files; a folder in the way stays).
int NewestBadCopy(const std::string& path, bool prune) {
    const std::string folder = FolderOf(path);
    const std::string base = path.substr(path.rfind('/') + 1);
    std::vector<int> numbers;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir))
            if (int n = BadCopyNumber(e->d_name, base); n > 0) numbers.push_back(n);
        ::closedir(dir);
    }
    int newest = 0;
    for (int n : numbers)
        newest = std::max(newest, n);
    if (prune)
        for (int n : numbers)
            if (n <= newest - SaveDataManager::BAD_COPIES_KEPT) {
                const std::string name = BadCopyName(path, n);
                struct stat st {};
                if (::lstat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(name.c_str());
            }
    return newest;
}

// Puts the file at `path` (whatever it is: a file, a link, a FIFO) aside under the next free copy name,
// never replacing an earlier copy. `kept` is the name used; false (with errno) when nothing could be kept.
bool MoveAside(const std::string& path, std::string& kept) {
    for (int n = NewestBadCopy(path, false) + 1, tries = 0; tries < 16; ++n, ++tries) {
        kept = BadCopyName(path, n);
#ifdef RENAME_NOREPLACE
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0) {
            NewestBadCopy(path, true);
            return true;
        }
#else
        errno = ENOSYS;
#endif
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system without no-replace renames: a hard link never replaces either.
            if (::link(path.c_str(), kept.c_str()) == 0) {
                ::unlink(path.c_str());
                NewestBadCopy(path, true);
                return true;
            }
        }
        if (errno != EEXIST && errno != ENOTEMPTY && errno != EISDIR) return false;
    }
    return false;
}

// Writes `text` to the next free copy name, never replacing an earlier copy; the file itself stays.
bool CopyAside(const std::string& path, const std::string& text, std::string& kept) {
    for (int n = NewestBadCopy(path, false) + 1, tries = 0; tries < 16; ++n, ++tries) {
        kept = BadCopyName(path, n);
        int fd = ::open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        size_t done = 0;
        bool ok = true;
        while (ok && done < text.size()) {
            ssize_t w = ::write(fd, text.data() + done, text.size() - done);
            if (w < 0 && errno == EINTR) continue;
            ok = w > 0;
            if (ok) done += static_cast<size_t>(w);
        }
        const int err = errno;
        ok = ::close(fd) == 0 && ok;
        if (!ok) {
            ::unlink(kept.c_str());
            errno = err;
            return false;
        }
        NewestBadCopy(path, true);
        return true;
    }
    return false;
}

// Removes temporary files left by saves that never finished (the game was killed mid-save). Only
// called while this process holds the data folder, so no other save is in progress.
void RemoveLeftoverTemporaries(const std::string& path) {
    const std::string base = path.substr(path.rfind('/') + 1) + SaveDataManager::TEMP_SUFFIX;
    const std::string folder = FolderOf(path);
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name == base || name.rfind(base + ".", 0) == 0) names.push_back(name);
        }
        ::closedir(dir);
    }
    for (const std::string& name : names) {
        const std::string full = folder + "/" + name;
        struct stat st {};
        if (::lstat(full.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(full.c_str());
    }
}

}  // namespace

// Changes memory only; the file on disk stays as it is until the next save.
void SaveDataManager::StartFresh() {
    m_SaveData = ::SaveData{};
    m_IsNewData = true;
}

void SaveDataManager::LoadSaveData() {
    m_IsLoading = true;
    const std::string path = GetSavePath();
    RemoveLeftoverTemporaries(path);
    std::string text;
    std::string problem;              // the file cannot be used at all
    std::vector<std::string> mended;  // the file was used, but parts of it were not
    try {
        switch (ReadWholeFile(path, text, problem)) {
            case ReadResult::Missing:
                StartFresh();
                break;
            case ReadResult::Failed:
                break;
            case ReadResult::Ok:
                if (text.empty()) {
                    StartFresh();
                } else {
                    std::string error;
                    if (SaveDataReader::Read(text, m_SaveData, mended, error))
                        m_IsNewData = false;
                    else
                        problem = "does not hold a save record: " + error;
                }
                break;
        }
    } catch (const std::exception& e) {
        problem = std::string("cannot be read: ") + e.what();
    }

    if (!problem.empty()) {
        // Keep the file the player had before the fresh record replaces it at the next save.
        std::string bad;
        if (MoveAside(path, bad))
            eng::Log::Warning("Save file '{}' {}; kept it as '{}' and started a new record", path, problem,
                              bad);
        else
            eng::Log::Warning("Save file '{}' {}; started a new record (keeping it as '{}' failed: {})", path,
                              problem, bad, ErrnoText(errno));
        StartFresh();
    } else if (!mended.empty()) {
        // The rest of the record stands; the file as it was is kept too, in case the lost part mattered.
        std::string list;
        for (size_t i = 0; i < mended.size() && i < MAX_LISTED_PROBLEMS; ++i)
            list += (i ? "; " : "") + mended[i];
        if (mended.size() > MAX_LISTED_PROBLEMS) list += "; and more";
        std::string bad;
        const bool kept = CopyAside(path, text, bad);
        eng::Log::Warning("Save file '{}': {}; the rest of the record is used ({})", path, list,
                          kept ? "the file as it was is kept as '" + bad + "'"
                               : "keeping a copy as '" + bad + "' failed: " + ErrnoText(errno));
    }
    m_IsLoading = false;
    m_IsLoaded = true;
}

bool SaveDataManager::SaveCurrentProgress() {
    std::string path;
    try {
        path = GetSavePath();
        if (!m_IsLoaded) {
            eng::Log::Error("Cannot save the progress to '{}': the save data has not been loaded", path);
            m_IsLastSaveFailed = true;
            return false;
        }
        std::string error;
        if (!WriteFileAtomically(path, eng::JsonUtility::ToJson(m_SaveData), error)) {
            eng::Log::Error("Failed to save the progress to '{}': {}", path, error);
            m_IsLastSaveFailed = true;
            return false;
        }
    } catch (const std::exception& e) {
        eng::Log::Error("Failed to save the progress to '{}': {}", path, e.what());
        m_IsLastSaveFailed = true;
        return false;
    }
    // Reached only once the file has been replaced, so a failed save leaves IsNewData as it was.
    m_IsNewData = false;
    m_IsLastSaveFailed = false;
    return true;
}

std::string SaveDataManager::GetSavePath() {
    return eng::Application::persistentDataPath() + "/" + FILE_NAME;
}

bool SaveDataManager::IsSaveFileLocked() const {
    const std::string path = GetSavePath();
    // Without O_CREAT the check never creates a save file.
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return true;
    // No sharing: another holder of a lock on the file (another process of the game) makes it locked.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!locked) ::flock(fd, LOCK_UN);
    ::close(fd);
    return locked;
}

bool SaveDataManager::DeleteSaveData() {
    const std::string path = GetSavePath();
    // An already absent file counts as deleted. A file kept aside under BAD_SUFFIX is not removed.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    eng::Log::Warning("Cannot delete the save file '{}': {}", path, ErrnoText(errno));
    return false;
}

}  // namespace Common::SaveManagment
