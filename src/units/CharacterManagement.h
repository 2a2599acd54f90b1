#pragma once
// CharacterManagement: the set of models of one monster type, one per evolution step, of which exactly one is
// visible (step 1 at first). TryStepChange switches the visible one, the current motion carries over to the
// new model, and the visible model's death and hit events are passed on. Each player has one of these per
// type and shows only its own type's.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "src/combat/InsetActionData.h"
#include "src/util/IntValueCount.h"

#include <functional>
#include <vector>

class Character;

class CharacterManagement : public eng::Component {
    MR_TYPE(CharacterManagement, eng::Component)

    // The model of one step.
    struct StepData {
        MR_RECORD(StepData)
        Character* GetCharacter() const { return m_Character.get(); }

        eng::Ref<Character> m_Character;
    };

    CharacterManagement();
    ~CharacterManagement() override;

    // ---- Engine steps ----
    // Builds every model's controller, hides them all and shows step 1.
    void Awake() override;
    // Remembers the shown model's current motion (none after a one-shot motion ended).
    void LateUpdate() override;

    // Shows the model of nextStep (refilling its hit points and continuing the remembered motion);
    // false, changing nothing, when there is no model for that step.
    bool TryStepChange(int nextStep);
    // Remembers a motion and plays it on the shown model.
    void ChangeAnimationState(int state, std::function<void()> endCallback = {},
                              InsetActionDataList insetActionDataList = nullptr);
    // The automatic shot of a running player: a fireball of the shown model's kind and scale along this
    // object's forward direction. Nothing without a generator, a shown model or its permission to throw.
    void FireballAttack(float speed, float lifeTime);
    // The same with the given scale.
    void FireballAttack(float speed, float lifeTime, float scale);

    // The motion asked for most recently, or reported by the visible model since.
    int CurrentAnimationState() const { return m_AnimationState; }
    // The shown step (0 before creation finished).
    int CurrentStep() const { return m_Step.Value(); }
    // The shown model, or null.
    Character* CurrentCharacter() const;
    // Entry k - 1 holds the model of step k.
    const std::vector<StepData>& StepDataList() const { return m_StepDataList; }

    // The shown model died (this group, the model).
    eng::Event<void(CharacterManagement*, Character*)> OnDeathEvent;
    // The shown model was hit by a fireball (this group, the model).
    eng::Event<void(CharacterManagement*, Character*)> OnHitFireballEvent;

private:
    void OnCharacterDeath(Character* character);
    void OnCharacterHitFireball(Character* character);

    std::vector<StepData> m_StepDataList;
    int m_AnimationState = 0;
    IntValueCount m_Step;
    int m_CurrentStepIndex = -1;  // index into m_StepDataList of the shown model, -1 for none
};
