/*
 * Records the first stop signal in a flag that the program polls through Received, then lets
 * Finish end the process by that signal once the normal shutdown is done. On Windows and the web
 * no handlers are installed, and Finish just returns the exit code.
 */
#include "engine/platform/StopSignals.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace eng {
namespace {

// A signal handler may interrupt any code, so it does no more than touch a flag of this type.
volatile std::sig_atomic_t s_Received = 0;

extern "C" void OnStopSignal(int signal) {
    // The first signal decides; a second one while the frame finishes changes nothing.
    if (s_Received == 0) s_Received = signal;
}

const char* SignalName(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
#ifdef SIGHUP
        case SIGHUP:
            return "SIGHUP";
#endif
        default:
            return "a signal";
    }
}

}  // namespace

void StopSignals::Install() {
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Blocking system calls that a signal interrupts are resumed where possible instead of failing
    // with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE})
        ::sigaction(signal, &action, nullptr);
#endif
}

int StopSignals::Received() {
    return s_Received;
}

void StopSignals::Raise(int signal) {
    OnStopSignal(signal);
}

void StopSignals::Reset() {
    s_Received = 0;
}

int StopSignals::Finish(int exitCode) {
    const int signal = s_Received;
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
    if (signal == 0 || signal == SIGPIPE) return exitCode;
    std::fprintf(stderr, "monster-rush: stopped by %s\n", SignalName(signal));
    std::fflush(stderr);
    std::fflush(stdout);
    // Without the default action back in place, raise would merely run OnStopSignal again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return 128 + signal;  // not reached while the default action ends the process
#else
    (void)signal;
    return exitCode;
#endif
}

}  // namespace eng
