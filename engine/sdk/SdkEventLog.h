#pragma once
// The event log of the outside-SDK stand-ins: every initialisation, readiness report, level event,
// error event and app activation is appended as one JSON object per line to "events.jsonl" in the
// persistent data folder, e.g.
//   {"t":12.34,"frame":201,"sdk":"publisher","event":"level_started","level":3}
// "t" is the real time since start in seconds (simulated in fixed-frame-time runs), "frame" the frame
// count; the other fields are listed in README.md. No keys, ids or personal data are written.
#include <nlohmann/json.hpp>

#include <cstdio>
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
    std::string m_Path;
    std::FILE* m_File = nullptr;
    bool m_OpenFailed = false;  // reported once; the lines are still kept in memory
    std::vector<std::string> m_Lines;
};

}  // namespace eng::sdk
