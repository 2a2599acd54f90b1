/*
 * Feeds a recorded run back into an engine through the loop's beforeStep hook. Configure comes
 * before the engine is built, since it fills the engine's config and puts the save file in place;
 * Attach then installs the hook, and BeforeStep overwrites screen, input queue and frame time from
 * the record. One cursor walks the screen changes forward, so frames must arrive in rising order.
 */
#include "src/boot/ReplayPlayer.h"

#include "engine/app/Engine.h"
#include "engine/platform/FrameLoop.h"
#include "src/common/SaveDataManager.h"

#include <fstream>

bool ReplayPlayer::Configure(eng::EngineConfig& config, const std::string& dataDir, std::string& error) const {
    config.seed = m_Replay.seed;
    config.firstScene = m_Replay.scene;
    config.fixedFrameTime = 0;
    config.dataDir = dataDir;
    // Nothing is written here, so dataDir must hold no save of its own if the run is to start
    // fresh.
    if (!m_Replay.save) return true;
    const std::string path = dataDir + "/" + Common::SaveManagment::SaveDataManager::FILE_NAME;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << *m_Replay.save;
    file.flush();
    if (!file) {
        error = "cannot write the recorded save to '" + path + "'";
        return false;
    }
    return true;
}

// The hook keeps this, the engine and the loop by reference, so all three, and the Replay behind
// the player, must outlive the run. Resetting the cursor lets a player be attached again.
void ReplayPlayer::Attach(eng::Engine& engine, eng::FrameLoop& loop) {
    m_NextScreen = 0;
    loop.maxFrames = static_cast<int64_t>(m_Replay.frames.size());
    loop.beforeStep = [this, &engine, &loop](int64_t frame) { BeforeStep(engine, loop, frame); };
}

void ReplayPlayer::BeforeStep(eng::Engine& engine, eng::FrameLoop& loop, int64_t frame) {
    // Frame 1 is index 0; a frame of 0 would wrap to a huge index and be turned away by the next
    // check.
    const size_t index = static_cast<size_t>(frame - 1);
    if (index >= m_Replay.frames.size()) return;
    // The recorded screen holds every frame, whatever a window reports.
    while (m_NextScreen < m_Replay.screens.size() &&
           m_Replay.screens[m_NextScreen].frame <= static_cast<int64_t>(index))
        ++m_NextScreen;
    // The change in force is the one before the cursor. With changes at 0 and 40, index 39 leaves
    // the cursor at 1 and uses entry 0; index 40 moves it to 2 and uses entry 1.
    if (m_NextScreen > 0) {
        const Replay::ScreenChange& s = m_Replay.screens[m_NextScreen - 1];
        eng::Screen::State& screen = engine.screen();
        screen.width = s.width;
        screen.height = s.height;
        screen.dpi = s.dpi;
        screen.orientation = s.orientation;
        screen.safeArea = s.safeArea;
        screen.safeAreaSet = s.safeAreaSet;
    }
    const Replay::Frame& f = m_Replay.frames[index];
    std::vector<eng::Input::State::Event>& queue = engine.input().queue;
    queue.assign(m_Replay.events.begin() + f.firstEvent, m_Replay.events.begin() + f.firstEvent + f.eventCount);
    loop.frameTime = f.dt;
}
