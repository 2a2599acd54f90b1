/*
 * Adapts ISendableEvent to static calls on two SDK classes and keeps no state of its own. IsReady
 * reads a flag that follows the publisher SDK alone, and the send methods don't check it: they
 * rely on EventSender having asked first.
 */
#include "src/analytics/VelmarEventSender.h"

#include "engine/sdk/PublisherSdk.h"
#include "src/analytics/ExternalIntegrationManager.h"

namespace Analytics {

bool VelmarEventSender::IsReady() const {
    return ExternalIntegrationManager::IsReadyVelmar();
}

void VelmarEventSender::SendLevelStart(int level) {
    eng::sdk::PublisherSdk::LevelStarted(level);
}

void VelmarEventSender::SendLevelFail(int level) {
    eng::sdk::PublisherSdk::LevelFailed(level);
}

void VelmarEventSender::SendLevelComplete(int level, int /*score*/, bool /*isFirstClearAllStage*/) {
    eng::sdk::PublisherSdk::LevelCompleted(level);
}

void VelmarEventSender::SendErrorEvent(ErrorSeverity errorSeverity, const std::string& message) {
    eng::sdk::AnalyticsService::NewErrorEvent(ConvertErrorSeverity(errorSeverity), message);
}

// Converts by name, so the two enums need not share numbering. A value outside the list, such as
// 9, matches no case and falls through to the last return.
eng::sdk::AnalyticsService::Severity VelmarEventSender::ConvertErrorSeverity(ErrorSeverity errorSeverity) {
    using Severity = eng::sdk::AnalyticsService::Severity;
    switch (errorSeverity) {
        case ErrorSeverity::Debug:
            return Severity::Debug;
        case ErrorSeverity::Info:
            return Severity::Info;
        case ErrorSeverity::Warning:
            return Severity::Warning;
        case ErrorSeverity::Error:
            return Severity::Error;
        case ErrorSeverity::Critical:
            return Severity::Critical;
        // Listed instead of a default, so compilers that warn about unhandled enumerators can
        // point out a newly added severity.
        case ErrorSeverity::Undefined:
            break;
    }
    return Severity::Undefined;
}

}  // namespace Analytics
