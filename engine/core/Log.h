#pragma once
// The engine's log: information, warning and error lines, UTF-8 throughout. Everything the game reports
// goes through here; tests install a Log::Capture to read what was written.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Write(LogLevel level, std::string_view text);

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    template <class... A>
    static void Info(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Warning(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Error(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
    }

    // Lowest level written to the console (captures see everything). Default: Info.
    static void SetConsoleLevel(LogLevel level);
    // Number of error lines written since the program started (for the program's exit status).
    static int ErrorCount();

    struct Entry {
        LogLevel level;
        std::string text;
    };

    // Records every line written while it lives; captures nest (the innermost and all outer ones see it).
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        const std::vector<Entry>& Entries() const { return m_Entries; }
        int Count(LogLevel level) const;
        // True when some line of this level contains the text.
        bool Contains(LogLevel level, std::string_view text) const;
        std::string Dump() const;  // all lines, for assertion messages
        void Clear() { m_Entries.clear(); }

    private:
        friend class Log;
        std::vector<Entry> m_Entries;
        bool m_Quiet = true;
    };
};

}  // namespace eng
