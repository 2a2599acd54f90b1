// Gates on the course, with the game's templates and the real player group: a monster gate hands its
// monster type and step to the whole group once, a spray gate paints the group and every monster that
// joins later, each hides its visual when it acts, and a gate acts only once.
#include "engine/core/World.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "src/combat/HitArea.h"
#include "src/effects/MaterialParametersChanger.h"
#include "src/common/GameDefine.h"
#include "src/stage/MonsterGate.h"
#include "src/stage/SprayGate.h"
#include "src/stage/StageManager.h"
#include "src/tables/StageDataTable.h"
#include "src/tables/StageSettingsDataTable.h"
#include "src/units/Character.h"
#include "src/units/CharacterManagement.h"
#include "src/units/Player.h"
#include "src/units/PlayerGroup.h"
#include "tests/game/CourseStageConfig.h"
#include "tests/game/GameTestHelpers.h"
#include "tests/game/UnitPaint.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Kind = GameDefine::ObjectType;

class GateTest : public test::CourseTest {
protected:
    // Builds one gate row of `kind` with choice `choice` at timing 2 and starts the stage.
    template <class T>
    T* BuildGate(Kind kind, int choice) {
        stage->Init();
        stage->Create({test::MakeRow(kind, 2, 0.5f, static_cast<float>(choice))}, StageSettingsDataTable::Data{});
        stage->SetUpdate(true);
        const auto& list = stage->CreateStageObjectList();
        return list.empty() ? nullptr : dynamic_cast<T*>(list.front().get());
    }
    Player* Unit(int i) const {
        Player* p = nullptr;
        group->TryGetPlayer(i, p);
        return p;
    }
    // A contact reported by the gate's hit area.
    static void Touch(StageObjectBase* gate, eng::Transform* who) {
        HitArea* area = gate->GetComponentInChildren<HitArea>(true);
        ASSERT_TRUE(area);
        area->OnHitEvent.Invoke(who, who->position());
    }
    static bool Shown(StageObjectBase* gate) {
        return gate->transform()->Find("Visual")->gameObject()->activeSelf();
    }
    static std::shared_ptr<eng::Texture> PaintOf(const Player* player) { return test::PaintOf(player); }

};

class MonsterGateTest : public GateTest, public testing::WithParamInterface<int> {};

TEST_P(MonsterGateTest, HandsItsTypeAndStepToTheWholeGroupOnce) {
    {
        const int choice = GetParam();
        auto* gate = BuildGate<MonsterGate>(Kind::MonsterGate, choice);
        ASSERT_TRUE(gate);
        ASSERT_TRUE(Shown(gate));
        Touch(gate, Unit(0)->transform());
        const MonsterGate::Data& data = gate->DataValue();
        const Player::StatusData* status = group->CurrentStatusData();
        EXPECT_EQ(status->MonsterType(), data.MonsterType());
        EXPECT_EQ(status->Step(), data.Step());
        for (const auto& p : group->PlayerList()) {
            EXPECT_EQ(p->CurrentCharacterGroupData()->MonsterType(), data.MonsterType());
            EXPECT_EQ(p->CurrentCharacterGroup()->CurrentStep(), data.Step());
        }
        EXPECT_FALSE(Shown(gate)) << "the gate's visual hides when it acts";
        EXPECT_TRUE(gate->IsHit());

        // Acting once: the group evolves on, and the gate touched again by another unit changes nothing.
        group->SetExp(status->MaxExp());
        const int step = status->Step();
        Touch(gate, Unit(1)->transform());
        EXPECT_EQ(status->Step(), step);
        EXPECT_EQ(status->Exp(), status->MaxExp());
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, MonsterGateTest, testing::Values(0, 1, 3));

TEST_F(GateTest, ASprayGatePaintsTheGroupAndEveryMonsterThatJoinsLater) {
    auto* gate = BuildGate<SprayGate>(Kind::SprayGate, 1);
    ASSERT_TRUE(gate);
    const std::shared_ptr<eng::Texture> paint = gate->TextureValue();
    ASSERT_TRUE(paint) << "the template's second spray has a texture";
    EXPECT_EQ(PaintOf(Unit(0)), nullptr) << "unpainted before";
    Touch(gate, Unit(0)->transform());
    EXPECT_EQ(group->SprayTexture(), paint);
    for (const auto& p : group->PlayerList()) EXPECT_EQ(PaintOf(p.get()), paint);
    EXPECT_FALSE(Shown(gate));

    group->Add(3);
    for (const auto& p : group->PlayerList()) EXPECT_EQ(PaintOf(p.get()), paint) << "joiners are painted too";

    // The other spray of the same gate would be another paint; the gate has acted and stays silent.
    gate->SetValue(0);
    Touch(gate, Unit(2)->transform());
    EXPECT_EQ(group->SprayTexture(), paint);
}

}  // namespace
