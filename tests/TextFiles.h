#pragma once
// Whole files as text, for tests that write inputs and read results.
#include <fstream>
#include <sstream>
#include <string>

namespace test {

// The file's bytes (empty when it cannot be read).
inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the file with `text`.
inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace test
