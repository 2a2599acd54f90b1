/*
 * Handles a failed MR_RULE check: prints and aborts, or logs and returns false.
 */
#include "engine/core/Rule.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>

namespace eng {

bool BreakRule(bool* reported, const char* message, const char* file, int line) {
    if constexpr (kRulesAbort) {
        std::fprintf(stderr, "%s:%d: rule broken: %s\n", file, line, message);
        // Flushed first because abort() is not required to write out buffered stream output.
        std::fflush(stderr);
        std::abort();
    } else {
        if (!*reported) {
            *reported = true;
            Log::Error("{}:{}: rule broken: {} (reported once)", file, line, message);
        }
        return false;
    }
}

}  // namespace eng
