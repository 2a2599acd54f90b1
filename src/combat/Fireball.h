#pragma once
// Fireball: a pooled shot that travels straight at a fixed speed, trailing its flame particles. When its hit
// area touches a target of the other side, it reports the hit to both the target and the shooter and returns
// to its generator's pool; it also returns when its life time runs out. One flight hits one object at most.
//
// Templates ("Prefabs/Combat/Fireball<Colour>"): a root with the Fireball, a HitArea in trigger mode
// with interruption on (so touching something that is no target never blocks a real one), a trigger
// sphere and a kinematic body; the flame is a particle system below it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/combat/FireballGenerator.h"

#include <vector>

namespace eng {
class ParticleSystem;
}
class HitArea;
class IFireballTarget;

class Fireball : public eng::Component {
    MR_TYPE(Fireball, eng::Component)

    // Subscribes to the hit area and finds the particle systems of the flame.
    void Awake() override;
    // Switches the hit area on with the fireball.
    void OnEnable() override;
    // Flies and counts down the life time while moving.
    void Update() override;
    // Switches the hit area off, so a pooled fireball forgets any contact it held.
    void OnDisable() override;
    // Undoes the subscription when the hit area still exists.
    void OnDestroy() override;

    // Takes the generator, pool type and source of this flight and restarts the flame.
    void Init(FireballGenerator* fireballGenerator, FireballGenerator::FireballType fireballType,
              IFireballTarget* from);
    // Local scale = (1, 1, 1) × size.
    void SetScale(float size);
    // Starts flying along direction at speed for lifeTime seconds (positive infinity: until it hits
    // something or is taken back).
    void StartMove(const eng::Vector3& direction, float speed, float lifeTime);
    // Gives the fireball back to its generator and clears the flight.
    void Destroy();

    // Flying.
    bool IsMove() const { return m_IsMove; }
    // The pool the fireball belongs to.
    FireballGenerator::FireballType FireballType() const { return m_FireballType; }
    // The source of the current flight, or null.
    IFireballTarget* From() const { return m_From.get(); }
    // The flight direction and speed.
    const eng::Vector3& Direction() const { return m_Direction; }
    float Speed() const { return m_Speed; }
    // Seconds flown and the life time of this flight.
    float LifeTimeCount() const { return m_LifeTimeCount; }
    float LifeTime() const { return m_LifeTime; }
    // The hit area that detects contacts.
    HitArea* GetHitArea() const { return m_HitArea.get(); }

private:
    void OnHit(eng::Transform* hitTarget, eng::Vector3 hitPoint);

    eng::Ref<eng::ParticleSystem> m_Particle;
    eng::Ref<HitArea> m_HitArea;

    eng::Ref<FireballGenerator> m_FireballGenerator;
    FireballGenerator::FireballType m_FireballType = FireballGenerator::FireballType::Blue;
    eng::Ref<IFireballTarget> m_From;
    int m_FromGroupId = -1;  // the source's group, kept for the flight
    eng::Vector3 m_Direction{0.0f};
    float m_Speed = 0.0f;
    bool m_IsEnableLifeTime = false;
    float m_LifeTime = 0.0f;
    float m_LifeTimeCount = 0.0f;
    bool m_IsMove = false;

    eng::Ref<HitArea> m_SubscribedHitArea;
    std::vector<eng::Ref<eng::ParticleSystem>> m_ParticleList;  // m_Particle and the systems below it
};
