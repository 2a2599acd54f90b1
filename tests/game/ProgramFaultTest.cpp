// The program as a user starts it, under faults from outside: a second copy on the same data folder,
// signals in the middle of a play, a closed standard output, damaged resource stores. Each run must end
// by itself with the right status and say why; none may hang.
#include "tests/EngineFixture.h"
#include "tests/TextFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using test::ReadText;
using testing::HasSubstr;

namespace {

// One run of the program, its output in files.
class ProgramRun {
public:
    // Starts the program with `args`; standard output goes to a file unless `out` is a descriptor.
    ProgramRun(const std::vector<std::string>& args, const std::string& dir, int out = -1)
        : m_Err(dir + "/stderr.txt") {
        const std::string outPath = dir + "/stdout.txt";
        m_Pid = ::fork();
        if (m_Pid == 0) {
            int o = out >= 0 ? out : ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = ::open(m_Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(o, 1);
            ::dup2(e, 2);
            std::vector<char*> argv{const_cast<char*>(MR_PROGRAM)};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(MR_PROGRAM, argv.data());
            ::_exit(127);
        }
    }
    // A run the test no longer waits for (a failed assertion) is killed, never left behind.
    ~ProgramRun() {
        if (m_Pid <= 0 || m_Waited) return;
        ::kill(m_Pid, SIGKILL);
        ::waitpid(m_Pid, nullptr, 0);
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;
    // Waits for the end (a run still going after `limit` is killed and reported as hung).
    int Wait(std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (::waitpid(m_Pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(m_Pid, SIGKILL);
                ::waitpid(m_Pid, &status, 0);
                hung = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_Waited = true;
        return status;
    }
    void Signal(int signal) { ::kill(m_Pid, signal); }
    std::string Errors() const { return ReadText(m_Err); }
    bool hung = false;

private:
    pid_t m_Pid = -1;
    bool m_Waited = false;
    std::string m_Err;
};

// Waits until `path` exists (the run has started and written its first event, or finished a play), at
// most two minutes: a sanitizer build on a loaded machine plays a stage several times slower.
bool WaitFor(const std::string& path) {
    for (int i = 0; i < 6000 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return fs::exists(path);
}

std::vector<std::string> Play(const std::string& dataDir, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--headless", "--fixed-dt", "--seed", "1",
                                  "--autoplay", "--data-dir", dataDir};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(ProgramFaultTest, ASecondCopyOnTheSameDataFolderSaysSoAndExits1) {
    const std::string dir = test::TempDir();
    const std::string data = dir + "/data";
    fs::create_directories(dir + "/first");
    fs::create_directories(dir + "/second");
    ProgramRun first(Play(data, {"--frames", "1000000"}), dir + "/first");
    ASSERT_TRUE(WaitFor(data + "/events.jsonl")) << first.Errors();

    ProgramRun second(Play(data, {"--frames", "50"}), dir + "/second");
    const int status = second.Wait();
    EXPECT_FALSE(second.hung);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_THAT(second.Errors(),
                HasSubstr("another copy of the game is running on the data folder '" + data + "'"));

    first.Signal(SIGTERM);
    first.Wait();
    ProgramRun third(Play(data, {"--frames", "50"}), dir + "/second");
    const int after = third.Wait();
    EXPECT_TRUE(WIFEXITED(after) && WEXITSTATUS(after) == 0)
        << "the folder is free again: " << third.Errors();
}

// A stop signal mid-play: the frame finishes, the run says why and ends by that signal, the save whole.
TEST(ProgramFaultTest, AStopSignalMidPlayEndsTheRunCleanlyWithTheSignalsStatus) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string dir = test::TempDir("-" + std::to_string(signal));
        const std::string data = dir + "/data";
        ProgramRun run(Play(data, {"--frames", "1000000"}), dir);
        ASSERT_TRUE(WaitFor(data + "/savedata.json")) << "a play was finished and saved: " << run.Errors();
        run.Signal(signal);
        const int status = run.Wait();
        EXPECT_FALSE(run.hung);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        const std::string name = signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "SIGHUP";
        EXPECT_THAT(run.Errors(), HasSubstr("monster-rush: stopped by " + name));
        EXPECT_TRUE(nlohmann::json::accept(ReadText(data + "/savedata.json"))) << "the save is whole";
        std::istringstream events(ReadText(data + "/events.jsonl"));
        for (std::string line; std::getline(events, line);)
            EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    }
}

TEST(ProgramFaultTest, AClosedStandardOutputEndsTheRunQuietly) {
    const std::string dir = test::TempDir();
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ::close(pipeEnds[0]);  // nobody reads: the first summary line meets a closed pipe
    ProgramRun run(Play(dir + "/data", {"--summary", "--plays", "3"}), dir, pipeEnds[1]);
    ::close(pipeEnds[1]);
    const int status = run.Wait();
    EXPECT_FALSE(run.hung);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << ": " << run.Errors();
    EXPECT_THAT(run.Errors(), testing::Not(HasSubstr("stopped by")));
}

// Damaged copies of the whole store: every one ends the play by itself with exit 1 and the reason.
class DamagedStoreTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Store = testing::TempDir() + "/mr-whole-store";
        fs::remove_all(s_Store);
        ProgramRun exporter({"--export-store", s_Store}, testing::TempDir());
        const int status = exporter.Wait();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << exporter.Errors();
    }
    // A copy of the whole store with `damage` done to it.
    std::string DamagedCopy(const std::function<void(const std::string&)>& damage) {
        const std::string copy = test::TempDir("-store");
        fs::copy(s_Store, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        damage(copy);
        return copy;
    }
    static nlohmann::json ReadJson(const std::string& path) { return nlohmann::json::parse(ReadText(path)); }
    static void WriteJson(const std::string& path, const nlohmann::json& j) {
        std::ofstream(path) << j.dump();
    }
    static inline std::string s_Store;
};

TEST_F(DamagedStoreTest, EveryDamagedStoreEndsThePlayWithExit1AndTheReason) {
    const std::string stages = "/DataTable/StageDataTable.json";
    const std::string settings = "/DataTable/StageSettingsDataTable.json";
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
        std::vector<std::string> more;
        const char* message;
    } cases[] = {
        {"a settings table cut short",
         [&](const std::string& s) { std::ofstream(s + settings) << R"({"Elements": [)"; },
         {},
         "Data table \"DataTable/StageSettingsDataTable\" (DataTable/StageSettingsDataTable.json) is not a "
         "valid table"},
        {"a stage id of the largest int",
         [&](const std::string& s) {
             auto j = ReadJson(s + stages);
             j["Elements"][5]["StageId"] = 2147483647;
             WriteJson(s + stages, j);
         },
         {},
         "/Elements/5/StageId: 2147483647 is above the limit of 999"},
        {"a stage with no rows (a gap in the ids)",
         [&](const std::string& s) {
             auto j = ReadJson(s + stages);
             for (auto& row : j["Elements"])
                 if (row["StageId"] == 2) row["StageId"] = 1000 - 1;
             WriteJson(s + stages, j);
         },
         {"--stage", "2"},
         "Stage 2 has no rows in the stage table"},
        {"a stage without a settings row",
         [&](const std::string& s) {
             auto j = ReadJson(s + settings);
             nlohmann::json kept = nlohmann::json::array();
             for (auto& row : j["Elements"])
                 if (row["StageId"] != 1) kept.push_back(row);
             j["Elements"] = kept;
             WriteJson(s + settings, j);
         },
         {"--stage", "1"},
         "Stage 1 has no settings row"},
        {"a table of more rows than the limit",
         [&](const std::string& s) {
             auto j = ReadJson(s + stages);
             while (j["Elements"].size() <= 20000)
                 j["Elements"].push_back(j["Elements"][0]);
             WriteJson(s + stages, j);
         },
         {},
         "items are more than the limit of 20000"},
        {"no generated textures, sounds and fonts",
         [&](const std::string& s) {
             fs::remove_all(s + "/Sounds");
             fs::remove_all(s + "/Fonts");
         },
         {},
         "lacks the generated Sounds and Fonts (made by the build); make a whole store with 'monster-rush "
         "--export-store DIR'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string store = DamagedCopy(c.damage);
        const std::string dir = test::TempDir("-run");
        std::vector<std::string> more = c.more;
        more.insert(more.end(), {"--assets", store});
        ProgramRun run(Play(dir + "/data", more), dir);
        const int status = run.Wait();
        EXPECT_FALSE(run.hung) << "the run never ended: " << run.Errors().substr(0, 3000);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
        EXPECT_THAT(run.Errors(), HasSubstr(c.message)) << run.Errors().substr(0, 3000);
    }
}

}  // namespace
