#pragma once
// FuzzEngine: the headless engine a fuzz target keeps for its whole run, with a fresh data folder and a
// scratch store folder under the system's temporary folder (removed at exit), and the log kept off the
// console (bad input is logged on every run).
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

class FuzzEngine {
public:
    // Which store the engine reads: the game's built-in one, the scratch folder alone, or the scratch
    // folder over the built-in store (its files hide the built-in ones of the same name).
    enum class Store { BuiltIn, Scratch, ScratchOverBuiltIn };

    // Starts the engine once per process. `mountScratch`: the scratch folder is the store (tables written
    // per input); otherwise the game's built-in store.
    static FuzzEngine& Start(const char* target, bool mountScratch) {
        return Start(target, mountScratch ? Store::Scratch : Store::BuiltIn);
    }
    static FuzzEngine& Start(const char* target, Store store) {
        static FuzzEngine instance(target, store);
        return instance;
    }

    // The engine's data folder (the save file lives here).
    const std::string& dataDir() const { return m_DataDir; }
    // A folder of the store's mounts when started with `mountScratch`.
    const std::string& scratchDir() const { return m_ScratchDir; }
    // Forgets the log lines of the last input.
    void ClearLog() { m_Log.Clear(); }

    ~FuzzEngine() {
        m_Engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
    }

private:
    FuzzEngine(const char* target, Store store) {
        // In memory where there is such a folder: every save is flushed to the disk, which would otherwise
        // bound the run to the disk's speed.
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / (std::string("mr-fuzz-") + target)).string() + "-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!::mkdtemp(buffer.data())) std::abort();
        m_Root = buffer.data();
        m_DataDir = m_Root + "/data";
        m_ScratchDir = m_Root + "/store";
        std::filesystem::create_directories(m_DataDir);
        std::filesystem::create_directories(m_ScratchDir);

        eng::Log::SetConsoleLevel(eng::LogLevel::Error);
        eng::EngineConfig config;
        config.headless = true;
        config.firstScene = "";
        config.seed = 1;
        config.fixedFrameTime = 1.0f / 60.0f;
        config.dataDir = m_DataDir;
        if (store == Store::Scratch) config.assetDirs = {m_ScratchDir};
        if (store == Store::ScratchOverBuiltIn) {
            config.assetDirs = eng::Resources::DefaultMounts();
            config.assetDirs.insert(config.assetDirs.begin(), m_ScratchDir);
        }
        m_Engine = std::make_unique<eng::Engine>(config);
        if (!m_Engine->Start()) std::abort();
    }

    std::string m_Root, m_DataDir, m_ScratchDir;
    eng::Log::Capture m_Log;  // captures are quiet: nothing reaches the console while it lives
    std::unique_ptr<eng::Engine> m_Engine;
};
