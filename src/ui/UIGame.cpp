/*
 * Connects the player group's status events to two widgets: progress fills the gauge, while step
 * and monster type changes start a reaction. Init looks the group up through the game manager and
 * its stage, so both must exist by then. Each handler drops an event if its widget is inactive at
 * that moment. The subscribed status record is remembered so that Unsubscribe can detach from it
 * later.
 */
#include "src/ui/UIGame.h"

#include "engine/serialize/Reflect.h"
#include "src/camera/CameraManager.h"
#include "src/game/GameManager.h"
#include "src/stage/StageManager.h"
#include "src/ui/UIGauge.h"
#include "src/ui/UIReaction.h"
#include "src/units/PlayerGroup.h"
#include "src/util/ComponentExtension.h"

MR_DEFINE_TYPE(UIGame, m_UiMonsterLevelGauge, m_UiReaction)

namespace {

// Null when the game manager or the stage is missing, so callers must check the result.
PlayerGroup* CurrentPlayerGroup() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return nullptr;
    StageManager* stage = gm->Stage();
    return stage ? stage->GetPlayerGroup() : nullptr;
}

}  // namespace

// Callers dereference the gauge straight after this check, so it has to be false when no gauge is
// assigned.
bool UIGame::IsGaugeActive() const {
    return ComponentExtension::IsSceneObjectActive(m_UiMonsterLevelGauge.get());
}

bool UIGame::IsReactionActive() const {
    return ComponentExtension::IsSceneObjectActive(m_UiReaction.get());
}

void UIGame::Init() {
    if (GameManager::Instance()) {
        PlayerGroup* group = CurrentPlayerGroup();
        // The target is handed over only if the gauge is active now; showing the gauge later does
        // not set it.
        if (group && IsGaugeActive()) m_UiMonsterLevelGauge->SetTarget(group->LevelGaugePoint());
        if (group) {
            // Detaching first lets Init run again, for the same group or a new one, without
            // handlers being registered twice or left on the old record.
            Unsubscribe();
            if (const std::shared_ptr<Player::StatusData>& status = group->SharedStatusData()) {
                status->OnChangeStepEvent.Add(this, &UIGame::OnChangePlayerStep);
                status->OnChangeMonsterEvent.Add(this, &UIGame::OnChangePlayerMonsterType);
                status->OnChangeNextStepProgressEvent.Add(this, &UIGame::OnChangeNextStepProgress);
                // Stored as a weak pointer, so this screen does not keep the status record alive.
                m_SubscribedStatus = status;
            }
        }
    }
    // Done outside the group check, so the gauge gets its camera even when there is no player
    // group yet.
    CamManager::CameraManager* cameras = CamManager::CameraManager::Instance();
    if (cameras && IsGaugeActive()) m_UiMonsterLevelGauge->SetCamera(cameras->OutputCamera());
}

void UIGame::SetDisplayMonsterLevelGauge(bool isDisplay) {
    ComponentExtension::SetSceneObjectActive(m_UiMonsterLevelGauge.get(), isDisplay);
    ComponentExtension::SetSceneObjectActive(m_UiReaction.get(), isDisplay);
}

void UIGame::DoShow() {
    if (IsGaugeActive()) m_UiMonsterLevelGauge->SetFollowActive(true);
}

void UIGame::DoHide() {
    if (IsGaugeActive()) m_UiMonsterLevelGauge->SetFollowActive(false);
}

// Going from step 2 to 3 greets, from 3 to 2 gives Opps, and 2 to 2 does nothing.
void UIGame::OnChangePlayerStep(int beforeStep, int afterStep) {
    if (!IsReactionActive() || beforeStep == afterStep) return;
    m_UiReaction->StartReaction(afterStep > beforeStep ? UIReaction::ReactionType::Greet
                                                       : UIReaction::ReactionType::Opps);
}

void UIGame::OnChangePlayerMonsterType(GameDefine::PlayerMonsterType beforeMonsterType,
                                       GameDefine::PlayerMonsterType afterMonsterType) {
    if (!IsReactionActive() || beforeMonsterType == afterMonsterType) return;
    // Turning into an Egg counts as falling back; a change to any other type counts as progress.
    m_UiReaction->StartReaction(afterMonsterType == GameDefine::PlayerMonsterType::Egg
                                    ? UIReaction::ReactionType::Opps
                                    : UIReaction::ReactionType::Greet);
}

void UIGame::OnChangeNextStepProgress(float /*beforeValue*/, float afterValue) {
    if (IsGaugeActive()) m_UiMonsterLevelGauge->SetValue(afterValue);
}

void UIGame::Unsubscribe() {
    // If the lock fails, the record is gone along with its events, and nothing is left to remove.
    if (std::shared_ptr<Player::StatusData> status = m_SubscribedStatus.lock()) {
        status->OnChangeStepEvent.Remove(this, &UIGame::OnChangePlayerStep);
        status->OnChangeMonsterEvent.Remove(this, &UIGame::OnChangePlayerMonsterType);
        status->OnChangeNextStepProgressEvent.Remove(this, &UIGame::OnChangeNextStepProgress);
    }
    m_SubscribedStatus.reset();
}

void UIGame::OnDestroy() {
    Unsubscribe();
}
