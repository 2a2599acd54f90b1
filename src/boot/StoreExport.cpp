/*
 * Checks resource store folders and writes new ones for the command line. FromCommandLine is the
 * entry: an export request runs Export and ends the program, and otherwise a given assets folder
 * goes through MissingGenerated before play. Export reads the files through a ResourceStore and
 * writes them with POSIX calls that refuse to replace anything. The helpers only compose messages;
 * FromCommandLine prints them.
 */
#include "src/boot/StoreExport.h"

#include "engine/resources/Resources.h"
#include "src/boot/ProgramOptions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

std::string StoreExport::MissingGenerated(const std::string& dir) {
    std::vector<std::string> absent;
    for (const char* folder : GENERATED_FOLDERS) {
        std::error_code ec;
        const fs::path p = fs::path(dir) / folder;
        // is_empty returns false on an error, which would pass for "has files", so ec is tested
        // last.
        const bool present = fs::is_directory(p, ec) && !fs::is_empty(p, ec) && !ec;
        if (!present) absent.push_back(folder);
    }
    if (absent.empty()) return {};
    std::string missing;
    // Joins the names as a phrase: one stands alone, two give "Textures and Sounds", three give
    // "Textures, Sounds and Fonts".
    for (size_t i = 0; i < absent.size(); ++i)
        missing += (i == 0 ? "" : i + 1 == absent.size() ? " and " : ", ") + absent[i];
    return "the store '" + dir + "' lacks the generated " + missing +
           " (made by the build); make a whole store with 'monster-rush --export-store DIR' and give that"
           " folder to --assets";
}

// A failure part way leaves the files written so far, so the next try needs another folder or an
// emptied one.
bool StoreExport::Export(const std::string& dir, std::string& error) {
    std::error_code ec;
    if (fs::exists(dir, ec) && !(fs::is_directory(dir, ec) && fs::is_empty(dir, ec))) {
        error = "'" + dir + "' is not an empty folder; give a new or empty folder";
        return false;
    }
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot create '" + dir + "': " + ec.message();
        return false;
    }
    eng::ResourceStore store(eng::Resources::DefaultMounts(), 0);
    int copied = 0;
    for (const std::string& file : store.ListFiles("")) {
        std::string text;
        if (!store.ReadFile(file, text, &error)) return false;
        const fs::path target = fs::path(dir) / file;
        fs::create_directories(target.parent_path(), ec);
        // O_CREAT with O_EXCL fails when the name already exists, even as a symbolic link, so a
        // file that appeared after the emptiness check is not overwritten.
        int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            error = "cannot create '" + target.string() + "': " + std::strerror(errno);
            return false;
        }
        size_t done = 0;
        while (done < text.size()) {
            // write may take less than it was given: if 4096 of 10000 bytes go out, the next turn
            // sends the other 5904 from offset 4096.
            ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            // Interrupted by a signal before anything was written, so the same bytes are tried
            // again.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = "cannot write '" + target.string() + "': " + std::strerror(errno);
                ::close(fd);
                return false;
            }
            done += static_cast<size_t>(n);
        }
        // Some file systems report a failed write only at close, so its result counts as well.
        if (::close(fd) != 0) {
            error = "cannot write '" + target.string() + "': " + std::strerror(errno);
            return false;
        }
        ++copied;
    }
    if (copied == 0) {
        error = "the built-in store holds no files";
        return false;
    }
    return true;
}

int StoreExport::FromCommandLine(const ProgramOptions& options) {
    // Export goes first: when both options are given, the assets folder is not looked at.
    if (!options.exportStore.empty()) {
        std::string error;
        if (!Export(options.exportStore, error)) {
            std::fprintf(stderr, "monster-rush: --export-store: %s\n", error.c_str());
            return 1;
        }
        std::printf("monster-rush: wrote the whole resource store to '%s'\n", options.exportStore.c_str());
        return 0;
    }
    if (options.assetsDir.empty()) return -1;
    const std::string missing = MissingGenerated(options.assetsDir);
    if (missing.empty()) return -1;
    std::fprintf(stderr, "monster-rush: --assets: %s\n", missing.c_str());
    // The message has been printed either way; only the content checker carries on.
    return options.checkContent ? -1 : 1;
}
