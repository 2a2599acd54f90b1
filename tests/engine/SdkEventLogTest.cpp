// The SDK event log's file: never written through a link or into something that is not a plain file,
// whole lines only, and a line torn by an earlier run mended before the next one.
#include "engine/core/Log.h"
#include "engine/sdk/SdkEventLog.h"
#include "tests/EngineFixture.h"
#include "tests/TextFiles.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using eng::sdk::SdkEventLog;
using test::ReadText;
using test::WriteText;

namespace {

// Every line of the file, each checked to be a whole JSON object.
std::vector<std::string> WholeLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline also returns a last piece that has no newline, so a torn end of the file is checked
    // too. The expectation is not fatal, so several bad lines are reported in one run.
    for (std::string line; std::getline(in, line);) {
        EXPECT_TRUE(nlohmann::json::accept(line)) << "a torn line: " << line;
        lines.push_back(line);
    }
    return lines;
}

class SdkEventLogTest : public testing::Test {
protected:
    std::string dir = test::TempDir();
    // Built from dir, which must therefore be declared before it. Nothing is created at this path,
    // so each test puts there what it needs.
    std::string path = dir + "/events.jsonl";
};

TEST_F(SdkEventLogTest, ALinkInPlaceOfTheLogIsRefusedAndAFreshLogStarts) {
    const std::string victim = dir + "/elsewhere.txt";
    WriteText(victim, "not the game's\n");
    fs::create_symlink(victim, path);
    eng::Log::Capture cap;
    {
        // The log lives in its own block, so it is closed before the file is read back.
        SdkEventLog log(path);
        log.Append(1.0, 1, "publisher", "init");
        log.Append(2.0, 2, "publisher", "ready");
    }
    EXPECT_EQ(ReadText(victim), "not the game's\n") << "nothing is written through the link";
    // symlink_status looks at the entry itself, where status would follow the link. A plain file
    // must have taken the link's place.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(path)));
    EXPECT_EQ(WholeLines(ReadText(path)).size(), 2u);
    EXPECT_EQ(cap.Count(eng::LogLevel::Warning), 1) << cap.Dump();
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, "is a symbolic link; links are refused")) << cap.Dump();
}

TEST_F(SdkEventLogTest, SomethingThatIsNotAPlainFileKeepsTheLinesInMemoryWithoutBlocking) {
    struct Case {
        const char* name;
        void (*make)(const std::string&);
    } cases[] = {
        {"a FIFO nobody reads (opening it to write would wait forever)",
         [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"a folder", [](const std::string& p) { fs::create_directories(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away what the case before left at the path; a folder could not be made where the
        // FIFO still stands.
        fs::remove_all(path);
        c.make(path);
        eng::Log::Capture cap;
        // Opening a FIFO for writing blocks until there is a reader, so a log that simply opened
        // it would hang the test here.
        SdkEventLog log(path);
        log.Append(1.0, 1, "publisher", "init");
        log.Append(2.0, 2, "publisher", "ready");
        EXPECT_EQ(log.lines().size(), 2u);
        EXPECT_EQ(cap.Count(eng::LogLevel::Warning), 1) << "one warning, not one per line: " << cap.Dump();
    }
}

TEST_F(SdkEventLogTest, ALineTornByAnEarlierRunIsEndedBeforeTheNextLine) {
    const std::string whole = R"({"t":0.0,"frame":1,"sdk":"publisher","event":"init"})";
    // The second line stops inside a string and has no newline, as when a run ends in the middle
    // of a write.
    WriteText(path, whole + "\n" + R"({"t":0.5,"frame":3,"sdk":"pub)");
    {
        SdkEventLog log(path);
        log.Append(1.0, 1, "publisher", "init");
    }
    const std::string text = ReadText(path);
    ASSERT_EQ(text.back(), '\n');
    // Split by hand, because WholeLines would report the torn line that is meant to stay.
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Fatal, since the checks below index the three lines: the whole one, the torn one and the new
    // one.
    ASSERT_EQ(lines.size(), 3u) << text;
    EXPECT_EQ(lines[0], whole);
    EXPECT_EQ(lines[1], R"({"t":0.5,"frame":3,"sdk":"pub)") << "the torn line stays, on its own";
    EXPECT_TRUE(nlohmann::json::accept(lines[2])) << "the new line is not glued to it: " << lines[2];
}

// A file size limit stops a write part way, as a full disk does: the log keeps whole lines only.
TEST_F(SdkEventLogTest, AWriteStoppedPartWayLeavesNoPartOfTheLine) {
    const std::string first = R"({"t":0.0,"frame":1,"sdk":"publisher","event":"init"})";
    WriteText(path, first + "\n");
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the log can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Copies the old limits and lowers just the soft one; lowering the hard limit could not be
    // undone without privileges.
    rlimit small = old;
    // The 1 is the newline after the first line, so the next write starts to fit and then stops,
    // and the log has to take those bytes back out.
    small.rlim_cur = first.size() + 1 + 20;  // room for 20 more bytes: part of the next line
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    eng::Log::Capture cap;
    {
        SdkEventLog log(path);
        log.Append(1.0, 2, "publisher", "level_started", {{"level", 3}});
        log.Append(2.0, 3, "publisher", "level_completed", {{"level", 3}});
        EXPECT_EQ(log.lines().size(), 2u) << "the lines are still kept in memory";
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    // The handler returns after the limit is lifted, so no write in between can meet the limit
    // with the signal active.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(ReadText(path), first + "\n") << "no part of a line that did not fit";
    // Two lines failed to reach the file, but the trouble is reported once.
    EXPECT_EQ(cap.Count(eng::LogLevel::Warning), 1) << cap.Dump();
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Warning, "File too large")) << cap.Dump();
}

}  // namespace
