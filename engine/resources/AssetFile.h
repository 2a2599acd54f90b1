#pragma once
// eng::AssetFile: the first steps every file-backed asset loader takes (read the file from the resource
// store, parse its JSON, turn failures into the one error line the store reports), so each loader only
// builds its own asset from the parsed document.
#include "engine/resources/Asset.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class AssetFile {
public:
    // Reads `file` from the store and parses it as JSON. False with `error` set (naming the file and,
    // for a syntax error, the position) when it cannot be read or parsed.
    static bool ReadJson(const std::string& file, Json& out, std::string& error);

    // Reads `file` and hands its text to `build(text, file, errors)`, which returns the asset or null
    // with its messages in `errors`; those become `error`, one per line.
    template <class Build>
    static std::shared_ptr<Asset> BuildFromText(const std::string& file, std::string& error, Build&& build) {
        std::string text;
        if (!ReadText(file, text, error)) return nullptr;
        std::vector<std::string> errors;
        std::shared_ptr<Asset> asset = build(text, file, errors);
        if (!asset) error = JoinLines(errors);
        return asset;
    }

private:
    static bool ReadText(const std::string& file, std::string& text, std::string& error);
    static std::string JoinLines(const std::vector<std::string>& lines);
};

}  // namespace eng
