// The content checker over a small store with known faults.
#include "engine/serialize/ContentCheck.h"
#include "tests/EngineFixture.h"

#include <gmock/gmock.h>

using testing::Contains;
using testing::HasSubstr;

namespace {

class ContentCheckTest : public test::EngineTest {
protected:
    void SetUp() override { Boot(test::HeadlessConfig({test::FixturesDir() + "/engine"})); }
};

TEST_F(ContentCheckTest, ReportsEveryBrokenFileAndLeavesNothingBehind) {
    // Checks the store the engine was booted with. One bad file must not end the run, since faults
    // from two different scenes are expected in the same report.
    eng::ContentReport report = eng::ContentCheck::Run();
    EXPECT_FALSE(report.ok());
    EXPECT_THAT(report.problems, Contains(HasSubstr("Scenes/Broken.json: object 'A': /objects/0/components/0/type")));
    EXPECT_THAT(report.problems, Contains(HasSubstr("Scenes/BadJson.json: invalid JSON at byte")));
    // Good files must not be named in any problem, which guards against false reports.
    for (const std::string& p : report.problems) {
        EXPECT_THAT(p, testing::Not(HasSubstr("Main.json"))) << "a good scene has no problems";
        EXPECT_THAT(p, testing::Not(HasSubstr("Unit.json")));
    }
    // A lower bound, so new fixture files do not break the test.
    EXPECT_GE(report.filesChecked, 6);
    EXPECT_EQ(world().activeScene()->rootCount(), 0);
    EXPECT_EQ(world().coroutineCount(), 0u);
}

}  // namespace
