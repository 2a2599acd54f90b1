// Bad input at the engine's doors: JSON text with numbers no float holds, values nested or repeated beyond
// reason, scene, template and settings files broken in every way the format allows, and data files that
// name paths outside the resource store. Each is refused with a message naming the file and the field;
// nothing crashes and nothing of a refused file stays behind.
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "engine/serialize/JsonUtility.h"
#include "engine/serialize/Reflect.h"
#include "engine/serialize/SceneFile.h"
#include "tests/EngineFixture.h"
#include "tests/engine/TestComponents.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

// Feeds broken text to the JSON reader, the template and settings builders, the scene loader and
// the resource store, and checks both the refusal and its wording. Plain JSON cases read into a
// small reflected record and compare the exception's message; file cases hand text straight to
// SceneFile with a made-up file name and search the collected error list. The path tests need a
// booted engine, as they go through the resource store, and the last one boots again on a
// directory tree it has just written.
struct Sample {
    MR_RECORD(Sample)
    int count = 0;
    float score = 0;
    eng::Vector3 where{};
    std::vector<int> ids;
};
MR_DEFINE_RECORD(Sample, count, score, where, ids)

std::string Nested(int depth) {
    // Nested(3) gives [[[]]]. Both halves are built flat, so the helper itself does not recurse at
    // any depth.
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// Puts the error list into one text, so a case can look for its message without knowing at which
// position it was reported.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

// The message of the JsonError `text` raises when read as a Sample; empty when it reads.
std::string SampleError(const std::string& text) {
    // Only JsonError is turned into text; an exception of another type leaves the helper and fails
    // the test that called it.
    try {
        (void)eng::JsonUtility::FromJson<Sample>(text);
        // Empty means the text was read. The expected messages are all non-empty, so a bad text
        // that is wrongly accepted fails its case.
        return {};
    } catch (const eng::JsonError& e) {
        return e.what();
    }
}

// ---------------------------------------------------------------------------------------------------
// JSON text

TEST(BadJsonInput, NumbersNoFloatHoldsAndWordsJsonLacksAreErrorsWithTheirPlace) {
    // Numbers fail at two stages. 1e39 fits a double but not a float (at most about 3.4e38), so it
    // parses and the field refuses it by JSON pointer. 1e400 fits no double, so the parser itself
    // stops and can give only a byte: 15 is the last digit of {"count": 1e400. In the same way
    // byte 11 is the N of NaN. 1e5 is a whole number, but the exponent makes it a floating-point
    // value, which an integer field refuses.
    struct Case {
        std::string json, message;
    } cases[] = {
        {R"({"score": 1e39})", "/score: number out of range: 1e+39"},
        {R"({"score": -3.5e38})", "/score: number out of range"},
        {R"({"where": [0, 1e39, 0]})", "/where: number out of range"},
        {R"({"count": 1e400})", "invalid JSON at byte 15: [json.exception.out_of_range.406] number overflow"},
        {R"({"score": NaN})", "invalid JSON at byte 11"},
        {R"({"score": Infinity})", "invalid JSON at byte 11"},
        {R"({"score": -Infinity})", "invalid JSON at byte 12"},
        {R"({"count": 3000000000})", "/count: integer out of range: 3000000000"},
        {R"({"count": 1e5})", "/count: expected an integer, got a fractional number"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(SampleError(c.json), HasSubstr(c.message)) << c.json;
    // Too small is not out of range: 1e-45 lies below the normal floats and still reads, rounded
    // to the nearest value a float can hold.
    EXPECT_EQ(SampleError(R"({"score": 3.4e38, "where": [-3.4e38, 0, 1e-45]})"), "")
        << "the largest floats still read";
}

TEST(BadJsonInput, DeepAndHugeValuesGiveAShortMessageInsteadOfOverflowingOrFlooding) {
    // As deep as a save file may be large: the reader must not recurse into it to print it.
    const std::string deep = SampleError(R"({"where": )" + Nested(200000) + "}");
    // The value is shortened after four levels, so the length of the message does not depend on
    // the 200000 that were given.
    EXPECT_THAT(deep, HasSubstr("/where: expected an array of 3 numbers, got [[[[...]]]]"));
    EXPECT_LT(deep.size(), 200u);

    std::string huge = R"({"ids": [)";
    // The comma goes before each element but the first, which keeps the array valid JSON; its
    // 100000 strings are then wrong only in type.
    for (int i = 0; i < 100000; ++i)
        huge += i ? ",\"x\"" : "\"x\"";
    huge += "]}";
    const std::string flood = SampleError(huge);
    // The first problem is still told in full with its index; the list is cut after some number of
    // them and says so.
    EXPECT_THAT(flood, HasSubstr("/ids/0: expected an integer, got a string"));
    EXPECT_THAT(flood, HasSubstr("more problems were found and are not listed"));
    EXPECT_LT(flood.size(), 2000u) << "one readable message, not a hundred thousand";
}

// ---------------------------------------------------------------------------------------------------
// Scene, template and settings files

class BadContentTest : public test::EngineTest {
protected:
    // Boots in place of the base class's set-up, with the engine fixtures as the resource store,
    // so asset paths in the cases are looked up in a real directory.
    void SetUp() override { Boot(test::HeadlessConfig({test::FixturesDir() + "/engine"})); }
    // Counts transforms across the world, so a child left behind shows as well as a root.
    size_t LiveObjects() { return world().FindObjectsOfType<eng::Transform>(true).size(); }
};

TEST_F(BadContentTest, BrokenTemplatesAreRefusedWithTheFileAndTheJsonPointer) {
    // The rows go from the outer shape inwards: the file, an object entry, its fields, its
    // components, references between entries, the number of roots, and last text that does not
    // parse. A message carries the JSON pointer of the offending value where there is one, while
    // parse errors give a byte: 36 is the second of the two commas in a row. The id
    // 18446744073709551615 is the largest unsigned 64-bit value and is refused along with negative
    // ones. An entry without a name appears in messages as 'GameObject'.
    struct Case {
        std::string json, message;
    } cases[] = {
        {"[]", "Bad.json: /: expected an object with an \"objects\" array"},
        {R"({"objects": {}})", "Bad.json: /: expected an object with an \"objects\" array"},
        {R"({"objects": [{"id": 1}], "extra": 1})", "Bad.json: /extra: unknown key"},
        {R"({"objects": [7]})", "/objects/0: expected an object"},
        {R"({"objects": [{"id": 1, "colour": 1}]})", "/objects/0/colour: unknown key of an object entry"},
        {R"({"objects": [{"id": 1, "components": {}}]})", "/objects/0/components: expected an array"},
        {R"({"objects": [{"id": 1, "components": [{"m_Count": 1}]}]})",
         "/objects/0/components/0: a component needs a \"type\""},
        {R"({"objects": [{"id": 1, "components": [{"type": "TestSettings"}]}]})",
         "/objects/0/components/0/type: unknown component type \"TestSettings\""},
        {R"({"objects": [{"id": 1, "components": [{"type": "Transform"}]}]})",
         "cannot be added to an object"},
        {R"({"objects": [{"id": -1}]})", "/objects/0/id: an id must be a positive integer"},
        {R"({"objects": [{"id": 18446744073709551615}]})", "/objects/0/id: an id must be a positive integer"},
        {R"({"objects": [{"id": 1}, {"id": 1, "parent": 1}]})", "/objects/1/id: id 1 is used twice"},
        {R"({"objects": [{"id": 1, "parent": 2}, {"id": 2, "parent": 1}]})", "the parent chain loops back"},
        {R"({"objects": [{"id": 1, "parent": 5}]})",
         "/objects/0/parent: dangling parent: no object with id 5"},
        {R"({"objects": [{"id": 1, "parent": "x"}]})", "/objects/0/parent: expected the id of the parent"},
        {R"({"objects": [{"id": 1, "layer": 40}]})", "/objects/0/layer: a layer is 0..31"},
        {R"({"objects": [{"id": 1, "name": 5}]})", "/objects/0/name: expected a string, got an integer"},
        {R"({"objects": [{"id": 1, "active": "yes"}]})", "/objects/0/active: expected true or false"},
        {R"({"objects": [{"id": 1, "transform": {"m_LocalPosition": [1, "a", 3]}}]})",
         "/objects/0/transform/m_LocalPosition: expected numbers in the array"},
        {R"({"objects": [{"id": 1, "transform": {"m_LocalScale": [1e39, 1, 1]}}]})",
         "/objects/0/transform/m_LocalScale: number out of range"},
        {R"({"objects": [{"id": 1, "transform": {"m_LocalPosition": )" + Nested(100000) + "}}]}",
         "/objects/0/transform/m_LocalPosition: expected an array of 3 numbers, got [[[[...]]]]"},
        {R"({"objects": [{"id": 1, "transform": {"type": {"deep": )" + Nested(100000) + "}}}]}",
         "/objects/0/transform/type: unknown transform type {\"deep\": [[[...]]]}"},
        {R"({"objects": [{"id": 1, "transform": {"type": "Probe"}}]})", "unknown transform type \"Probe\""},
        {R"({"objects": [{"id": 1, "components": [{"type": "Probe", "m_Count": 1.5}]}]})",
         "object 'GameObject': /objects/0/components/0/m_Count: expected an integer, got a fractional"},
        {R"({"objects": [{"id": 1, "components": [{"type": "Probe", "m_Target": {"ref": 1.5}}]}]})",
         "/objects/0/components/0/m_Target: expected a reference {\"ref\": id} or null"},
        {R"({"objects": [{"id": 1, "components": [{"type": "Probe", "m_Other": {"ref": 3}}]},
                         {"id": 3, "name": "Leaf", "parent": 1}]})",
         "/objects/0/components/0/m_Other: object 3 ('Leaf') has no Probe"},
        {R"({"objects": [{"id": 1, "components": [{"type": "Probe", "m_Points": [{"ref": 1}, {"ref": 9}]}]}]})",
         "/objects/0/components/0/m_Points/1: dangling reference: no object or component with id 9"},
        {R"({"objects": [{"id": 1}, {"id": 2}]})",
         "Bad.json: a template needs exactly one root object, found 2"},
        {R"({"objects": []})", "Bad.json: a template needs exactly one root object, found 0"},
        {R"({"objects": [{"id": 1, "name": "A",, }]})", "Bad.json: invalid JSON at byte 36"},
        {"", "Bad.json: invalid JSON at byte 1"},
    };
    // Taken once before the loop, so each case is held to the same starting count and leftovers
    // cannot add up unseen.
    const size_t before = LiveObjects();
    for (const Case& c : cases) {
        // Cut to 120 characters because two of the texts carry 200000 brackets.
        SCOPED_TRACE(c.json.substr(0, 120));
        std::vector<std::string> errors;
        // Bad.json is only the label for the messages; the content is the string passed in, and no
        // such file has to exist.
        eng::GameObject* root = eng::SceneFile::BuildTemplate(c.json, "Bad.json", errors);
        EXPECT_EQ(root, nullptr);
        EXPECT_THAT(Joined(errors), HasSubstr(c.message));
        // rfind with start 0 can match only at the very beginning, so this tests for a prefix. It
        // covers each message of the case, not just the expected one.
        for (const std::string& e : errors)
            EXPECT_EQ(e.rfind("Bad.json: ", 0), 0u) << "every message names the file: " << e;
        EXPECT_EQ(LiveObjects(), before) << "nothing of a refused template stays";
    }
}

