/*
 * Builds one JSON line per event, keeps it in memory and appends it to a file opened on first use.
 * Once opening or writing fails, the file is given up for good and only the memory copy grows.
 */
#include "engine/sdk/SdkEventLog.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace eng::sdk {

SdkEventLog::SdkEventLog(std::string path) : m_Path(std::move(path)) {}

SdkEventLog::~SdkEventLog() {
    if (m_File) std::fclose(m_File);
}

void SdkEventLog::Append(double time, int64_t frame, std::string_view sdk, std::string_view event,
                         const nlohmann::ordered_json& fields) {
    nlohmann::ordered_json line;
    // For example, 12.3456 becomes 12346 after rounding and is written as 12.346.
    line["t"] = std::round(time * 1000.0) / 1000.0;  // milliseconds are plenty for reading a run
    line["frame"] = frame;
    line["sdk"] = sdk;
    line["event"] = event;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it)
            line[it.key()] = it.value();
    // Invalid UTF-8 in a message is replaced, where the default handler would throw. Line breaks
    // inside strings are escaped, so an event stays on one line.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    m_Lines.push_back(text);

    if (!m_File && !m_OpenFailed) {
        m_File = std::fopen(m_Path.c_str(), "a");
        if (!m_File) {
            m_OpenFailed = true;
            Log::Warning("SDK event log '{}' cannot be opened: {}", m_Path, std::strerror(errno));
        }
    }
    if (!m_File) return;
    text += '\n';
    if (std::fputs(text.c_str(), m_File) < 0 || std::fflush(m_File) != 0) {
        Log::Warning("SDK event log '{}' cannot be written: {}", m_Path, std::strerror(errno));
        std::fclose(m_File);
        m_File = nullptr;
        // Stops the next event from reopening the file and repeating the warning.
        m_OpenFailed = true;
    }
}

}  // namespace eng::sdk
