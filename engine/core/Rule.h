#pragma once
// MR_RULE(condition, "message"): a rule of use that is checked where it applies, instead of a comment
// nobody reads. It is an expression: true while the rule holds.
//
//   if (!MR_RULE(count <= kMax, "more than kMax lanes")) count = kMax;  // the safe way round
//
// A broken rule in a debug or sanitizer build prints the message and where, then aborts, so the fault
// is caught at the call that made it. In a release build it writes one error line per place (the first
// time only, a frame loop would flood the log) and the caller goes on with its fallback.
namespace eng {

// True where a broken rule aborts (debug and sanitizer builds), false where it is logged (release).
#if !defined(NDEBUG) || defined(MR_SANITIZE_BUILD)
inline constexpr bool kRulesAbort = true;
#else
inline constexpr bool kRulesAbort = false;
#endif

// Reports a broken rule and returns false: aborts when kRulesAbort; otherwise logs an error unless
// `*reported` is already set, and sets it. Called by MR_RULE with one flag per place.
bool BreakRule(bool* reported, const char* message, const char* file, int line);

}  // namespace eng

// The message must be a string literal. Each use has its own "already reported" flag.
#define MR_RULE(cond, message)                                                                   \
    (static_cast<bool>(cond) || ::eng::BreakRule([]() -> bool* {                                  \
         static bool mr_rule_reported_ = false;                                                  \
         return &mr_rule_reported_;                                                              \
     }(), message, __FILE__, __LINE__))
