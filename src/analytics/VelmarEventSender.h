#pragma once
// Analytics::VelmarEventSender: sends the level events to the publisher SDK and the error events to the
// analytics service. Ready once the publisher SDK has reported ready (ExternalIntegrationManager).
#include "src/analytics/ISendableEvent.h"

#include "engine/sdk/AnalyticsService.h"

namespace Analytics {

class VelmarEventSender : public ISendableEvent {
public:
    // ExternalIntegrationManager::IsReadyVelmar().
    bool IsReady() const override;
    // The publisher SDK's level-started notice.
    void SendLevelStart(int level) override;
    // The publisher SDK's level-failed notice (no level name).
    void SendLevelFail(int level) override;
    // Forwards a cleared level to the publisher SDK; the SDK call takes only the level number.
    void SendLevelComplete(int level, int score, bool isFirstClearAllStage) override;
    // The analytics service's error event with the converted severity.
    void SendErrorEvent(ErrorSeverity errorSeverity, const std::string& message) override;

private:
    // 1 to 5 map to the service's severity of the same number; everything else to Undefined.
    static eng::sdk::AnalyticsService::Severity ConvertErrorSeverity(ErrorSeverity errorSeverity);
};

}  // namespace Analytics
