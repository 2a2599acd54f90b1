#pragma once
// eng::StopSignals: ending the program from outside without losing anything. Once installed, SIGTERM,
// SIGINT and SIGHUP let the frame in progress finish; the frame loop then stops, the program closes
// as it does at a normal end (logs flushed, the save whole) and Finish says on standard error which
// signal ended it and ends the process by that signal, the status a shell or service manager expects.
// A closed standard output (SIGPIPE, e.g. `--summary | head -1`) ends the run the same way, quietly and
// with the exit status the run had.
namespace eng {

class StopSignals {
public:
    StopSignals() = delete;

    // Installs the handlers (call after the window and audio are up: their libraries install their own).
    static void Install();
    // The signal that asked the program to stop, or 0.
    static int Received();
    // Marks `signal` as received, as its handler does (tests).
    static void Raise(int signal);
    // To be returned from main: `exitCode` when no stop signal came or it was SIGPIPE; otherwise writes
    // "monster-rush: stopped by SIGTERM" (or the signal's name) to standard error and ends the process
    // by the same signal, with its default action.
    static int Finish(int exitCode);
    // Forgets a received signal (tests).
    static void Reset();
};

}  // namespace eng
