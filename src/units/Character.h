#pragma once
// Character: one monster model (one evolution step of one monster type): its animator and motion
// controller, the renderer painted by spray gates, its hit points, its size in the formation and how it
// throws fireballs. A CharacterManagement shows one Character at a time; hidden models keep their hit
// points and controller but ignore motions and damage.
//
// The model's collider sits on the Character's own object, so a fireball that touches it finds this
// IFireballTarget; a HitTarget next to it redirects panels, gates, the goal and enemies to the unit.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "src/combat/AnimController.h"
#include "src/combat/FireballGenerator.h"
#include "src/combat/IFireballTarget.h"
#include "src/combat/InsetActionData.h"
#include "src/util/IntValueCount.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Animator;
class CapsuleCollider;
class Renderer;
}  // namespace eng
namespace Mat {
class MaterialParametersChanger;
}

class Character : public eng::Component, public IFireballTarget {
    MR_TYPE(Character, eng::Component)

    Character();
    ~Character() override;

    // ---- Engine steps ----
    // Hit points, radius and the material changer.
    void Awake() override;
    // Advances the motion controller and copies its current motion.
    void Update() override;
    // Releases the property blocks of the material changer.
    void OnDestroy() override;

    // Builds the motion controller: motion 0 is the empty state, motion i + 1 the i-th state name.
    void Init();
    // Plays a motion (only while shown), not forced, without transition.
    void ChangeAnimationState(int state, std::function<void()> endCallback = {},
                              InsetActionDataList insetActionDataList = nullptr);
    // Refills the hit points.
    void ResetHp();
    // Shows (true) or hides the model.
    void SetActive(bool isActive);

    // ---- IFireballTarget ----
    eng::GameObject* gameObject() const override { return eng::Component::gameObject(); }
    // The player side.
    int FireballGroupId() const override { return 0; }
    int AttackPower() const override { return m_AttackPower; }
    // Takes the source's attack power from the hit points; raises OnDeathEvent at 0 and OnHitFireballEvent
    // on every hit. Ignored while hidden.
    void DamageFromFireball(IFireballTarget* from) override;
    // Nothing: a player model's landed fireball changes nothing on the model.
    void HitFromFireball(IFireballTarget* to) override;

    // ---- State ----
    // The controller's current motion, copied every frame.
    int CurrentAnimationState() const { return m_CurrentAnimationState; }
    // Size used to space the formation: the capsule radius plus the offset.
    float Radius() const { return m_Radius; }
    void SetRadius(float radius) { m_Radius = radius; }
    // Writes the paint through a per-renderer property block (null before the model was first shown).
    Mat::MaterialParametersChanger* MaterialChanger() const { return m_MaterialChanger.get(); }
    // Shown and taking part.
    bool IsActive() const { return m_IsActive; }
    // The current hit points.
    int Hp() const { return m_Hp.Value(); }
    // Hit points when shown.
    int InitHp() const { return m_InitHp; }
    // This model can throw fireballs.
    bool IsEnableFireballAttack() const { return m_IsEnableFireballAttack; }
    // Where its fireballs appear (null: at the model's own position).
    eng::Transform* FireballInstancePoint() const { return m_FireballInstancePoint.get(); }
    // The colour of its fireballs.
    FireballGenerator::FireballType GetFireballType() const { return m_FireballType; }
    // Scale of its automatic fireballs.
    float FireballScale() const { return m_FireballScale; }
    // The animator of the model.
    eng::Animator* GetAnimator() const { return m_Animator.get(); }
    // The motion controller, null before Init.
    AnimController<int>* GetAnimController() const { return m_AnimController.get(); }

    // Hit points reached 0 (raised on every hit at 0).
    eng::Event<void(Character*)> OnDeathEvent;
    // A fireball hit the model (after OnDeathEvent).
    eng::Event<void(Character*)> OnHitFireballEvent;

private:
    // Scene-set.
    eng::Ref<eng::Animator> m_Animator;
    eng::Ref<eng::Renderer> m_Renderer;
    eng::Ref<eng::CapsuleCollider> m_CapsuleCollider;
    float m_RadiusOffset = 0.0f;
    int m_InitHp = 1;
    bool m_IsEnableFireballAttack = false;
    eng::Ref<eng::Transform> m_FireballInstancePoint;
    FireballGenerator::FireballType m_FireballType = FireballGenerator::FireballType::Blue;
    float m_FireballScale = 1.0f;
    std::vector<std::string> m_MotionStateNameList;

    // Run time.
    std::unique_ptr<AnimController<int>> m_AnimController;
    IntValueCount m_Hp;
    int m_CurrentAnimationState = 0;
    float m_Radius = 0.0f;
    std::unique_ptr<Mat::MaterialParametersChanger> m_MaterialChanger;
    bool m_IsActive = false;
    const int m_AttackPower = -1;
};
