// Sizes asked for by content files: each refused beyond its limit with the file, the field and the
// limit, before anything of that size is made; and a file's hierarchy built in one pass whatever the
// order of its objects.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/MeshBuilder.h"
#include "engine/serialize/SceneFile.h"
#include "tests/EngineFixture.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

using testing::HasSubstr;

namespace {

// A template of `count` objects, each the child of the one before (listed leaf first when `reversed`).
std::string Chain(int count, bool reversed, const std::string& extra = "") {
    std::vector<std::string> entries;
    // Ids run from 1, and object i names i - 1 as its parent. Chain(3, false) lists N1 with no
    // parent, N2 under 1 and N3 under 2, which is one root with two levels below it.
    for (int i = 1; i <= count; ++i)
        entries.push_back(fmt::format(R"({{"id": {}, "name": "N{}"{}{}}})", i, i,
                                      i > 1 ? fmt::format(R"(, "parent": {})", i - 1) : "", extra));
    // Only the listing order changes; ids and parents stay, so with `reversed` each child appears
    // before the parent it names.
    if (reversed) std::reverse(entries.begin(), entries.end());
    std::string text = R"({"objects": [)";
    for (size_t i = 0; i < entries.size(); ++i)
        text += (i ? "," : "") + entries[i];
    return text + "]}";
}

// Builds templates in the fixture's world, so a test must destroy each root it gets back.
class ContentLimitsTest : public test::EngineTest {
protected:
    // Builds `text` as a template; the errors it gave (the built object is destroyed again).
    std::vector<std::string> TemplateErrors(const std::string& text) {
        std::vector<std::string> errors;
        // A null root means nothing was built and there is nothing to clean up. A root is
        // destroyed at once whether or not errors came with it, so cases run in the same test do
        // not see each other's objects.
        if (eng::GameObject* root = eng::SceneFile::BuildTemplate(text, "Prefabs/Test.json", errors))
            world().DestroyImmediate(root);
        return errors;
    }
};

TEST_F(ContentLimitsTest, EverySizeBeyondItsLimitIsRefusedWithTheFieldAndTheLimit) {
    // One root plus MAX_OBJECTS children of it, one object over the limit: 10001 against 10000.
    // The tree stays one level deep, so the depth limit cannot be what refuses it.
    std::string manyObjects = R"({"objects": [{"id": 1})";
    for (size_t i = 2; i <= eng::SceneFile::MAX_OBJECTS + 1; ++i)
        manyObjects += fmt::format(R"(,{{"parent": 1}})");
    manyObjects += "]}";
    std::string manyComponents = R"({"objects": [{"components": [)";
    // The inclusive bound gives MAX_COMPONENTS + 1 entries, 65 against a limit of 64.
    for (size_t i = 0; i <= eng::SceneFile::MAX_COMPONENTS; ++i)
        manyComponents += std::string(i ? "," : "") + R"({"type": "ParticleSystem"})";
    manyComponents += "]}]}";
    // The expected numbers are written out, so changing a limit means changing its message here
    // too. The last text has 28 bytes before the filler and 2 after it, hence 8388608 + 30 =
    // 8388638. The chain of MAX_DEPTH + 2 = 66 objects counts as 65 levels because the root is
    // level 0.
    struct Case {
        const char* name;
        std::string text;
        // Matched as a substring, so a case may give just the end of the field's path.
        const char* message;
    } cases[] = {
        {"two billion particles",
         R"({"objects": [{"components": [{"type": "ParticleSystem", "m_Main": {"maxParticles": 2000000000}}]}]})",
         "Prefabs/Test.json: object 'GameObject': /objects/0/components/0/m_Main/maxParticles: 2000000000 is "
         "above the limit of 100000"},
        {"a burst of the largest int",
         R"({"objects": [{"components": [{"type": "ParticleSystem", "m_Emission": {"bursts": [{"count": 2147483647}]}}]}]})",
         "/m_Emission/bursts/0/count: 2147483647 is above the limit of 100000"},
        {"more objects than a file may hold", manyObjects,
         "/objects: 10001 objects are more than the limit of 10000"},
        {"more components than an object may hold", manyComponents,
         "/objects/0/components: 65 components are more than the limit of 64"},
        {"a hierarchy deeper than the limit", Chain(eng::SceneFile::MAX_DEPTH + 2, false),
         "is 65 levels deep, more than the limit of 64"},
        {"more text than a file may hold",
         R"({"objects": [], "comment": ")" + std::string(eng::SceneFile::MAX_TEXT_BYTES, 'x') + "\"}",
         "Prefabs/Test.json: the file is 8388638 bytes, more than the limit of 8388608"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> errors = TemplateErrors(c.text);
        // The printed errors are cut to 2000 characters to keep a failure readable.
        EXPECT_THAT(errors, testing::Contains(HasSubstr(c.message)))
            << testing::PrintToString(errors).substr(0, 2000);
        EXPECT_LE(errors.size(), 2u) << "one message, not one per item";
    }
}

TEST_F(ContentLimitsTest, AMeshFileAsksForAtMostTheDetailLimit) {
    for (const char* key : {"segments", "rings"}) {
        SCOPED_TRACE(key);
        std::string error;
        // A list of pairs that each start with a string becomes a JSON object, so `key` is a field
        // beside "primitive".
        nlohmann::json j = {{"primitive", "Sphere"}, {key, 100000}};
        EXPECT_EQ(eng::MeshBuilder::FromJson(j, error), nullptr);
        EXPECT_THAT(error, HasSubstr(std::string("/") + key + ": expected an integer from"));
        EXPECT_THAT(error, HasSubstr("to 256 (the limit of a mesh's detail), got 100000"));
        // 4294967298 is 2^32 + 2. It must be compared with the limit before it is narrowed, or the
        // 2 left over would not look too large.
        j[key] = 4294967298LL;  // would wrap to 2 as an int
        EXPECT_EQ(eng::MeshBuilder::FromJson(j, error), nullptr);
        // The limit itself is still accepted; only values above it are refused.
        j[key] = eng::MeshBuilder::MAX_SEGMENTS;
        EXPECT_NE(eng::MeshBuilder::FromJson(j, error), nullptr) << error;
    }
}

// The hierarchy is the same whichever order the file lists its objects in, and loops are found without
// walking chains again and again.
TEST_F(ContentLimitsTest, AHierarchyIsBuiltTheSameInAnyOrderAndLoopsAreFound) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "leaf first" : "root first");
        std::vector<std::string> errors;
        // MAX_DEPTH + 1 = 65 objects put the leaf at level 64, the deepest chain allowed.
        eng::GameObject* root = eng::SceneFile::BuildTemplate(Chain(eng::SceneFile::MAX_DEPTH + 1, reversed),
                                                              "Prefabs/Chain.json", errors);
        ASSERT_NE(root, nullptr) << testing::PrintToString(errors);
        EXPECT_EQ(root->name(), "N1");
        int depth = 0;
        // Walks down first children. After the first step depth is 1 and the child must be N2, so
        // both the names and the number of levels are checked.
        for (eng::Transform* t = root->transform(); t->childCount() > 0; t = t->GetChild(0)) {
            ++depth;
            EXPECT_EQ(t->GetChild(0)->gameObject()->name(), "N" + std::to_string(depth + 1));
        }
        EXPECT_EQ(depth, eng::SceneFile::MAX_DEPTH);
        // Removes this chain before the other order is built.
        world().DestroyImmediate(root);
    }
    // Objects 2 and 3 are each other's parent and never reach object 1. The file still has a
    // proper root, so the loop has to be noticed on its own.
    const std::vector<std::string> errors = TemplateErrors(
        R"({"objects": [{"id": 1, "name": "Root"}, {"id": 2, "name": "A", "parent": 3}, {"id": 3, "name": "B", "parent": 2}]})");
    EXPECT_THAT(errors, testing::Contains(HasSubstr("the parent chain loops back to this object")))
        << testing::PrintToString(errors);
}

}  // namespace
