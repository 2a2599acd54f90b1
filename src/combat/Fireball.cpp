#include "src/combat/Fireball.h"

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/serialize/Reflect.h"
#include "src/combat/HitArea.h"
#include "src/combat/IFireballTarget.h"

#include <cmath>
#include <limits>

MR_DEFINE_TYPE(Fireball, m_Particle, m_HitArea)

void Fireball::Awake() {
    if (HitArea* area = m_HitArea.get()) {
        area->OnHitEvent.Add(this, &Fireball::OnHit);
        m_SubscribedHitArea = area;
    }
    // The flame may be built of several systems; restarting them one by one (without the engine's
    // search through the children) keeps hand-outs free of allocations.
    if (eng::ParticleSystem* particle = m_Particle.get()) {
        std::vector<eng::ParticleSystem*> systems;
        particle->gameObject()->GetComponentsInChildren(systems, true);
        m_ParticleList.reserve(systems.size());
        for (eng::ParticleSystem* system : systems)
            m_ParticleList.emplace_back(system);
    }
}

void Fireball::OnEnable() {
    if (HitArea* area = m_HitArea.get()) area->SetActive(true);
}

void Fireball::OnDisable() {
    if (HitArea* area = m_HitArea.get()) area->SetActive(false);
}

void Fireball::OnDestroy() {
    if (HitArea* area = m_SubscribedHitArea.get()) area->OnHitEvent.Remove(this, &Fireball::OnHit);
    m_SubscribedHitArea = nullptr;
}

void Fireball::Init(FireballGenerator* fireballGenerator, FireballGenerator::FireballType fireballType,
                    IFireballTarget* from) {
    m_FireballGenerator = fireballGenerator;
    m_FireballType = fireballType;
    m_From = from;
    m_FromGroupId = from ? from->FireballGroupId() : -1;
    for (const eng::Ref<eng::ParticleSystem>& ref : m_ParticleList) {
        if (eng::ParticleSystem* system = ref.get()) {
            system->Stop(false);
            system->Clear(false);
            system->Play(false);
        }
    }
}

void Fireball::SetScale(float size) { transform()->SetLocalScale(eng::Vec::one * size); }

void Fireball::StartMove(const eng::Vector3& direction, float speed, float lifeTime) {
    m_Direction = direction;
    m_Speed = speed;
    m_LifeTime = lifeTime;
    m_LifeTimeCount = 0.0f;
    m_IsEnableLifeTime = !(std::isinf(lifeTime) && lifeTime > 0.0f);
    m_IsMove = true;
}

void Fireball::Update() {
    if (!m_IsMove) return;
    const float dt = eng::Time::deltaTime();
    if (m_IsEnableLifeTime) {
        if (m_LifeTime > m_LifeTimeCount) {
            m_LifeTimeCount += dt;
        } else {
            Destroy();
            return;
        }
    }
    eng::Transform* t = transform();
    t->SetPosition(t->position() + m_Direction * m_Speed * dt);
}

void Fireball::OnHit(eng::Transform* /*hitTarget*/, eng::Vector3 /*hitPoint*/) {
    // Not thrown (yet): nothing to tell anyone, whatever it touches.
    if (!m_From.WasAssigned()) return;
    // The collider actually touched counts, not the target a HitTarget redirects to.
    HitArea* area = m_HitArea.get();
    eng::Transform* touched = area ? area->VirtualTarget() : nullptr;
    if (!touched) return;
    IFireballTarget* target = touched->gameObject()->GetComponent<IFireballTarget>();
    if (!target) return;  // not a fireball target: fly on
    IFireballTarget* from = m_From.get();
    if (target == from || target->FireballGroupId() == m_FromGroupId) return;
    if (!from) {
        // The thrower is gone: there is no one to take the attack power from, so the flight just ends.
        Destroy();
        return;
    }
    target->DamageFromFireball(from);
    from->HitFromFireball(target);
    Destroy();
}

void Fireball::Destroy() {
    if (FireballGenerator* generator = m_FireballGenerator.get()) {
        generator->Release(m_FireballType, this);
    } else {
        gameObject()->SetActive(false);  // never handed out by a generator: at least stop it
    }
    m_FireballGenerator = nullptr;
    m_FireballType = FireballGenerator::FireballType::Blue;
    m_From = nullptr;
    m_FromGroupId = -1;
    m_Direction = eng::Vec::zero;
    m_Speed = 0.0f;
    m_IsMove = false;
    m_LifeTime = 0.0f;
    m_LifeTimeCount = 0.0f;
}
