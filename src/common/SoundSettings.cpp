/*
 * Reads, writes and applies one boolean, the sound choice. Load checks the file step by step, and
 * whenever a check fails it hands back a fresh default object. Save writes a temporary file and
 * renames it over the target, so a failed write leaves the earlier settings in place. Neither of
 * them touches the volume; that takes a call to Apply.
 */
#include "src/common/SoundSettings.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {
// A settings file is a few bytes; anything far larger is not ours.
constexpr std::uintmax_t MAX_FILE_SIZE = 64 * 1024;
}  // namespace

std::string SoundSettings::DefaultPath() {
    return eng::Application::persistentDataPath() + "/" + FILE_NAME;
}

SoundSettings SoundSettings::Load(const std::string& path) {
    SoundSettings settings;
    std::error_code ec;
    // With an error code, exists returns false instead of throwing, so a path that cannot be
    // examined also gives the defaults, without a warning.
    if (!std::filesystem::exists(path, ec)) return settings;
    auto fallBack = [&](const std::string& problem) {
        eng::Log::Warning("Settings file '{}' {}; using the default settings (sound on)", path, problem);
        return SoundSettings();
    };
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return fallBack("cannot be read (" + ec.message() + ")");
    // The limit is 65536 bytes, and a file of exactly that size still passes.
    if (size > MAX_FILE_SIZE) return fallBack("is too large to be a settings file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fallBack("cannot be opened");
    std::stringstream text;
    text << in.rdbuf();
    // The false turns exceptions off: bad or empty text gives a discarded value, tested next.
    const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded()) return fallBack("is not valid JSON");
    if (!json.is_object()) return fallBack("is not a JSON object");
    if (auto it = json.find("sound"); it != json.end()) {
        if (!it->is_boolean()) return fallBack("has a \"sound\" that is not true or false");
        settings.isSoundOn = it->get<bool>();
    }
    return settings;
}

bool SoundSettings::Save(const std::string& path) const {
    const nlohmann::json json = {{"sound", isSoundOn}};
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << json.dump() << "\n";
        // Pushes buffered bytes out now, so that a full disk shows in the stream state tested
        // below.
        out.flush();
        if (!out) {
            eng::Log::Warning("Cannot write the settings file '{}'; the sound choice lasts until the game closes",
                              temp);
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        eng::Log::Warning("Cannot write the settings file '{}' ({}); the sound choice lasts until the game closes",
                          path, ec.message());
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

void SoundSettings::Apply() const {
    eng::AudioListener::SetVolume(isSoundOn ? 1.0f : 0.0f);
}
