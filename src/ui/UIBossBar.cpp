/*
 * Watches the boss every frame and turns what it sees into a gauge value: gaining a fireball
 * target starts the fight, and later changes of motion and state become hits or a fall in
 * m_HitPoints, whose fraction the gauge shows. The one-time setup runs in the first frame of the
 * fight and continues straight into the normal step.
 */
#include "src/ui/UIBossBar.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/serialize/Reflect.h"
#include "src/camera/CameraManager.h"
#include "src/game/GameManager.h"
#include "src/stage/StageManager.h"
#include "src/ui/UIGauge.h"

MR_DEFINE_TYPE(UIBossBar, m_Gauge, m_HeadHeight)

Boss* UIBossBar::CurrentBoss() const {
    if (Boss* boss = m_Boss.get()) return boss;
    const GameManager* gm = GameManager::Instance();
    const StageManager* stage = gm ? gm->Stage() : nullptr;
    return stage ? stage->GetBoss() : nullptr;
}

bool UIBossBar::IsShown() const {
    const UIGauge* gauge = m_Gauge.get();
    return gauge && gauge->gameObject()->activeSelf();
}

void UIBossBar::SetShown(bool isShown) {
    UIGauge* gauge = m_Gauge.get();
    if (!gauge || gauge->gameObject()->activeSelf() == isShown) return;
    // Following goes off before the gauge is deactivated and comes on only after it is activated,
    // so it is not left on for a hidden gauge.
    if (!isShown) gauge->SetFollowActive(false);
    gauge->gameObject()->SetActive(isShown);
    if (isShown) gauge->SetFollowActive(true);
}

void UIBossBar::Start() {
    SetShown(false);
}

void UIBossBar::LateUpdate() {
    Boss* boss = CurrentBoss();
    UIGauge* gauge = m_Gauge.get();
    if (!boss || !gauge) return;
    if (!m_IsFightSeen) {
        if (!boss->FireballTarget()) return;  // no fight yet
        m_IsFightSeen = true;
        m_HitPoints.Reset(boss->NumOfFightStagingAttack());
        // Starting from the current motion means a damage motion already under way when the fight
        // begins is not counted as a hit.
        m_LastMotion = boss->CurrentMotion();
        // Parented to the boss, so the point moves along with it without further updates.
        m_HeadPoint = eng::GameObject::Create("BossBarPoint", boss->transform());
        m_HeadPoint->transform()->SetPosition(boss->transform()->position() + eng::Vector3(0.0f, m_HeadHeight, 0.0f));
        const auto* cameras = CamManager::CameraManager::Instance();
        eng::Camera* camera = cameras ? cameras->OutputCamera() : nullptr;
        gauge->SetCamera(camera ? camera : eng::Camera::main());
        gauge->SetTarget(m_HeadPoint->transform());
        gauge->SetValue(m_HitPoints.Fraction());
        SetShown(true);
    }
    const Boss::MotionType motion = boss->CurrentMotion();
    const Boss::ActionState state = boss->CurrentState();
    // A hit counts only on the frame the motion changes to Damage: None, Damage, Damage, None
    // takes one point. The losing states are tested first, so a damage motion during them adds no
    // hit.
    if (state == Boss::ActionState::LoseInit || state == Boss::ActionState::Lose)
        m_HitPoints.Fall();
    else if (motion == Boss::MotionType::Damage && m_LastMotion != Boss::MotionType::Damage)
        m_HitPoints.Hit();
    m_LastMotion = motion;
    gauge->SetValue(m_HitPoints.Fraction());

    const GameManager* gm = GameManager::Instance();
    if (gm && gm->CurrentState() >= GameManager::GameState::Result) SetShown(false);
}
