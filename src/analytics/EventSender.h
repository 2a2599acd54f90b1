#pragma once
// Analytics::EventSender: the game's facade for analytics events. Each event goes to every registered
// destination (ISendableEvent); the only one is VelmarEventSender. Events sent before every destination
// is ready are dropped with an error message, so callers check IsReady first:
//   auto& events = Analytics::EventSender::Instance();
//   if (events.IsReady()) events.SendLevelStart(param->CurrentStage());
#include "src/analytics/ErrorSeverity.h"
#include "src/analytics/ISendableEvent.h"
#include "src/common/Singleton.h"

#include <memory>
#include <string>
#include <vector>

namespace Analytics {

class EventSender : public Singleton<EventSender> {
public:
    // Registers the destinations: one VelmarEventSender.
    EventSender();
    ~EventSender();
    EventSender(const EventSender&) = delete;
    EventSender& operator=(const EventSender&) = delete;

    // Every destination is ready (true when there is none).
    bool IsReady() const;

    // Each returns true when the event was handed to the destinations, false (with an error message)
    // when they were not ready.
    bool SendLevelStart(int level);
    bool SendLevelFail(int level);
    bool SendLevelComplete(int level, int score, bool isFirstClearAllStage);
    bool SendErrorEvent(ErrorSeverity errorSeverity, const std::string& message);

private:
    std::vector<std::unique_ptr<ISendableEvent>> m_EventSenders;
};

}  // namespace Analytics
