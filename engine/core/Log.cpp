/*
 * Sends each log line to the live captures and then, if nothing holds it back, to a coloured
 * stderr logger. Captures register their own address when constructed and remove it when
 * destroyed, so Write can append to their entries directly. The capture list, console level and
 * error count are shared by the whole program and have no locking here.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace eng {
namespace {

std::vector<Log::Capture*>& Captures() {
    static std::vector<Log::Capture*> captures;
    return captures;
}

LogLevel g_ConsoleLevel = LogLevel::Info;
int g_ErrorCount = 0;

// Built on the first line that reaches the console. spdlog refuses a second logger of the same
// name, so the static keeps creation to one time.
spdlog::logger& Console() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_mt("monster-rush");
        l->set_pattern("[%l] %v");
        // Lets every level through spdlog, which leaves g_ConsoleLevel as the one filter.
        l->set_level(spdlog::level::trace);
        return l;
    }();
    return *logger;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    // Counted before any filtering, so errors hidden from the console still count.
    if (level == LogLevel::Error) ++g_ErrorCount;
    bool quiet = false;
    for (Capture* c : Captures()) {
        c->m_Entries.push_back({level, std::string(text)});
        // One quiet capture is enough to silence the console, but the loop goes on so that the
        // others get the line too.
        quiet = quiet || c->m_Quiet;
    }
    if (quiet || level < g_ConsoleLevel) return;
    switch (level) {
        case LogLevel::Info:
            // The text is passed as an argument, not as the format, so braces in it are printed as
            // they stand.
            Console().info("{}", text);
            break;
        case LogLevel::Warning:
            Console().warn("{}", text);
            break;
        case LogLevel::Error:
            Console().error("{}", text);
            break;
    }
}

void Log::SetConsoleLevel(LogLevel level) {
    g_ConsoleLevel = level;
}
int Log::ErrorCount() {
    return g_ErrorCount;
}

Log::Capture::Capture() {
    Captures().push_back(this);
}
Log::Capture::~Capture() {
    auto& v = Captures();
    // Removes by address, so captures may end in any order.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

int Log::Capture::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(m_Entries.begin(), m_Entries.end(), [&](const Entry& e) { return e.level == level; }));
}

bool Log::Capture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(m_Entries.begin(), m_Entries.end(), [&](const Entry& e) {
        return e.level == level && e.text.find(text) != std::string::npos;
    });
}

std::string Log::Capture::Dump() const {
    std::string out;
    for (const Entry& e : m_Entries) {
        out += e.level == LogLevel::Error     ? "[error] "
               : e.level == LogLevel::Warning ? "[warning] "
                                              : "[info] ";
        out += e.text;
        out += '\n';
    }
    return out;
}

}  // namespace eng
