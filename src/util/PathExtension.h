#pragma once
// PathExtension: path text helpers.
#include <string>
#include <string_view>

class PathExtension {
public:
    // The path without its file name's extension (from the last dot of the file name, dot included);
    // every occurrence of that extension text in the path is removed. Unchanged without an extension.
    static std::string GetPathWithOutExtension(std::string_view path);
};
