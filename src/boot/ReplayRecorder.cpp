/*
 * Builds a Replay from a running engine in two halves per step. BeforeStep appends a frame with
 * the events waiting in the input queue, and AfterStep fills in that frame's time, which is known
 * only once the step has run. The constructor notes the starting conditions, so it belongs before
 * anything that changes the save file.
 */
#include "src/boot/ReplayRecorder.h"

#include "engine/app/Engine.h"
#include "engine/platform/FrameLoop.h"
#include "src/common/SaveDataManager.h"

#include <fstream>
#include <sstream>

namespace {
// Room reserved up front, so that recording a run of ordinary length allocates nothing per frame
// (about twenty minutes at 60 frames a second).
constexpr size_t RESERVED_FRAMES = 1 << 16;
// Both numbers are only a head start: past them the vectors grow as usual, at the price of a
// reallocation.
constexpr size_t RESERVED_EVENTS = 1 << 14;
}  // namespace

ReplayRecorder::ReplayRecorder(eng::Engine& engine, uint64_t seed, std::string scene, std::optional<int> stage)
    : m_Engine(engine) {
    m_Replay.seed = seed;
    m_Replay.scene = std::move(scene);
    m_Replay.stage = stage;
    m_Replay.save = ReadSave(engine.persistentDataPath);
    m_Replay.frames.reserve(RESERVED_FRAMES);
    m_Replay.events.reserve(RESERVED_EVENTS);
}

// A save that exists but is empty gives an empty text, not none, so playback writes an empty file
// instead of no file.
std::optional<std::string> ReplayRecorder::ReadSave(const std::string& dataDir) {
    std::ifstream file(dataDir + "/" + Common::SaveManagment::SaveDataManager::FILE_NAME, std::ios::binary);
    if (!file) return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Replaces hooks already set on the loop. Both lambdas hold this, so the recorder must outlive the
// run.
void ReplayRecorder::Attach(eng::FrameLoop& loop) {
    loop.beforeStep = [this](int64_t) { BeforeStep(); };
    loop.afterStep = [this](int64_t) { AfterStep(); };
}

void ReplayRecorder::BeforeStep() {
    const eng::Screen::State& screen = m_Engine.screen();
    // The size before the push is the coming frame's index from 0, the same count that
    // ReplayPlayer compares with.
    const int64_t frame = static_cast<int64_t>(m_Replay.frames.size());
    const Replay::ScreenChange* last = m_Replay.screens.empty() ? nullptr : &m_Replay.screens.back();
    // With no entry yet the screen is stored unconditionally, so playback has one from the first
    // frame on.
    if (!last || last->width != screen.width || last->height != screen.height || last->dpi != screen.dpi ||
        last->orientation != screen.orientation || last->safeArea != screen.safeArea ||
        last->safeAreaSet != screen.safeAreaSet) {
        m_Replay.screens.push_back({frame, screen.width, screen.height, screen.dpi, screen.orientation,
                                    screen.safeArea, screen.safeAreaSet});
    }
    Replay::Frame f;
    f.firstEvent = static_cast<uint32_t>(m_Replay.events.size());
    const std::vector<eng::Input::State::Event>& queue = m_Engine.input().queue;
    // Copied, not drained: the coming step still has to find these events.
    m_Replay.events.insert(m_Replay.events.end(), queue.begin(), queue.end());
    f.eventCount = static_cast<uint32_t>(queue.size());
    m_Replay.frames.push_back(f);
}

void ReplayRecorder::AfterStep() {
    // Without an earlier BeforeStep there is no frame to fill in.
    if (!m_Replay.frames.empty()) m_Replay.frames.back().dt = m_Engine.time().unscaledDeltaTime;
}
