// Replays: a recorded run written to JSON and read back is the same run, a file that is not a replay of
// this game is refused with a reason, and a whole recorded play (frame times that vary, the built-in
// player's drags and taps, a save carried over from an earlier play) plays back to the same result.
#include "engine/app/Engine.h"
#include "engine/platform/FrameLoop.h"
#include "src/boot/Autoplay.h"
#include "src/boot/PlaySession.h"
#include "src/boot/Replay.h"
#include "src/boot/ReplayPlayer.h"
#include "src/boot/ReplayRecorder.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Kind = eng::Input::State::Kind;

// One replay that sets both optional fields and uses all four pointer kinds, shared by the round
// trip, the refusal cases and the file test. Changing a value here can break the refusal cases,
// which search its JSON for fixed pieces of text.
Replay SampleReplay() {
    Replay r;
    r.seed = 0xFEDCBA9876543210ull;  // beyond a double's exact integers
    r.scene = "Boot";
    r.stage = 4;
    // The save is JSON text inside a JSON string, so it is escaped a second time. It holds a real
    // newline, a backslash before a quote, and a backslash followed by u00e9, which must come back
    // as those six characters and not as one letter.
    r.save = "{\"stage\": 3,\n \"name\": \"quote \\\" and \\u00e9\"}";
    // The second screen takes over at frame 2 and has no safe area, so a rect that was set and one
    // that was not are both covered.
    r.screens = {{0, 540, 960, 0.0f, eng::DeviceOrientation::Portrait, eng::Rect(0, 30, 540, 900), true},
                 {2, 960, 540, 326.5f, eng::DeviceOrientation::LandscapeLeft, eng::Rect(), false}};
    // Values such as 1/3 have no short decimal form. They come back equal only if the text carries
    // enough digits for a float, nine significant ones at most.
    r.events = {{Kind::Down, {123.456f, 0.1f}, true}, {Kind::Move, {1.0f / 3.0f, 700.25f}, true},
                {Kind::Up, {1.0f / 3.0f, 700.25f}, true}, {Kind::Cancel, {0, 0}, false}};
    // Each frame names its events by first index and count: frame 0 takes event 0, frame 1 takes
    // events 1 and 2, frame 2 takes none, and frame 3 takes event 3. The empty frame still points
    // at 3, where the next one begins.
    r.frames = {{1.0f / 60.0f, 0, 1}, {0.0123456789f, 1, 2}, {1e-6f, 3, 0}, {0.05f, 3, 1}};
    return r;
}

TEST(ReplayFile, RoundTripKeepsEveryValueExactly) {
    const Replay in = SampleReplay();
    Replay out;
    std::string error;
    ASSERT_TRUE(Replay::FromJson(in.ToJson(), out, error)) << error;
    EXPECT_EQ(out.seed, in.seed);
    EXPECT_EQ(out.scene, in.scene);
    EXPECT_EQ(out.stage, in.stage);
    EXPECT_EQ(out.save, in.save);
    // Sizes are asserted, not just expected, because the loop indexes the read list by the length
    // of the written one.
    ASSERT_EQ(out.screens.size(), in.screens.size());
    for (size_t i = 0; i < in.screens.size(); ++i) {
        EXPECT_EQ(out.screens[i].frame, in.screens[i].frame);
        EXPECT_EQ(out.screens[i].width, in.screens[i].width);
        EXPECT_EQ(out.screens[i].height, in.screens[i].height);
        EXPECT_EQ(out.screens[i].dpi, in.screens[i].dpi);
        EXPECT_EQ(out.screens[i].orientation, in.screens[i].orientation);
        EXPECT_EQ(out.screens[i].safeArea, in.screens[i].safeArea);
        EXPECT_EQ(out.screens[i].safeAreaSet, in.screens[i].safeAreaSet);
    }
    ASSERT_EQ(out.frames.size(), in.frames.size());
    for (size_t i = 0; i < in.frames.size(); ++i) {
        EXPECT_EQ(out.frames[i].dt, in.frames[i].dt) << "frame " << i;  // bit for bit, not nearly
        EXPECT_EQ(out.frames[i].firstEvent, in.frames[i].firstEvent);
        EXPECT_EQ(out.frames[i].eventCount, in.frames[i].eventCount);
    }
    ASSERT_EQ(out.events.size(), in.events.size());
    for (size_t i = 0; i < in.events.size(); ++i) {
        EXPECT_EQ(out.events[i].kind, in.events[i].kind);
        EXPECT_EQ(out.events[i].position, in.events[i].position);
        EXPECT_EQ(out.events[i].touch, in.events[i].touch);
    }
}

TEST(ReplayFile, NoStageAndNoSaveStayAbsent) {
    Replay in;
    // Only the seed is set. A reader that turned a missing stage into 0, or a missing save into an
    // empty text, would fail here.
    in.seed = 1;
    Replay out;
    std::string error;
    ASSERT_TRUE(Replay::FromJson(in.ToJson(), out, error)) << error;
    EXPECT_FALSE(out.stage.has_value());
    EXPECT_FALSE(out.save.has_value());
    EXPECT_TRUE(out.frames.empty());
}

