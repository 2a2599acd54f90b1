#pragma once
// Analytics::ISendableEvent: one destination of the game's analytics events. EventSender forwards every
// event to each registered destination.
#include "src/analytics/ErrorSeverity.h"

#include <string>

namespace Analytics {

class ISendableEvent {
public:
    virtual ~ISendableEvent() = default;

    // The destination can take events now.
    virtual bool IsReady() const = 0;
    // A play of stage `level` has started.
    virtual void SendLevelStart(int level) = 0;
    // A play of stage `level` was lost.
    virtual void SendLevelFail(int level) = 0;
    // A play of stage `level` was won; `isFirstClearAllStage` while the last stage has not been finished.
    virtual void SendLevelComplete(int level, int score, bool isFirstClearAllStage) = 0;
    // An error worth reporting, with its severity.
    virtual void SendErrorEvent(ErrorSeverity errorSeverity, const std::string& message) = 0;
};

}  // namespace Analytics
