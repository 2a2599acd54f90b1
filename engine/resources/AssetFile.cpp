/*
 * Reads files through the resource store and reduces whatever goes wrong to one error string for
 * the calling loader.
 */
#include "engine/resources/AssetFile.h"

#include "engine/resources/Resources.h"
#include "engine/serialize/SceneFile.h"

namespace eng {

bool AssetFile::ReadText(const std::string& file, std::string& text, std::string& error) {
    return Resources::store().ReadFile(file, text, &error);
}

// A read failure keeps the store's message. Of several parse errors only the first is reported,
// with a general message if the parser gave none.
bool AssetFile::ReadJson(const std::string& file, Json& out, std::string& error) {
    std::string text;
    if (!ReadText(file, text, error)) return false;
    std::vector<std::string> errors;
    if (!SceneFile::Parse(text, file, out, errors)) {
        error = errors.empty() ? file + ": not valid JSON" : errors.front();
        return false;
    }
    return true;
}

std::string AssetFile::JoinLines(const std::vector<std::string>& lines) {
    std::string joined;
    // The newline goes before each line but the first, so there is no trailing one.
    for (size_t i = 0; i < lines.size(); ++i)
        joined += (i ? "\n" : "") + lines[i];
    return joined;
}

}  // namespace eng
