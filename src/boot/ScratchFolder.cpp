/*
 * Ties a uniquely named temporary folder to the lifetime of an object.
 */
#include "src/boot/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

ScratchFolder::ScratchFolder(const std::string& prefix) {
    std::error_code ec;
    std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    std::string pattern = (tmp / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the X characters in place, so on success pattern is the real path.
    if (mkdtemp(pattern.data())) m_Path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    if (!m_Path.empty()) std::filesystem::remove_all(m_Path, ignored);
}
