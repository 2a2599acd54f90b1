#pragma once
// SoundSettings: the player's sound choice (on or off), kept in its own small file beside the save file
// ("settings.json" in the data folder), so the save data's format stays as it is:
//
//   {"sound": true}
//
// A missing file means the defaults (sound on). A file that cannot be read or is not such an object is
// left alone and the defaults are used, with a warning; the next change writes a good file over it.
#include <string>

class SoundSettings {
public:
    // The file's name in the data folder.
    static constexpr const char* FILE_NAME = "settings.json";

    // Whether the game plays sound (music and effects).
    bool isSoundOn = true;

    // The settings file of this run's data folder.
    static std::string DefaultPath();
    // Reads the settings at path: the defaults when the file is missing, and the defaults with a warning
    // when it cannot be read or is broken.
    static SoundSettings Load(const std::string& path);
    // Writes the settings to path (through a temporary file renamed over it); false with a warning when
    // that fails.
    bool Save(const std::string& path) const;
    // Sets the engine's master volume for these settings: full with sound on, silent with it off.
    void Apply() const;
};
