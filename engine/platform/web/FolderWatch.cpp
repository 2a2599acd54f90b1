/*
 * Detects changes by comparing a full, path-sorted listing of a folder tree with the listing kept
 * from the previous call.
 */
#include "engine/platform/web/FolderWatch.h"

#include <algorithm>
#include <filesystem>

namespace eng {

std::vector<FolderWatch::Entry> FolderWatch::Look() const {
    namespace fs = std::filesystem;
    std::vector<Entry> entries;
    std::error_code ec;
    // A missing folder sets ec instead of throwing, so the list stays empty.
    fs::recursive_directory_iterator it(m_Folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code fileError;
        if (!it->is_regular_file(fileError) || fileError) continue;
        Entry e;
        e.path = it->path().string();
        e.size = it->file_size(fileError);
        if (fileError) continue;  // went away while we looked
        e.modified = static_cast<int64_t>(it->last_write_time(fileError).time_since_epoch().count());
        entries.push_back(std::move(e));
    }
    // Directory iteration order is unspecified, so without sorting an unchanged folder could
    // compare as different.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
    return entries;
}

bool FolderWatch::Changed() {
    std::vector<Entry> now = Look();
    if (now == m_Last) return false;
    m_Last = std::move(now);
    return true;
}

}  // namespace eng
