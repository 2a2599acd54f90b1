// AudioManager and SEParam: sound effects by type, their overlap limit on real time, volumes, point
// sounds, bad types, and the game's own sound table.
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "src/common/AudioManager.h"
#include "src/common/SEParam.h"
#include "tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Common::AudioManagment::AudioManager;
using Common::AudioManagment::SEParam;
using SEType = SEParam::SEType;

// One row of a test table: clip path (empty: none), volume, overlap limit.
struct Row {
    std::string clip;
    float volume = 1.0f;
    int maxPlayingCount = 1;
};

// None, Win (half a second), Death (no clip), MonsterEvolution (limit 0), MonsterIncrease (half a second).
std::vector<Row> DefaultTable() {
    // The position of a row is the number of its sound type, so the order must follow the enum.
    // Win and MonsterIncrease share one clip on purpose of telling a limit per type from a limit
    // per clip.
    return {{"", 1.0f, 1},
            {"Sounds/Half", 0.9f, 1},
            {"", 1.0f, 1},
            {"Sounds/Tenth", 0.5f, 0},
            {"Sounds/Half", 0.6f, 1}};
}

class AudioManagerTest : public test::EngineTest {
protected:
    void SetUp() override {}  // each test starts its own store

    // Writes a store with the clips, the table and a manager template, starts an engine on it and creates
    // the manager (its audio source at `sourceVolume`, or none).
    void Start(const std::vector<Row>& table = DefaultTable(), float sourceVolume = 1.0f,
               bool withSource = true) {
        std::string dir = test::TempDir("-store");
        for (const char* sub : {"Sounds", "Settings", "Prefabs"})
            std::filesystem::create_directories(dir + "/" + sub);
        // Real files of known length: half a second outlasts a few frames and is over after 31 of
        // them, which is what the overlap tests are timed by.
        Write(dir + "/Sounds/Half.wav", eng::AudioClip::CreateSilent("Half", 0.5f)->fileData());
        Write(dir + "/Sounds/Tenth.wav", eng::AudioClip::CreateSilent("Tenth", 0.1f)->fileData());
        std::string rows;
        for (const Row& r : table) {
            if (!rows.empty()) rows += ", ";
            // An empty clip path is written as null, not as an empty string, so the row is a sound
            // type without a clip.
            rows += "{\"m_Clip\": " + (r.clip.empty() ? std::string("null") : "\"" + r.clip + "\"") +
                    ", \"m_Volume\": " + std::to_string(r.volume) +
                    ", \"m_MaxPlayingCount\": " + std::to_string(r.maxPlayingCount) + "}";
        }
        Write(dir + "/Settings/TestSEParam.json",
              "{\"type\": \"SEParam\", \"m_SoundEffects\": [" + rows + "]}");
        // The id 2 is what the manager's m_AudioSource refers to further down, so the two numbers
        // have to change together. Play on awake is off, so the source makes no sound of its own.
        std::string sourceJson = "{\"type\": \"AudioSource\", \"id\": 2, \"m_PlayOnAwake\": false, " +
                                 std::string("\"m_Volume\": ") + std::to_string(sourceVolume) + "}";
        // Without a source only the manager's reference becomes null. The AudioSource component
        // itself is still written to the object, which is why the check for it below holds in both
        // cases.
        std::string managerJson =
            R"({"type": "AudioManager", "id": 3, "m_SEParam": "Settings/TestSEParam", )" +
            std::string("\"m_AudioSource\": ") + (withSource ? R"({"ref": 2})" : "null") + "}";
        Write(dir + "/Prefabs/TestAudioManager.json",
              R"({"objects": [{"id": 1, "name": "AudioManager", "components": [)" + sourceJson + ", " +
                  managerJson + "]}]}");
        // The engine is started last, once the clips, the table and the template are all in the
        // folder it is to load from.
        Boot(test::HeadlessConfig({dir}));
        auto prefab = eng::Resources::Load<eng::Prefab>("Prefabs/TestAudioManager");
        ASSERT_TRUE(prefab);
        eng::GameObject* go = eng::Instantiate(prefab->root());
        manager = go->GetComponent<AudioManager>();
        source = go->GetComponent<eng::AudioSource>();
        ASSERT_TRUE(manager && source);
        audio = engine->GetSubsystem<eng::AudioSystem>();
    }
    static void Write(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // The number of plays since the start, including those that have ended. It never goes down,
    // unlike the voice count.
    size_t Played() const { return audio->plays().size(); }
    // Counts only the records marked as playing. The list itself can be longer, because ended
    // records stay in it for reuse.
    size_t PlayingRecords() const {
        size_t n = 0;
        for (const AudioManager::PlayData& p : manager->PlayDataList())
            n += p.IsPlaying ? 1 : 0;
        return n;
    }

    AudioManager* manager = nullptr;
    eng::AudioSource* source = nullptr;
    eng::AudioSystem* audio = nullptr;
};

TEST_F(AudioManagerTest, ASecondPlayWithinTheFirstClipIsDroppedAtLimitOne) {
    Start();
    EXPECT_EQ(AudioManager::Instance(), manager);
    manager->PlaySE(SEType::MonsterIncrease);
    EXPECT_EQ(Played(), 1u);
    Frames(10);  // 0.17 s into the half second clip
    manager->PlaySE(SEType::MonsterIncrease);
    EXPECT_EQ(Played(), 1u);
    Frames(21);  // 0.52 s: the first has ended
    // Only one play is added here, so the call made during the first clip was dropped and not
    // saved up for later.
    manager->PlaySE(SEType::MonsterIncrease);
    EXPECT_EQ(Played(), 2u);
    // The limit holds for the second clip as well: its end is counted from its own start, not from
    // that of the first.
    Frames(5);  // within the second clip
    manager->PlaySE(SEType::MonsterIncrease);
    EXPECT_EQ(Played(), 2u);
    EXPECT_EQ(manager->PlayDataList().size(), 1u);  // the ended record was taken again
}

// One parameter set: the limit, how many calls are made in a row, and how many of them are
// expected to sound.
struct LimitCase {
    int maxPlayingCount;
    int calls;
    size_t played;
};
// Lets gtest print the limit for a failing case instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const LimitCase& c) {
    return os << "limit " << c.maxPlayingCount;
}

