#pragma once
// eng::FolderWatch: tells whether the files of a folder changed since it last looked (a file added,
// removed, grown, shrunk or rewritten). The web build uses it to copy the data folder (save file, event
// log) to the browser's storage after the game writes to it.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class FolderWatch {
public:
    explicit FolderWatch(std::string folder) : m_Folder(std::move(folder)) {}

    // Looks at the folder's files (and those of its subfolders); true when they differ from the last look
    // (the first look reports a change when the folder holds any file). A missing folder holds no file.
    bool Changed();

    const std::string& folder() const { return m_Folder; }

private:
    struct Entry {
        std::string path;
        uintmax_t size = 0;
        int64_t modified = 0;  // file time in the clock's ticks
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> Look() const;

    std::string m_Folder;
    std::vector<Entry> m_Last;
};

}  // namespace eng
