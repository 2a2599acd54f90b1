#pragma once
// The event log of the outside-SDK stand-ins: every initialisation, readiness report, level event,
// error event and app activation is appended as one JSON object per line to "events.jsonl" in the
// persistent data folder, e.g.
//   {"t":12.34,"frame":201,"sdk":"publisher","event":"level_started","level":3}
// "t" is the real time since start in seconds (simulated in fixed-frame-time runs), "frame" the frame
// count; the other fields are listed in README.md. No keys, ids or personal data are written.
//
// The file is opened without following links: a symbolic link in its place is refused with a warning
// and removed, and a fresh log starts; anything else that is not a plain file leaves the log in memory
// only. Each line goes out in one write, whole or not at all (a short write on a full disk is cut off
// again), and a log whose last line was torn by an earlier run gets its line break before the next line.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace eng::sdk {

class SdkEventLog {
public:
    // The file name inside the persistent data folder.
    static constexpr const char* FILE_NAME = "events.jsonl";

    // A log appending to `path` (opened at the first event).
    explicit SdkEventLog(std::string path);
    ~SdkEventLog();
    SdkEventLog(const SdkEventLog&) = delete;
    SdkEventLog& operator=(const SdkEventLog&) = delete;

    // Appends one line: time, frame, sdk, event, then `fields` (an object; its keys in their order).
    // The line is flushed at once, so a crash keeps everything written before it.
    void Append(double time, int64_t frame, std::string_view sdk, std::string_view event,
                const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());

    // Every line written by this log, without line breaks (tests and tools read them here).
    const std::vector<std::string>& lines() const { return m_Lines; }
    // The file the lines go to.
    const std::string& path() const { return m_Path; }

private:
    // Opens the file for appending and mends a torn last line; false (warned once) when it cannot.
    bool Open();
    // Writes all of `text` at the end of the file, or nothing; false when the write failed.
    bool WriteWhole(const std::string& text);

    std::string m_Path;
    int m_Fd = -1;
    bool m_OpenFailed = false;  // reported once; the lines are still kept in memory
    std::vector<std::string> m_Lines;
};

}  // namespace eng::sdk
