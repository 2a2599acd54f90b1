#pragma once
// UIGame: the in-game screen: the level gauge floating over the player group, filled with the progress
// towards the next evolution step, and the reaction picture that pops up when the group evolves
// (Greet) or falls back (Opps). The stage settings switch both on or off together.
//
//   ui->Init();                                          // after the stage was built
//   ui->SetDisplayMonsterLevelGauge(settings.IsEnableDisplayPlayerLevelGauge);
#include "engine/core/Object.h"
#include "src/game/GameDefine.h"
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