TEST(ReplayFile, RefusesWhatIsNotAReplayOfThisGame) {
    const std::string good = SampleReplay().ToJson();
    // Swaps the first occurrence of a piece of the good text. The piece must match the compact
    // form exactly, without a space after the colon, and a change of that form is reported here by
    // the text that was not found.
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // Each edit leaves valid JSON with one thing wrong. For the seed, the key is followed by the
    // text "1" and the old number moves to a new key x. For the frames, renaming the key leaves
    // the replay without its list.
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"not JSON", "{\"format\": ", "not JSON"},
        {"an array", "[1, 2]", "not JSON"},
        {"another format", edited("monster-rush-replay", "other-game-replay"), "not a replay"},
        {"a later version", edited("\"version\":1", "\"version\":2"), "version 2"},
        {"an unknown pointer event", edited("\"move\"", "\"wiggle\""), "unknown pointer event \"wiggle\""},
        {"a seed that is text", edited("\"seed\":", "\"seed\":\"1\",\"x\":"), "malformed"},
        {"no frames", edited("\"frames\":", "\"frame\":"), "malformed"},
        {"a frame without its time", edited("\"frames\":[[", "\"frames\":[[\"x\","), "malformed"},
        {"an event without its kind", edited("\"down\",", ""), "malformed"},
    };
    for (const auto& c : cases) {
        Replay out;
        // 77 differs from the sample's seed, so a reader that filled the target before it met the
        // bad part would show.
        out.seed = 77;
        std::string error;
        EXPECT_FALSE(Replay::FromJson(c.text, out, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(out.seed, 77u) << c.name << ": a refused file leaves the target alone";
    }
}

TEST(ReplayFile, WriteThenReadAndMissingFile) {
    const std::string dir = test::TempDir();
    const Replay in = SampleReplay();
    std::string error;
    ASSERT_TRUE(in.Write(dir + "/run.json", error)) << error;
    EXPECT_FALSE(std::filesystem::exists(dir + "/run.json.part"));
    Replay out;
    ASSERT_TRUE(Replay::Read(dir + "/run.json", out, error)) << error;
    EXPECT_EQ(out.frames.size(), in.frames.size());
    EXPECT_FALSE(Replay::Read(dir + "/none.json", out, error));
    EXPECT_NE(error.find("none.json"), std::string::npos) << error;
    // Writing does not create a missing folder: it returns false.
    EXPECT_FALSE(in.Write(dir + "/no-such-folder/run.json", error));
}

// Whole plays in-process, as the program runs them.
class ReplayPlayTest : public testing::Test {
protected:
    // Ends a recorded run whose play never finishes. At a mean of about 0.022 s a frame this is
    // some eleven minutes of game time.
    static constexpr int64_t FRAME_LIMIT = 30000;

    struct Run {
        std::vector<PlaySession::PlayRecord> records;
        int64_t frames = 0;
    };

    // A frame time that wanders between about 1/100 s and 1/30 s, as a loaded machine's frames do.
    static float WanderingFrameTime(int64_t frame) {
        // The sine moves the time between 0.009 and 0.033 s, and the ramp adds up to 6/7 of 0.003,
        // so the result stays between 0.009 and 0.0356 s. The play test relies on this spread when
        // it looks for frames under 0.012 and over 0.032.
        return 0.021f + 0.012f * std::sin(static_cast<float>(frame) * 0.37f) +
               0.003f * static_cast<float>(frame % 7) / 7.0f;
    }

    // Plays `plays` plays with the built-in player on `config`, recording into `recorder` when given.
    static Run Record(eng::EngineConfig config, int plays, std::optional<int> stage, Replay* out) {
        eng::Engine engine(config);
        PlaySession::Settings settings;
        settings.stage = stage;
        settings.plays = plays;
        // The engine owns the session and the raw pointer is only borrowed, so the records go into
        // the returned Run before the engine is destroyed.
        auto* session = static_cast<PlaySession*>(engine.AddSubsystem(std::make_unique<PlaySession>(engine, settings)));
        engine.AddSubsystem(std::make_unique<Autoplay>(engine, Autoplay::Mode::Play));
        std::optional<ReplayRecorder> recorder;
        // The seed is dereferenced here, so a caller that passes a replay to fill must have set
        // config.seed.
        if (out) recorder.emplace(engine, *config.seed, config.firstScene, stage);
        // ASSERT_ macros return without a value, which a function returning a Run cannot do, hence
        // EXPECT_.
        EXPECT_TRUE(engine.Start());
        eng::FrameLoop loop(engine, nullptr);
        loop.maxFrames = FRAME_LIMIT;
        if (recorder) {
            recorder->Attach(loop);
            auto record = loop.beforeStep;
            loop.beforeStep = [&](int64_t frame) {
                loop.frameTime = WanderingFrameTime(frame);
                record(frame);
            };
        }
        loop.Run();
        if (out) *out = recorder->replay();
        return {session->Records(), loop.framesRun()};
    }

    static Run Play(const Replay& replay, const std::string& dataDir) {
        eng::EngineConfig config;
        config.headless = true;
        // Declared before the engine and the loop, so it is destroyed after both. Configure has to
        // run before the engine is built, because the engine is constructed from the config it
        // fills.
        ReplayPlayer player(replay);
        std::string error;
        EXPECT_TRUE(player.Configure(config, dataDir, error)) << error;
        eng::Engine engine(config);
        PlaySession::Settings settings;
        // Empty when the recording was started without a stage; the session then has to find its
        // stage in the save, as the recorded one did.
        settings.stage = replay.stage;
        auto* session = static_cast<PlaySession*>(engine.AddSubsystem(std::make_unique<PlaySession>(engine, settings)));
        EXPECT_TRUE(engine.Start());
        eng::FrameLoop loop(engine, nullptr);
        player.Attach(engine, loop);
        loop.Run();
        return {session->Records(), loop.framesRun()};
    }

    // Plays are compared by their summary lines, so a difference counts only if that line shows
    // it. The frame count also catches a replay that reaches the same result at another time.
    static void ExpectSamePlays(const Run& recorded, const Run& replayed) {
        ASSERT_EQ(replayed.records.size(), recorded.records.size());
        for (size_t i = 0; i < recorded.records.size(); ++i)
            EXPECT_EQ(PlaySession::SummaryLine(replayed.records[i]), PlaySession::SummaryLine(recorded.records[i]))
                << "play " << i + 1;
        EXPECT_EQ(replayed.frames, recorded.frames);
    }
};

TEST_F(ReplayPlayTest, ARecordedPlayFromAnEarlierSavePlaysBackToTheSameResult) {
    eng::EngineConfig config = test::HeadlessConfig();
    config.firstScene = "Boot";
    config.seed = 20261231;
    // A first play leaves a save behind: the recorded play starts from the next stage.
    Run first = Record(config, 1, 1, nullptr);
    ASSERT_EQ(first.records.size(), 1u);
    ASSERT_TRUE(first.records[0].win) << "the built-in player wins stage 1";

    Replay replay;
    // The same config means the same data folder, which is how the first play's save reaches this
    // one. With no stage given, the session takes it from that save.
    Run recorded = Record(config, 1, std::nullopt, &replay);
    ASSERT_EQ(recorded.records.size(), 1u);
    EXPECT_EQ(recorded.records[0].stage, 2) << "the recorded play continued from the save";
    ASSERT_TRUE(replay.save.has_value());
    EXPECT_EQ(replay.frames.size(), static_cast<size_t>(recorded.frames));
    EXPECT_GT(replay.events.size(), 10u) << "the player's taps and drags are in the record";
    // Both start outside the range of the frame times, so the first frame replaces them.
    float shortest = 1, longest = 0;
    for (const Replay::Frame& f : replay.frames) {
        shortest = std::min(shortest, f.dt);
        longest = std::max(longest, f.dt);
    }
    EXPECT_LT(shortest, 0.012f);
    EXPECT_GT(longest, 0.032f);

    // Played back from the file's text in a data folder of its own, without the built-in player.
    const auto readSave = [&] {
        std::ifstream save(config.dataDir + "/savedata.json");
        std::stringstream text;
        text << save.rdbuf();
        return text.str();
    };
    // Read after the recorded play, so it already holds that play's result. The comparison at the
    // end then covers only what the replay did.
    const std::string playersSave = readSave();
    Replay read;
    std::string error;
    ASSERT_TRUE(Replay::FromJson(replay.ToJson(), read, error)) << error;
    const std::string replayData = test::TempDir("-replay");
    Run replayed = Play(read, replayData);
    ExpectSamePlays(recorded, replayed);

    EXPECT_EQ(readSave(), playersSave) << "the replay left the player's save alone";
}

TEST_F(ReplayPlayTest, AReplayWithItsInputTakenAwayPlaysDifferently) {
    // The input in the record is what steers: without it, the same seed and times give another play.
    eng::EngineConfig config = test::HeadlessConfig();
    config.firstScene = "Boot";
    config.seed = 7;
    Replay replay;
    Run recorded = Record(config, 1, 1, &replay);
    ASSERT_EQ(recorded.records.size(), 1u);
    Replay silent = replay;
    // The events stay in the list and the frame times are unchanged, but no frame refers to an
    // event any more.
    for (Replay::Frame& f : silent.frames) f.eventCount = 0;
    Run replayed = Play(silent, test::TempDir("-silent"));
    EXPECT_TRUE(replayed.records.empty()) << "no tap, no start: the title waits";
}

}  // namespace
