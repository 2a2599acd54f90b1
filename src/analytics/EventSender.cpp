/*
 * Fans each game event out to the destinations that the constructor puts in m_EventSenders. The
 * four Send methods share one pattern: ask IsReady, log an error and return false if it refuses,
 * otherwise call the matching method on each destination in list order.
 */
#include "src/analytics/EventSender.h"

#include "engine/core/Log.h"
#include "src/analytics/VelmarEventSender.h"

namespace Analytics {

EventSender::EventSender() {
    m_EventSenders.push_back(std::make_unique<VelmarEventSender>());
}

EventSender::~EventSender() = default;

bool EventSender::IsReady() const {
    // One destination that isn't ready holds the event back from all of them, so adding a slow one
    // delays the others too.
    for (const auto& sender : m_EventSenders)
        if (!sender->IsReady()) return false;
    return true;
}

bool EventSender::SendLevelStart(int level) {
    if (!IsReady()) {
        eng::Log::Error("Faild to SendLevelStart(), Not ready to send an event.");
        return false;
    }
    for (const auto& sender : m_EventSenders)
        sender->SendLevelStart(level);
    // True means only that the calls were made; the destinations return void, so a later delivery
    // failure can't show here.
    return true;
}

bool EventSender::SendLevelFail(int level) {
    if (!IsReady()) {
        eng::Log::Error("Faild to SendLevelFail(), Not ready to send an event.");
        return false;
    }
    for (const auto& sender : m_EventSenders)
        sender->SendLevelFail(level);
    return true;
}

bool EventSender::SendLevelComplete(int level, int score, bool isFirstClearAllStage) {
    if (!IsReady()) {
        eng::Log::Error("Faild to SendLevelComplete(), Not ready to send an event.");
        return false;
    }
    for (const auto& sender : m_EventSenders)
        sender->SendLevelComplete(level, score, isFirstClearAllStage);
    return true;
}

bool EventSender::SendErrorEvent(ErrorSeverity errorSeverity, const std::string& message) {
    if (!IsReady()) {
        eng::Log::Error("Faild to SendErrorEvent(), Not ready to send an event.");
        return false;
    }
    for (const auto& sender : m_EventSenders)
        sender->SendErrorEvent(errorSeverity, message);
    return true;
}

}  // namespace Analytics