TEST_F(BadContentTest, BrokenSettingsAreRefusedWithTheFileAndTheField) {
    // A type has to be known as a settings type: Probe, a component in the template cases, is as
    // unknown here as Nope. For m_Speed the field's own limits of -10000 and 10000 decide, so even
    // 3.5e38, which no float holds, is reported against the limit. 1e400 never gets that far,
    // because the text does not parse.
    struct Case {
        std::string json, message;
    } cases[] = {
        {R"({"m_Speed": 1})", "Bad.json: /: a settings file is an object with a \"type\""},
        {R"({"type": 3})", "a settings file is an object with a \"type\""},
        {R"({"type": "Nope"})", "Bad.json: /type: unknown settings type \"Nope\""},
        {R"({"type": "Probe"})", "/type: unknown settings type \"Probe\""},
        {R"({"type": "TestSettings", "m_Speed": "fast"})", "/m_Speed: expected a number, got a string"},
        {R"({"type": "TestSettings", "m_Speed": 3.5e38})", "/m_Speed: 3.5e+38 is above the limit of 10000"},
        {R"({"type": "TestSettings", "m_Speed": 1e30})", "/m_Speed: 1e+30 is above the limit of 10000"},
        {R"({"type": "TestSettings", "m_Speed": -2147483648})",
         "/m_Speed: -2147483648 is below the limit of -10000"},
        {R"({"type": "TestSettings", "m_Lanes": 1.5})", "/m_Lanes: expected an integer, got a fractional"},
        {R"({"type": "TestSettings", "m_Lanes": 1e400})", "Bad.json: invalid JSON at byte"},
        {R"({"type": "TestSettings", "m_Unknown": 1})", "/m_Unknown: unknown field of TestSettings"},
        {R"({"type": "TestSettings", "m_Unit": "Prefabs/Missing"})",
         "/m_Unit: Asset 'Prefabs/Missing' was not found in the resource store"},
        {R"({"type": "TestSettings", "m_Unit": 3})", "/m_Unit: expected an asset path, got an integer"},
        {R"({"type": "TestSettings", "m_Unit": "Data/Hello"})", "/m_Unit: Asset 'Data/Hello' was not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<std::string> errors;
        eng::Object* o =
            eng::SceneFile::BuildSettings(c.json, "Bad.json", eng::ScriptableObject::StaticType(), errors);
        EXPECT_EQ(o, nullptr);
        // The caller owns what BuildSettings returns. After a correct refusal this deletes null,
        // which does nothing; it matters when the check above fails, since EXPECT lets the test go
        // on.
        delete o;
        EXPECT_THAT(Joined(errors), HasSubstr(c.message));
    }
}

// ---------------------------------------------------------------------------------------------------
// Paths that leave the store

TEST_F(BadContentTest, NoDataFileCanMakeTheStoreReadOutsideItself) {
    // Climbing with .., an absolute path, climbing from inside a folder, a single dot, backslashes
    // and a drive letter. Prefabs/./Unit would not really leave the store, but it is refused with
    // the same message: such segments are rejected, not resolved.
    const char* outside[] = {"../../etc/passwd",
                             "/etc/passwd",
                             "Prefabs/../../../etc/passwd",
                             "Prefabs/./Unit",
                             "Prefabs\\..\\..\\etc\\passwd",
                             "C:/Windows/win.ini"};
    for (const char* path : outside) {
        SCOPED_TRACE(path);
        // dump() adds the quotes and escapes the backslashes. Pasted in raw, Prefabs\.. would be
        // an invalid JSON escape, and the case would fail in the parser before the path was ever
        // looked at.
        const std::string quoted = eng::Json(path).dump();
        std::vector<std::string> errors;
        EXPECT_EQ(eng::SceneFile::BuildTemplate(R"({"objects": [{"id": 1, "prefab": )" + quoted + "}]}",
                                                "Placed.json", errors),
                  nullptr);
        // The same path is tried through two doors, a template's prefab and an asset field of a
        // settings file; both must name their own file and field.
        EXPECT_THAT(Joined(errors), HasSubstr("Placed.json: /objects/0/prefab: Refused to load"));
        EXPECT_THAT(Joined(errors), HasSubstr("the path leaves the resource store"));

        // Emptied so that the settings check below sees only messages of the settings file.
        errors.clear();
        eng::Object* s =
            eng::SceneFile::BuildSettings(R"({"type": "TestSettings", "m_Unit": )" + quoted + "}",
                                          "Settings.json", test::TestSettings::StaticType(), errors);
        EXPECT_EQ(s, nullptr);
        delete s;
        EXPECT_THAT(Joined(errors), HasSubstr("Settings.json: /m_Unit: Refused to load"));
    }
    // Opened after the loop, so the count of two covers just the two scene loads. These report
    // through the log and a false return, as LoadSceneNow takes no error list.
    eng::Log::Capture cap;
    EXPECT_FALSE(engine->LoadSceneNow("/etc/passwd"));
    EXPECT_FALSE(engine->LoadSceneNow("../../../etc/passwd"));
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 2) << cap.Dump();
    EXPECT_TRUE(cap.Contains(eng::LogLevel::Error, "is not a path inside the resource store")) << cap.Dump();
}

