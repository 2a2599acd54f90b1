#pragma once
// UIBossBar: the boss's strength bar during the goal fight. Once the boss has an opponent it shows a
// gauge over the boss's head, full at the start; every damage motion of the boss takes one point off
// (BossHitPoints) and its fall empties it. The bar goes away when the result screen comes.
//
// Template ("Prefabs/UI/Screens/FightCanvas"): an overlay canvas whose root carries this component and
// whose child gauge (UIGauge, m_Gauge) holds the bar.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "src/combat/Boss.h"
#include "src/ui/BossHitPoints.h"

class UIGauge;

class UIBossBar : public eng::Component {
    MR_TYPE(UIBossBar, eng::Component)

    // Hides the gauge until a fight starts.
    void Start() override;
    // Watches the boss: starts the bar with the fight, counts its hits and its fall, hides at the result.
    void LateUpdate() override;

    // The boss watched; null: the stage's boss.
    void SetBoss(Boss* boss) { m_Boss = boss; }
    // The strength shown.
    const BossHitPoints& HitPoints() const { return m_HitPoints; }
    // Whether the gauge is shown.
    bool IsShown() const;

private:
    Boss* CurrentBoss() const;
    void SetShown(bool isShown);

    // Scene-set.
    eng::Ref<UIGauge> m_Gauge;
    float m_HeadHeight = 5.0f;  // world units above the boss's feet where the bar floats

    // Run time.
    eng::Ref<Boss> m_Boss;
    eng::Ref<eng::GameObject> m_HeadPoint;
    BossHitPoints m_HitPoints;
    Boss::MotionType m_LastMotion = Boss::MotionType::None;
    bool m_IsFightSeen = false;
};
