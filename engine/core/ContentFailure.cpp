/*
 * Keeps one process-wide record of the first content failure, which Report fills and the other
 * methods read or reset.
 */
#include "engine/core/ContentFailure.h"

#include "engine/core/Log.h"

namespace eng {
namespace {

struct State {
    bool reported = false;
    std::string message;
    std::function<void(const std::string&)> handler;
};

State& Current() {
    static State state;
    return state;
}

}  // namespace

void ContentFailure::Report(const std::string& message) {
    Log::Error(message);
    State& s = Current();
    if (s.reported) return;
    // Set before the handler runs, so a handler that itself calls Report only logs and does not
    // recurse.
    s.reported = true;
    s.message = message;
    if (s.handler) s.handler(message);
}

bool ContentFailure::Reported() {
    return Current().reported;
}

const std::string& ContentFailure::Message() {
    return Current().message;
}

// Installing a handler after a failure does not replay that failure to it.
void ContentFailure::SetHandler(std::function<void(const std::string&)> handler) {
    Current().handler = std::move(handler);
}

void ContentFailure::Reset() {
    Current() = State{};
}

}  // namespace eng
