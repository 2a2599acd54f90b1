#pragma once
// Enemy: a monster standing on the road where the stage table puts it. It idles until a player unit enters
// its search cone, then faces that unit, chases it by applying forces to its body and repeats its attack
// animation, releasing a fireball forward at 0.4 × m_FireballAttackRate into each swing. Every player
// fireball costs it one hit point; with none left it is switched off.
//
// Template ("Prefabs/Combat/Enemy"): the root carries the Animator (states "Idle", "Attack", "Death"),
// a dynamic Rigidbody without gravity (height and tilt frozen), its collider (the target of player
// fireballs) and this component; a child holds the SearchArea with its sphere trigger, another child
// marks where fireballs appear.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/combat/AnimController.h"
#include "src/combat/FireballGenerator.h"
#include "src/combat/IFireballTarget.h"
#include "src/combat/InsetActionData.h"
#include "src/stage/StageObjectBase.h"
#include "src/util/IntValueCount.h"

#include <functional>
#include <memory>
#include <optional>

namespace eng {
class Animator;
class Rigidbody;
}  // namespace eng
class EnemyParam;
class SearchArea;

class Enemy : public StageObjectBase, public IFireballTarget {
    MR_TYPE(Enemy, StageObjectBase)

    // The motions of an enemy (values of its animation controller).
    enum class MotionType : int { None = 0, Idle = 1, Attack = 2, Death = 3 };

    // Fraction of m_FireballAttackRate, of the attack motion's length, at which the fireball leaves.
    static constexpr float FIREBALL_INVOKE_TIME_RATE = 0.4f;

    Enemy();
    ~Enemy() override;

    // ---- Engine steps ----
    // Level counter, throw timing, hit points, search subscriptions, animation controller; starts
    // inactive.
    void Awake() override;
    // Steps the animation controller.
    void Update() override;
    // Chases the unit being looked at.
    void FixedUpdate() override;
    // Undoes the search subscriptions when the search area still exists.
    void OnDestroy() override;

    // ---- StageObjectBase ----
    // Nothing to prepare.
    void Init(StageManager* stage) override;
    // Stands (the standing motion at once), switches the search area and makes the body dynamic
    // (active) or kinematic (inactive).
    void SetActive(bool isActive) override;

    // ---- IFireballTarget ----
    eng::GameObject* gameObject() const override { return eng::Component::gameObject(); }
    int FireballGroupId() const override { return ENEMY_GROUP_ID; }
    int AttackPower() const override { return DEFAULT_ATTACK_POWER; }
    // A player's fireball hit it: loses hit points; at 0 switches off and hides. Ignored while inactive.
    void DamageFromFireball(IFireballTarget* from) override;
    // Nothing happens when its fireball lands.
    void HitFromFireball(IFireballTarget* to) override;

    // ---- State ----
    // Hit points left.
    int Hp() const { return m_Hp.Value(); }
    // Hit points at creation.
    int InitHp() const { return m_InitHp; }
    // The unit being chased, or null.
    eng::Transform* LookTarget() const { return m_LookTarget.get(); }
    // The search area that spots units.
    SearchArea* GetSearchArea() const { return m_SearchArea.get(); }
    // The motion the animation controller considers current.
    MotionType CurrentMotion() const;
    // The tuning asset.
    EnemyParam* Param() const { return m_Param.get(); }

private:
    void OnHit(eng::Transform* hitTarget, eng::Vector3 hitPoint);
    void OnExit(eng::Transform* exitTarget);
    void PlayAttack();
    void FireballAttack();
    float AttackRate() const;

    // Scene-set.
    std::shared_ptr<EnemyParam> m_Param;
    eng::Ref<eng::Animator> m_Animator;
    eng::Ref<eng::Rigidbody> m_Rigid;
    eng::Ref<SearchArea> m_SearchArea;
    int m_InitHp = 1;
    MotionType m_InitMotion = MotionType::Idle;
    MotionType m_AttackMotion = MotionType::Attack;
    MotionType m_DeathMotion = MotionType::Death;
    eng::Ref<eng::Transform> m_FireballInstancePoint;
    FireballGenerator::FireballType m_FireballType = FireballGenerator::FireballType::Red;

    // Run time.
    std::optional<AnimController<int>> m_AnimController;
    InsetActionDataList m_InsetActionDataList;
    std::function<void()> m_AttackAgainCallback;
    eng::Ref<eng::Transform> m_LookTarget;
    IntValueCount m_Hp;
    eng::Ref<SearchArea> m_SubscribedSearchArea;
};