class AudioManagerLimit : public AudioManagerTest, public testing::WithParamInterface<LimitCase> {};

TEST_P(AudioManagerLimit, AtMostTheLimitSoundsAtOnce) {
    const LimitCase& c = GetParam();
    std::vector<Row> table = DefaultTable();
    // Row 4 is MonsterIncrease, the type played below.
    table[4].maxPlayingCount = c.maxPlayingCount;
    Start(table);
    // No frame passes between the calls, so none of the sounds can end and free a place for the
    // next.
    for (int i = 0; i < c.calls; ++i)
        manager->PlaySE(SEType::MonsterIncrease);
    EXPECT_EQ(Played(), c.played);
    EXPECT_EQ(audio->voiceCount(), c.played);  // they overlap on the one source
    // A refused call leaves no record, so the list is as long as the number of sounds that really
    // started.
    EXPECT_EQ(manager->PlayDataList().size(), c.played);
}

// With limit 3 the first three of four calls sound and the fourth is refused. A limit of -1 blocks
// all calls just as 0 does; it does not mean unlimited.
INSTANTIATE_TEST_SUITE_P(Limits, AudioManagerLimit,
                         testing::Values(LimitCase{0, 3, 0}, LimitCase{1, 3, 1}, LimitCase{2, 3, 2},
                                         LimitCase{3, 4, 3}, LimitCase{-1, 2, 0}));

TEST_F(AudioManagerTest, EachTypeHasItsOwnLimit) {
    Start();
    manager->PlaySE(SEType::Win);
    manager->PlaySE(SEType::MonsterIncrease);
    // The second Win is the call that is refused. MonsterIncrease got through although it uses the
    // same clip, so the records are compared by type.
    manager->PlaySE(SEType::Win);
    EXPECT_EQ(Played(), 2u);
}

TEST_F(AudioManagerTest, RecordsEndOnRealTimeWhateverTheGameClockDoes) {
    Start();
    // Stops game time completely. A record that ended on the game clock would never end, and the
    // second call would be refused.
    eng::Time::SetTimeScale(0.0f);
    manager->PlaySE(SEType::MonsterIncrease);
    Frames(31);  // half a second of real time; no game time at all
    manager->PlaySE(SEType::MonsterIncrease);
    EXPECT_EQ(Played(), 2u);
    ASSERT_EQ(manager->PlayDataList().size(), 1u);
    // The reused record now carries the end of the second play: the current real time plus the
    // clip's half second. No frame has run since that play, so the two times can be compared
    // closely.
    EXPECT_NEAR(manager->PlayDataList()[0].EndTime, eng::Time::realtimeSinceStartup() + 0.5f, 1e-5f);
}

