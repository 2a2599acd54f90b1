#pragma once
// Analytics::ErrorSeverity: how serious an error event sent through EventSender is.
namespace Analytics {

// Severity of an error event; values outside the list reach the analytics service as undefined.
enum class ErrorSeverity : int {
    Undefined = 0,
    Debug = 1,
    Info = 2,
    Warning = 3,
    Error = 4,
    Critical = 5,
};

}  // namespace Analytics
