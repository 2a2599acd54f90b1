#pragma once
// StoreExport: a resource store in one folder, for --assets. The built-in store is the source assets
// plus the textures, sounds and fonts the build generates; a folder given with --assets must hold
// both. `monster-rush --export-store DIR` writes the whole built-in store into DIR, ready to edit and
// play with `--assets DIR`.
#include <string>

struct ProgramOptions;

class StoreExport {
public:
    StoreExport() = delete;

    // The generated folders every store needs (Textures, Sounds, Fonts).
    static constexpr const char* GENERATED_FOLDERS[] = {"Textures", "Sounds", "Fonts"};

    // Empty when the store folder `dir` holds every generated folder (each with a file in it);
    // otherwise one line saying what is missing and how to make a whole store.
    static std::string MissingGenerated(const std::string& dir);
    // Copies every file of the built-in store into `dir` (created; it must be missing or empty, so no
    // file is ever replaced). False with `error` when it cannot.
    static bool Export(const std::string& dir, std::string& error);
    // The command line's part: runs --export-store, or refuses to play from an incomplete --assets
    // store (the content checker goes on and reports the files). Returns the exit status to end with
    // (messages written to standard error), or -1 to go on.
    static int FromCommandLine(const ProgramOptions& options);
};