TEST_F(AudioManagerTest, TheListKeepsItsLargestSizeAndReusesEndedRecords) {
    std::vector<Row> table = DefaultTable();
    table[4].maxPlayingCount = 3;
    Start(table);
    for (int i = 0; i < 3; ++i)
        manager->PlaySE(SEType::MonsterIncrease);
    EXPECT_EQ(PlayingRecords(), 3u);
    Frames(31);
    // The marks are cleared as frames pass, without a further PlaySE being needed.
    EXPECT_EQ(PlayingRecords(), 0u);
    // Win takes over the first ended record, although a different type used it before. The other
    // two stay in the list as ended, so the list keeps its size of 3 with one record playing.
    manager->PlaySE(SEType::Win);
    ASSERT_EQ(manager->PlayDataList().size(), 3u);
    EXPECT_TRUE(manager->PlayDataList()[0].IsPlaying);
    EXPECT_EQ(manager->PlayDataList()[0].SEType, SEType::Win);
    EXPECT_EQ(PlayingRecords(), 1u);
}

TEST_F(AudioManagerTest, PlaysAtTheTypesVolumeOnTheManagersSource) {
    // A source volume other than 1 makes it visible whether the type's volume is combined with it.
    Start(DefaultTable(), 0.5f);
    manager->PlaySE(SEType::Win);
    ASSERT_EQ(Played(), 1u);
    const eng::AudioSystem::PlayRecord& r = audio->plays()[0];
    EXPECT_EQ(r.clip, "Sounds/Half");
    EXPECT_FLOAT_EQ(r.volume, 0.45f);  // the type's 0.9 scales the source's 0.5
    EXPECT_EQ(r.sourceId, source->GetInstanceID());
    EXPECT_TRUE(r.oneShot);
    EXPECT_FALSE(r.positional);
}

TEST_F(AudioManagerTest, APlayWithAPositionUsesATemporarySourceThere) {
    Start(DefaultTable(), 0.5f);
    manager->PlaySE(SEType::Win, eng::Vector3(1, 2, 3));
    ASSERT_EQ(Played(), 1u);
    const eng::AudioSystem::PlayRecord& r = audio->plays()[0];
    EXPECT_EQ(r.source, eng::AudioSource::ONE_SHOT_OBJECT_NAME);
    EXPECT_TRUE(r.positional);
    EXPECT_EQ(r.position, eng::Vector3(1, 2, 3));
    // The full 0.9 of the type: the manager's source, at 0.5, plays no part in a sound at a
    // position.
    EXPECT_FLOAT_EQ(r.volume, 0.9f);
    EXPECT_FALSE(source->isPlaying());

    manager->PlaySE(SEType::Win);  // the point sound counts against the limit
    EXPECT_EQ(Played(), 1u);
    // Long enough for the half second clip to end, after which its temporary source has to be gone
    // too.
    Frames(31);
    EXPECT_EQ(audio->temporaryCount(), 0u);
    EXPECT_EQ(eng::FindObjectsOfType<eng::AudioSource>().size(), 1u);  // only the manager's own
}

TEST_F(AudioManagerTest, TypesWithoutAClipAreSilentWithoutAMessage) {
    Start();
    eng::Log::Capture log;
    // None and Death have no clip, while MonsterEvolution has one but a limit of 0. Both ways of
    // being silent are ordinary settings, so neither may log anything or leave a record.
    manager->PlaySE(SEType::None);
    manager->PlaySE(SEType::Death);
    manager->PlaySE(SEType::MonsterEvolution);  // limit 0
    EXPECT_EQ(Played(), 0u);
    EXPECT_TRUE(manager->PlayDataList().empty());
    EXPECT_TRUE(log.Entries().empty()) << log.Dump();
}

