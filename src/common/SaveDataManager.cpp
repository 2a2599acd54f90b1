/*
 * Moves the save record between memory and disk. Loading reads the whole file, parses it and ends
 * with either the parsed record or a fresh one; a file that fails on the way is renamed aside
 * first. Saving turns the record into JSON and swaps it in through a temporary file. LoadSaveData
 * has to finish before SaveCurrentProgress will write. The file helpers report trouble as text,
 * and the manager's methods turn that text into log lines and flags.
 */
#include "src/common/SaveDataManager.h"

#include "engine/core/Application.h"
#include "engine/serialize/JsonUtility.h"
#include "engine/serialize/Reflect.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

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
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        problem = "cannot be opened: " + ErrnoText(errno);
        return ReadResult::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        problem = "cannot be examined: " + ErrnoText(errno);
        ::close(fd);
        return ReadResult::Failed;
    }
    // Opening a folder read-only succeeds, so the kind of file is checked before reading.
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
            // A signal interrupted the call before any data arrived; reading again loses nothing.
            if (errno == EINTR) continue;
            problem = "cannot be read: " + ErrnoText(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
        // The file may grow after fstat measured it, so the limit is checked again on the bytes
        // actually received.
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
    const std::string temp = path + SaveDataManager::TEMP_SUFFIX;
    // O_TRUNC empties a temporary file left over from an interrupted save.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create '" + temp + "': " + ErrnoText(errno);
        return false;
    }
    // For failures while fd is still open: records the reason, then closes and removes the
    // temporary file. The real save file has not been touched at this point.
    auto fail = [&](const std::string& what) {
        error = what + ": " + ErrnoText(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    size_t done = 0;
    while (done < text.size()) {
        // write may accept only part of the text. If it takes 4096 of 10000 bytes, the next turn
        // starts at offset 4096 with 5904 left.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write '" + temp + "'");
        }
        done += static_cast<size_t>(n);
    }
    // Has to come before the rename; otherwise a power loss could leave the save file's name on
    // data that never reached the disk.
    if (::fsync(fd) != 0) return fail("cannot flush '" + temp + "' to the disk");
    // A write error can surface as late as close. The fail helper is not used here because it
    // would close fd a second time.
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

}  // namespace

// Changes memory only; the file on disk stays as it is until the next save.
void SaveDataManager::StartFresh() {
    m_SaveData = ::SaveData{};
    m_IsNewData = true;
}

void SaveDataManager::LoadSaveData() {
    m_IsLoading = true;
    const std::string path = GetSavePath();
    std::string text;
    std::string problem;
    try {
        switch (ReadWholeFile(path, text, problem)) {
            case ReadResult::Missing:
                StartFresh();
                break;
            case ReadResult::Failed:
                // Nothing to do here: ReadWholeFile has filled in problem, which leads to the
                // recovery below.
                break;
            case ReadResult::Ok:
                // A zero-length file counts as missing: no warning, and no copy kept aside.
                if (text.empty()) {
                    StartFresh();
                } else {
                    try {
                        // If parsing throws, the assignment does not happen, and the text set in
                        // the catch leads to a fresh record.
                        m_SaveData = eng::JsonUtility::FromJson<::SaveData>(text);
                        m_IsNewData = false;
                    } catch (const std::exception& e) {
                        problem = std::string("does not hold a save record: ") + e.what();
                    }
                }
                break;
        }
    } catch (const std::exception& e) {
        problem = std::string("cannot be read: ") + e.what();
    }

    // Read failures, parse failures and unexpected exceptions all meet here; an empty problem
    // means the record is already settled.
    if (!problem.empty()) {
        // Keep the file the player had before the fresh record replaces it at the next save.
        const std::string bad = path + BAD_SUFFIX;
        if (::rename(path.c_str(), bad.c_str()) == 0)
            eng::Log::Warning("Save file '{}' {}; kept it as '{}' and started a new record", path, problem,
                              bad);
        else
            eng::Log::Warning("Save file '{}' {}; started a new record (keeping it as '{}' failed: {})", path,
                              problem, bad, ErrnoText(errno));
        StartFresh();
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
