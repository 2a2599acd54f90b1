/*
 * Swaps between the step models of one monster type while the requested motion carries over. Awake
 * prepares the models and shows the first; later swaps go through TryStepChange, which moves the
 * event subscriptions from the old model to the new one, so one model at a time reports to this
 * group. m_AnimationState links the parts: ChangeAnimationState writes it, LateUpdate refreshes it
 * from the shown model, and a swap replays it.
 */
#include "src/units/CharacterManagement.h"

#include "engine/serialize/Reflect.h"
#include "src/combat/Fireball.h"
#include "src/combat/FireballGenerator.h"
#include "src/units/Character.h"

#include <algorithm>
#include <utility>

MR_DEFINE_RECORD(CharacterManagement::StepData, m_Character)
MR_DEFINE_TYPE(CharacterManagement, m_StepDataList)

CharacterManagement::CharacterManagement() = default;
CharacterManagement::~CharacterManagement() = default;

void CharacterManagement::Awake() {
    const int count = static_cast<int>(m_StepDataList.size());
    m_Step.SetValue(1);
    // With an empty list the upper bound stays 1, so the range is not turned round to 1 to 0.
    m_Step.IdoClamp(1, std::max(1, count));

    for (StepData& data : m_StepDataList) {
        if (Character* character = data.GetCharacter()) {
            // The controller must exist before TryStepChange below asks the first model to play a
            // motion.
            character->Init();
            character->SetActive(false);
        }
    }
    TryStepChange(m_Step.Min());
}

void CharacterManagement::LateUpdate() {
    // Copying the motion back keeps a swap from replaying a motion that has already ended.
    if (Character* character = CurrentCharacter()) m_AnimationState = character->CurrentAnimationState();
}

Character* CharacterManagement::CurrentCharacter() const {
    if (m_CurrentStepIndex < 0 || m_CurrentStepIndex >= static_cast<int>(m_StepDataList.size())) return nullptr;
    return m_StepDataList[static_cast<size_t>(m_CurrentStepIndex)].GetCharacter();
}

bool CharacterManagement::TryStepChange(int nextStep) {
    // Steps count from 1: with three entries 1 to 3 pass, while 0 and 4 are refused before the
    // shown model is touched.
    if (nextStep < 1 || nextStep > static_cast<int>(m_StepDataList.size())) return false;
    Character* next = m_StepDataList[static_cast<size_t>(nextStep - 1)].GetCharacter();
    if (!next) return false;

    // The shown model is hidden and shown again even when it stays: its hit points refill and its
    // motion carries on. Its subscriptions stay as they are in that case.
    Character* shown = CurrentCharacter();
    if (shown) {
        if (shown != next) {
            shown->OnDeathEvent.Remove(this, &CharacterManagement::OnCharacterDeath);
            shown->OnHitFireballEvent.Remove(this, &CharacterManagement::OnCharacterHitFireball);
        }
        shown->SetActive(false);
    }

    // Showing comes first, because a hidden model ignores ChangeAnimationState.
    next->SetActive(true);
    next->ResetHp();
    next->ChangeAnimationState(m_AnimationState);
    if (shown != next) {
        next->OnDeathEvent.Add(this, &CharacterManagement::OnCharacterDeath);
        next->OnHitFireballEvent.Add(this, &CharacterManagement::OnCharacterHitFireball);
    }

    // The index counts from 0 and the step from 1, so step 3 is stored as index 2; both must
    // change together.
    m_CurrentStepIndex = nextStep - 1;
    m_Step.SetValue(nextStep);
    return true;
}

void CharacterManagement::ChangeAnimationState(int state, std::function<void()> endCallback,
                                               InsetActionDataList insetActionDataList) {
    // Stored even when no model is shown, so the next successful TryStepChange plays it.
    m_AnimationState = state;
    if (Character* character = CurrentCharacter())
        character->ChangeAnimationState(state, std::move(endCallback), std::move(insetActionDataList));
}

void CharacterManagement::FireballAttack(float speed, float lifeTime) {
    Character* character = CurrentCharacter();
    if (!character) return;
    FireballAttack(speed, lifeTime, character->FireballScale());
}

void CharacterManagement::FireballAttack(float speed, float lifeTime, float scale) {
    FireballGenerator* generator = FireballGenerator::Instance();
    Character* character = CurrentCharacter();
    if (!generator || !character || !character->IsEnableFireballAttack()) return;

    eng::Transform* point = character->FireballInstancePoint();
    const eng::Vector3 startPos = point ? point->position() : character->transform()->position();
    Fireball* fireball = nullptr;
    if (!generator->TryGetFireball(character->GetFireballType(), character, startPos, fireball) || !fireball)
        return;
    fireball->SetScale(scale);
    fireball->StartMove(transform()->forward(), speed, lifeTime);
}

void CharacterManagement::OnCharacterDeath(Character* character) { OnDeathEvent.Invoke(this, character); }

void CharacterManagement::OnCharacterHitFireball(Character* character) {
    OnHitFireballEvent.Invoke(this, character);
}
