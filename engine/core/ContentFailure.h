#pragma once
// eng::ContentFailure: a fault in the game's content that stops the game from going on (a table that
// cannot be read, a stage without rows or settings, a size beyond its limit). Reporting one logs it as
// an error naming the file and the field, and tells the program, which ends a headless run with exit
// status 1 and shows a plain error message in a window, instead of waiting forever for content that
// never comes. Only the first failure is passed on; later ones are logged.
#include <functional>
#include <string>

namespace eng {

class ContentFailure {
public:
    ContentFailure() = delete;

    // Logs `message` as an error and passes the first one of the run to the handler.
    static void Report(const std::string& message);
    // Whether a failure has been reported since the start (or the last Reset).
    static bool Reported();
    // The first failure's message (empty when none).
    static const std::string& Message();
    // What the program does with the first failure (null: nothing beyond the log).
    static void SetHandler(std::function<void(const std::string& message)> handler);
    // Forgets the failure and the handler (tests).
    static void Reset();
};

}  // namespace eng
