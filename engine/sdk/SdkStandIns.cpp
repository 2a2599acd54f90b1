/*
 * Keeps a queue of callbacks keyed by frame number and a log created on demand. Schedule fills the
 * queue and PreUpdate empties it of what is due, while Record stamps events with the engine's
 * time.
 */
#include "engine/sdk/SdkStandIns.h"

#include "engine/core/Application.h"
#include "engine/app/Engine.h"

#include <stdexcept>

namespace eng::sdk {

MR_REGISTER_SUBSYSTEM(SdkStandIns, 50)

SdkStandIns::SdkStandIns(Engine& engine) : m_Engine(engine) {}

SdkStandIns::~SdkStandIns() = default;

SdkStandIns& SdkStandIns::Get() {
    auto* s = Engine::Get().GetSubsystem<SdkStandIns>();
    if (!s) throw std::logic_error("the SDK stand-in module is not part of this engine");
    return *s;
}

void SdkStandIns::PreUpdate() {
    if (m_Pending.empty()) return;
    const int64_t now = m_Engine.time().frameCount;
    // Take the due callbacks out first: a callback may schedule more (they wait for a later pass).
    std::vector<std::function<void()>> due;
    // The index stays put after an erase because the next entry moves into that slot. With due
    // frames 5, 9, 5 at frame 5, the first and third run in that order and 9 stays.
    for (size_t i = 0; i < m_Pending.size();) {
        if (m_Pending[i].dueFrame <= now) {
            due.push_back(std::move(m_Pending[i].fn));
            m_Pending.erase(m_Pending.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (auto& fn : due)
        if (fn) fn();
}

void SdkStandIns::Schedule(int frames, std::function<void()> fn) {
    // Negative delays count as 0; at frame 10 a delay of 1 is due at 11.
    m_Pending.push_back({m_Engine.time().frameCount + (frames > 0 ? frames : 0), std::move(fn)});
}

void SdkStandIns::Record(std::string_view sdk, std::string_view event, const nlohmann::ordered_json& fields) {
    const TimeState& t = m_Engine.time();
    eventLog().Append(t.realtime, t.frameCount, sdk, event, fields);
}

SdkEventLog& SdkStandIns::eventLog() {
    if (!m_Log)
        m_Log = std::make_unique<SdkEventLog>(m_Engine.persistentDataPath + "/" + SdkEventLog::FILE_NAME);
    return *m_Log;
}

}  // namespace eng::sdk