TEST_F(BadContentTest, SymbolicLinksInsideTheStoreAreNotFollowedOutOfIt) {
    // The target directory lies outside the store, which is made separately below; the links are
    // the only way from one to the other.
    const std::string secretDir = test::TempDir("-secret");
    // The unnamed stream is destroyed at the end of the statement, which writes and closes the
    // file before anything links to it or reads it.
    std::ofstream(secretDir + "/secret.txt") << "secret";
    // A well-formed template, so when loading it through the link fails, the content cannot be the
    // reason.
    std::ofstream(secretDir + "/Secret.json") << R"({"objects": [{"id": 1, "name": "Secret"}]})";
    const std::string store = test::TempDir("-store");
    fs::create_directories(store + "/Data");
    fs::create_directories(store + "/Prefabs");
    std::ofstream(store + "/Data/Plain.txt") << "plain";
    fs::create_symlink(secretDir + "/secret.txt", store + "/Data/Link.txt");
    fs::create_symlink(secretDir + "/Secret.json", store + "/Prefabs/Link.json");
    // A link to a whole directory: the file behind it is an ordinary one, so looking only at the
    // last part of a path would miss it.
    fs::create_directory_symlink(secretDir, store + "/Outside");
    // Set-up has already booted on the fixtures; this second boot moves the engine to the new
    // store, and the loads below read from there.
    Boot(test::HeadlessConfig({store}));

    // The control case. If a plain file did not load either, the refusals below would prove
    // nothing, hence ASSERT.
    ASSERT_TRUE(eng::Resources::Load<eng::TextAsset>("Data/Plain")) << "the store itself reads";
    // Each path is paired with the part that must be blamed. Data/Link is asked for without an
    // extension and reported with it; for Outside/secret the culprit is the folder Outside, not
    // the file.
    for (auto [path, link] :
         {std::pair{"Data/Link", "'Data/Link.txt'"}, std::pair{"Outside/secret", "'Outside'"}}) {
        std::string error;
        EXPECT_EQ(eng::Resources::LoadAsset(path, eng::TextAsset::StaticType(), &error), nullptr) << path;
        EXPECT_THAT(error, HasSubstr(std::string(link) +
                                     " is a symbolic link; links in the resource store are refused"))
            << "said as a link, not as a missing file";
    }
    std::string error;
    EXPECT_EQ(eng::Resources::LoadAsset("Prefabs/Link", eng::Prefab::StaticType(), &error), nullptr);
    EXPECT_THAT(error, HasSubstr("is a symbolic link"));
    EXPECT_EQ(eng::Resources::LoadAsset("Data/Nothing", eng::TextAsset::StaticType(), &error), nullptr);
    EXPECT_THAT(error, HasSubstr("was not found")) << "a missing file is still called missing";
    std::string text;
    // Asks the store directly, below the asset loader and with the full file name, to show that
    // the refusal does not depend on going through LoadAsset.
    EXPECT_FALSE(eng::Resources::store().ReadFile("Data/Link.txt", text, &error));
    // The caller's buffer stays empty, so none of the linked file's text gets out along with the
    // error.
    EXPECT_EQ(text, "");
    // The shortened word matches both secret.txt and Secret.json, so a listing that walked through
    // the Outside folder would be caught by either name.
    for (const std::string& file : eng::Resources::store().ListFiles(""))
        EXPECT_THAT(file, testing::Not(HasSubstr("ecret"))) << "links are not listed either";
}

}  // namespace
