/*
 * Strips the extension found in the last path component, accepting both slash styles.
 */
#include "src/util/PathExtension.h"

std::string PathExtension::GetPathWithOutExtension(std::string_view path) {
    size_t nameStart = path.find_last_of("/\\");
    nameStart = nameStart == std::string_view::npos ? 0 : nameStart + 1;
    size_t dot = path.rfind('.');
    // A dot in a folder name ("a.b/file") or at the very end ("file.") marks no extension, so the
    // path is returned unchanged.
    if (dot == std::string_view::npos || dot < nameStart || dot + 1 == path.size()) return std::string(path);
    std::string ext(path.substr(dot));
    std::string out(path);
    // Erases each occurrence of the extension text, folders included: "x.txt/y.txt" becomes "x/y".
    // The search resumes at the cut, where the following text has moved.
    for (size_t i = out.find(ext); i != std::string::npos; i = out.find(ext, i)) out.erase(i, ext.size());
    return out;
}
