#include "engine/sdk/SdkEventLog.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace eng::sdk {

SdkEventLog::SdkEventLog(std::string path) : m_Path(std::move(path)) {}

SdkEventLog::~SdkEventLog() {
    if (m_Fd >= 0) ::close(m_Fd);
}

bool SdkEventLog::Open() {
    constexpr int flags = O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(m_Path.c_str(), flags, 0644);
    if (fd < 0 && errno == ELOOP) {
        // A link would send the lines wherever it points: drop the link, start a log of our own.
        Log::Warning("SDK event log '{}' is a symbolic link; links are refused, a fresh log is started",
                     m_Path);
        if (::unlink(m_Path.c_str()) == 0) fd = ::open(m_Path.c_str(), flags | O_EXCL, 0644);
    }
    if (fd < 0) {
        Log::Warning("SDK event log '{}' cannot be opened: {}", m_Path, std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Log::Warning("SDK event log '{}' is not a plain file; the events are kept in memory only", m_Path);
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, O_APPEND);  // plain files never block; later writes may wait for the disk
    m_Fd = fd;
    // A run that stopped on a full disk may have left part of a line: end it before appending (the file
    // is open for reading too, to look at its last byte).
    char last = '\n';
    if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n' && !WriteWhole("\n")) {
        Log::Warning("SDK event log '{}' cannot be written: {}", m_Path, std::strerror(errno));
        ::close(m_Fd);
        m_Fd = -1;
        return false;
    }
    return true;
}

bool SdkEventLog::WriteWhole(const std::string& text) {
    struct stat st {};
    const off_t before = ::fstat(m_Fd, &st) == 0 ? st.st_size : -1;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(m_Fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            // Part of the line may be in the file: cut it off so the log holds whole lines only.
            if (done > 0 && before >= 0) (void)!::ftruncate(m_Fd, before);
            errno = err;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void SdkEventLog::Append(double time, int64_t frame, std::string_view sdk, std::string_view event,
                         const nlohmann::ordered_json& fields) {
    nlohmann::ordered_json line;
    line["t"] = std::round(time * 1000.0) / 1000.0;  // milliseconds are plenty for reading a run
    line["frame"] = frame;
    line["sdk"] = sdk;
    line["event"] = event;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it)
            line[it.key()] = it.value();
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    m_Lines.push_back(text);

    if (m_Fd < 0 && !m_OpenFailed) m_OpenFailed = !Open();
    if (m_Fd < 0) return;
    text += '\n';
    if (!WriteWhole(text)) {
        Log::Warning("SDK event log '{}' cannot be written: {}", m_Path, std::strerror(errno));
        ::close(m_Fd);
        m_Fd = -1;
        m_OpenFailed = true;
    }
}

}  // namespace eng::sdk