TEST_F(AudioManagerTest, WithoutItsAudioSourceOnlyPointSoundsPlay) {
    Start(DefaultTable(), 1.0f, false);
    eng::Log::Capture log;
    manager->PlaySE(SEType::Win);
    EXPECT_EQ(Played(), 0u);
    EXPECT_TRUE(manager->PlayDataList().empty());  // nothing sounded, so nothing is counted
    // A position at the origin is still a position: the sound goes to a temporary source and needs
    // none from the manager.
    manager->PlaySE(SEType::Win, eng::Vector3(0, 0, 0));
    EXPECT_EQ(Played(), 1u);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

// One bad type: the test name, the number of rows in the table, the number passed as a type, and
// the message expected for it.
struct BadTypeCase {
    const char* name;
    size_t tableSize;
    int type;
    const char* message;
};
std::ostream& operator<<(std::ostream& os, const BadTypeCase& c) {
    return os << c.name;
}

class AudioManagerBadType : public AudioManagerTest, public testing::WithParamInterface<BadTypeCase> {};

TEST_P(AudioManagerBadType, LogsTheTypeAndPlaysNothing) {
    const BadTypeCase& c = GetParam();
    std::vector<Row> table = DefaultTable();
    // Cuts the default table down to the wanted size. The filler row would only matter for a case
    // with more than five rows.
    table.resize(c.tableSize, Row{"Sounds/Half", 1.0f, 5});
    Start(table);
    eng::Log::Capture log;
    manager->PlaySE(static_cast<SEType>(c.type));
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1) << log.Dump();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.message)) << log.Dump();
    EXPECT_EQ(Played(), 0u);
}

// The message shows the member's name if the number has one and the bare number otherwise. Type 4
// with a table of 3 rows is thus reported as MonsterIncrease, while 5 stays a number. The names
// become part of the gtest test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Types, AudioManagerBadType,
    testing::Values(BadTypeCase{"TableSizeIsNoMember", 5, 5, "無効な番号です。SEType[5]"},
                    BadTypeCase{"Negative", 5, -1, "無効な番号です。SEType[-1]"},
                    BadTypeCase{"MemberPastAShortTable", 3, 4, "無効な番号です。SEType[MonsterIncrease]"},
                    BadTypeCase{"EmptyTable", 0, 0, "無効な番号です。SEType[None]"}),
    [](const testing::TestParamInfo<BadTypeCase>& i) { return std::string(i.param.name); });

TEST(SEParamTypeNames, AreMemberNamesOrNumbers) {
    EXPECT_EQ(SEParam::ToString(SEType::None), "None");
    EXPECT_EQ(SEParam::ToString(SEType::Win), "Win");
    EXPECT_EQ(SEParam::ToString(SEType::Death), "Death");
    EXPECT_EQ(SEParam::ToString(SEType::MonsterEvolution), "MonsterEvolution");
    EXPECT_EQ(SEParam::ToString(SEType::MonsterIncrease), "MonsterIncrease");
    // A number without a member comes back as its digits, which the messages for bad types rely
    // on.
    EXPECT_EQ(SEParam::ToString(static_cast<SEType>(42)), "42");
}

// The game's own table in the built-in store, with the sounds the build synthesised.
TEST_F(AudioManagerTest, TheGamesTableHasASoundForEveryType) {
    Boot(test::HeadlessConfig());
    eng::Log::Capture log;
    auto table = eng::Resources::Load<SEParam>("Settings/SEParam");
    ASSERT_TRUE(table) << log.Dump();
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0) << log.Dump();
    // One row for each type, so a type added to the enum needs a row here as well.
    ASSERT_EQ(table->SoundEffects().size(), 5u);
    EXPECT_FALSE(table->GetData(SEType::None)->Clip());
    for (SEType type : {SEType::Win, SEType::Death, SEType::MonsterEvolution, SEType::MonsterIncrease}) {
        const SEParam::SEData* data = table->GetData(type);
        ASSERT_TRUE(data && data->Clip()) << SEParam::ToString(type);
        // Each sound is stored under its type's name, so renaming a type means renaming its sound
        // and the entry in the table.
        EXPECT_EQ(data->Clip()->path(), "Sounds/" + SEParam::ToString(type));
        EXPECT_GT(data->Clip()->length(), 0.1f) << SEParam::ToString(type);
        EXPECT_LT(data->Clip()->length(), 3.0f) << SEParam::ToString(type);
        EXPECT_GT(data->Volume(), 0.0f);
        EXPECT_LE(data->Volume(), 1.0f);
        // A limit below 1 would mute the type without any message, as the tests above show, so the
        // shipped table is checked for it.
        EXPECT_GE(data->MaxPlayingCount(), 1);
    }
}

}  // namespace
