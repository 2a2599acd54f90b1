#pragma once
// UIGame: the screen during a run: a level bar hovering above the player group showing how close the next
// evolution is, and a reaction image that appears when the group evolves (Greet) or drops back (Opps). One
// stage setting turns both on or off.
//
//   ui->Init();                                          // after the stage was built
//   ui->SetDisplayMonsterLevelGauge(settings.IsEnableDisplayPlayerLevelGauge);
#include "engine/core/Object.h"
#include "src/common/GameDefine.h"
#include "src/ui/UICanvasBase.h"
#include "src/units/Player.h"

#include <memory>

class UIGauge;
class UIReaction;

class UIGame : public UICanvasBase {
    MR_TYPE(UIGame, UICanvasBase)

    // Unsubscribes from the player group's status.
    void OnDestroy() override;

    // Points the gauge at the player group and the output camera (when the gauge is shown at that
    // moment) and listens to the group's step, monster type and progress.
    void Init();
    // Shows or hides the gauge and the reaction picture together.
    void SetDisplayMonsterLevelGauge(bool isDisplay);

    // Handlers of the group's status events.
    void OnChangePlayerStep(int beforeStep, int afterStep);
    void OnChangePlayerMonsterType(GameDefine::PlayerMonsterType beforeMonsterType,
                                   GameDefine::PlayerMonsterType afterMonsterType);
    void OnChangeNextStepProgress(float beforeValue, float afterValue);

    UIGauge* MonsterLevelGauge() const { return m_UiMonsterLevelGauge.get(); }
    UIReaction* Reaction() const { return m_UiReaction.get(); }

protected:
    // The gauge starts or stops following the group.
    void DoShow() override;
    void DoHide() override;

private:
    bool IsGaugeActive() const;
    bool IsReactionActive() const;
    void Unsubscribe();

    eng::Ref<UIGauge> m_UiMonsterLevelGauge;
    eng::Ref<UIReaction> m_UiReaction;
    // The status record listened to, so the handlers can be removed when the screen goes.
    std::weak_ptr<Player::StatusData> m_SubscribedStatus;
};
