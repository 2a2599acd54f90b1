#pragma once
// EffectPlayer: one instance of an effect template (on the template's root), played and taken back by
// the EffectManager. Each listed particle system gets a ParticleEndJudge; once every system that counts
// (m_IsUsed) has reported its stop, the instance gives itself back to the manager's pool, raises
// OnEndEvent and goes inactive under the manager.
//
// Switched off by anything else while it plays (say its parent goes inactive), it asks the manager to
// take it back at the manager's next frame, without OnEndEvent.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/effects/EffectType.h"

#include <cstdint>
#include <vector>

namespace eng {
class ParticleSystem;
}

namespace Effect {

class EffectManager;
class ParticleEndJudge;

class EffectPlayer : public eng::Component {
    MR_TYPE(EffectPlayer, eng::Component)

    // One particle system of the effect.
    struct ParticleData {
        MR_RECORD(ParticleData)
        ParticleData() = default;
        // A record of `particle`; `isUsed` tells whether it counts towards the end of the effect.
        ParticleData(eng::ParticleSystem* particle, bool isUsed);

        eng::Ref<eng::ParticleSystem> m_Particle;  // the system (editor-set)
        bool m_IsUsed = true;                      // the effect waits for this system to stop
        int Id = 0;                                // the Id of the system's ParticleEndJudge
        bool IsEnd = false;                        // the system has reported its stop in this run
    };

    // Gives every listed system an end judge (with stop action Callback) and listens to it.
    void Awake() override;
    // Switched off while playing by something else: queued for taking back at the manager's next frame.
    void OnDisable() override;
    // Leaves the manager's pool and stops listening to the judges.
    void OnDestroy() override;

    // Starts a run for `effectManager` as `effectType` at world position `pos`: every system restarted
    // from empty, IsEnd false, the object active.
    void Init(EffectManager* effectManager, EffectType effectType, const eng::Vector3& pos);
    // Stops and clears every system, then (with a manager) gives the instance back to it, raising
    // OnEndEvent when `isCall`, and leaves it inactive under the manager. IsEnd is left as it is.
    void Stop(bool isCall);
    // Sets the start colour of every listed system (counted or not) to the one constant colour.
    void SetColor(const eng::Color& color);

    // The type this instance was played as.
    EffectType GetEffectType() const { return m_EffectType; }
    // Every counted system has reported its stop in the current run.
    bool IsEnd() const { return m_IsEnd; }
    // The effect's particle systems.
    const std::vector<ParticleData>& ParticleDataList() const { return m_ParticleDataList; }
    // The manager that played this instance; null before the first play or once it is gone.
    EffectManager* GetEffectManager() const { return m_EffectManager.get(); }

    // Raised with this instance when it ends by itself (and by Stop(true)).
    eng::Event<void(EffectPlayer*)> OnEndEvent;

private:
    void ParticleEnd(ParticleEndJudge* judge);
    // Release on the manager, as our own move.
    void GiveBack(EffectManager* manager);
    // Back under the manager and inactive, unless a handler of OnEndEvent played this instance again
    // (its play count moved on from `playCount`).
    void PutAway(uint32_t playCount);

    std::vector<ParticleData> m_ParticleDataList;
    eng::Ref<EffectManager> m_EffectManager;
    EffectType m_EffectType = EffectType::MonsterEvolution;
    bool m_IsEnd = false;
    bool m_IsPuttingAway = false;  // the deactivation is our own, not something else's
    uint32_t m_PlayCount = 0;      // runs started by Init
};

}  // namespace Effect
