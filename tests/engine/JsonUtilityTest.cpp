// JSON text to records and back.
#include "engine/serialize/JsonUtility.h"
#include "engine/serialize/Reflect.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

struct Entry {
    MR_RECORD(Entry)
    int stageId = 0;
    float score = 0;
};

// The defaults differ from plain zeros (5, "none", 1/2/3), so a test can tell a key that was
// absent from one that was read as zero.
struct Record {
    MR_RECORD(Record)
    int count = 5;
    std::string name = "none";
    bool flag = false;
    std::vector<Entry> entries;
    Entry best;
    eng::Vector3 where{1, 2, 3};
};

// The order of the names here is the order in the written text. The exact string in the write test
// depends on it, so moving a name means changing that string too.
MR_DEFINE_RECORD(Entry, stageId, score)
MR_DEFINE_RECORD(Record, count, name, flag, entries, best, where)

TEST(JsonUtility, MissingKeysKeepDefaultsUnknownKeysAreIgnoredOrderDoesNotMatter) {
    auto r = eng::JsonUtility::FromJson<Record>(
        R"({"extra": [1, 2], "name": "x", "entries": [{"score": 2.5, "stageId": 3, "more": 1}]})");
    EXPECT_EQ(r.count, 5);
    EXPECT_EQ(r.name, "x");
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_EQ(r.entries[0].stageId, 3);
    EXPECT_FLOAT_EQ(r.entries[0].score, 2.5f);
    EXPECT_EQ(r.where, eng::Vector3(1, 2, 3));
}

TEST(JsonUtility, WritesCompactJsonInDeclarationOrder) {
    Record r;
    EXPECT_EQ(
        eng::JsonUtility::ToJson(r),
        R"({"count":5,"name":"none","flag":false,"entries":[],"best":{"stageId":0,"score":0.0},"where":[1.0,2.0,3.0]})");
    // The list gets an element so that the round trip covers nested records as well. The texts are
    // compared because Record declares no equality operator.
    r.entries.push_back({7, 1.5f});
    auto back = eng::JsonUtility::FromJson<Record>(eng::JsonUtility::ToJson(r));
    EXPECT_EQ(eng::JsonUtility::ToJson(back), eng::JsonUtility::ToJson(r));
}

// The message is a fragment to look for in the error text, not the whole of it.
struct BadCase {
    const char* json;
    const char* message;
};

class JsonUtilityErrors : public testing::TestWithParam<BadCase> {};

TEST_P(JsonUtilityErrors, WrongTypesAndBadTextAreErrorsNeverSilentZeros) {
    try {
        (void)eng::JsonUtility::FromJson<Record>(GetParam().json);
        FAIL() << "no error for " << GetParam().json;
    } catch (const eng::JsonError& e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().message));
    }
}

// Messages start with the path to the bad value, with list indexes counted from 0, as in
// /entries/0/stageId. An error on the outermost value has no path. 99999999999 is valid JSON but
// exceeds the 32-bit maximum of 2147483647, so it tests the range check and not the parser.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonUtilityErrors,
    testing::Values(BadCase{R"({"count": "3"})", "/count: expected an integer, got a string"},
                    BadCase{R"({"count": 2.5})", "/count: expected an integer, got a fractional number"},
                    BadCase{R"({"count": 99999999999})", "/count: integer out of range"},
                    BadCase{R"({"flag": 1})", "/flag: expected true or false"},
                    BadCase{R"({"entries": {"stageId": 1}})", "/entries: expected an array"},
                    BadCase{R"({"entries": [{"stageId": null}]})",
                            "/entries/0/stageId: expected an integer, got null"},
                    BadCase{R"({"where": [1, 2]})", "/where: expected an array of 3 numbers"},
                    BadCase{R"([1, 2])", "expected an object, got an array"},
                    BadCase{R"({"count": 1,)", "invalid JSON at byte"}, BadCase{"", "invalid JSON at byte"}));

}  // namespace
