/*
 * Plays effects from one pool per type and takes the instances back. Play finds or builds the
 * pool, takes an instance, places it under a parent and starts it with Init, handing over the
 * manager and the type. The instance later uses both to call Release when it ends, or Remove when
 * it is destroyed. An instance switched off in mid-play queues itself instead, and Update stops
 * it, which leads back to Release.
 */
#include "src/effects/EffectManager.h"

#include "engine/serialize/Reflect.h"
#include "src/effects/EffectDataList.h"
#include "src/effects/EffectPlayer.h"

#include <limits>

namespace Effect {

MR_DEFINE_TYPE(EffectManager, m_EffectDataList)

EffectManager::EffectManager() = default;
EffectManager::~EffectManager() = default;

ObjectPool<EffectPlayer>* EffectManager::GetPool(EffectType effectType) {
    const int key = static_cast<int>(effectType);
    if (auto it = m_PoolDict.find(key); it != m_PoolDict.end()) return it->second.get();
    EffectPlayer* prefab = nullptr;
    // A failure is not remembered: no entry is made for the type, so the next call searches the
    // templates again.
    if (!m_EffectDataList || !m_EffectDataList->TryGetEffectPrefab(effectType, prefab)) return nullptr;
    auto pool = std::make_unique<ObjectPool<EffectPlayer>>(prefab, std::numeric_limits<int>::max(), 0);
    ObjectPool<EffectPlayer>* result = pool.get();
    m_PoolDict.emplace(key, std::move(pool));
    return result;
}

const ObjectPool<EffectPlayer>* EffectManager::FindPool(EffectType effectType) const {
    auto it = m_PoolDict.find(static_cast<int>(effectType));
    return it != m_PoolDict.end() ? it->second.get() : nullptr;
}

EffectPlayer* EffectManager::Play(EffectType effectType, const eng::Vector3& pos, eng::Transform* parent) {
    ObjectPool<EffectPlayer>* pool = GetPool(effectType);
    if (!pool) return nullptr;
    EffectPlayer* effect = pool->GetInstance();
    if (!effect) return nullptr;
    // Parent first, then Init: SetParent with false keeps the local values, so a parent set after
    // Init had written the world position would carry the effect away from pos.
    effect->transform()->SetParent(parent ? parent : transform(), false);
    effect->Init(this, effectType, pos);
    return effect;
}

EffectPlayer* EffectManager::Play(EffectType effectType, const EffectPlayPointList& effectPlayPointList,
                                  eng::Transform* parent) {
    eng::Transform* point = nullptr;
    effectPlayPointList.TryGetPoint(effectType, point);
    if (!point) return nullptr;
    // The point gives only its position at this moment; the effect hangs under `parent`, not under
    // the point.
    return Play(effectType, point->position(), parent);
}

void EffectManager::Release(EffectType effectType, EffectPlayer* effectPlayer) {
    if (!effectPlayer) return;
    effectPlayer->transform()->SetParent(transform(), false);
    // Uses find instead of GetPool, so giving an instance back cannot create a pool.
    if (auto it = m_PoolDict.find(static_cast<int>(effectType)); it != m_PoolDict.end())
        it->second->Release(effectPlayer);
}

void EffectManager::Remove(EffectType effectType, EffectPlayer* effectPlayer) {
    if (!effectPlayer) return;
    if (auto it = m_PoolDict.find(static_cast<int>(effectType)); it != m_PoolDict.end())
        it->second->Remove(effectPlayer);
}

void EffectManager::AddNextFrameReleaseEffect(EffectPlayer* effectPlayer) {
    // The queue holds a Ref, so an instance destroyed while it waits reads as null in Update and
    // is skipped.
    if (effectPlayer) m_NextFrameReleaseEffect.emplace_back(effectPlayer);
}

void EffectManager::Update() {
    // By index, re-reading the length: an instance queued while others are stopped is handled now too.
    for (size_t i = 0; i < m_NextFrameReleaseEffect.size(); ++i)
        if (EffectPlayer* effect = m_NextFrameReleaseEffect[i].get()) effect->Stop(false);
    m_NextFrameReleaseEffect.clear();
}

}  // namespace Effect
