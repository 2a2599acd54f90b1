/*
 * Lends fireballs from one pool per colour and takes them back. A request goes through GetPool,
 * which makes the pool on first use; the instance is then initialised, placed and only after that
 * activated. Both ways back, one at a time or all together, deactivate the fireball before the
 * pool receives it. Pools are keyed by type, so a fireball has to come back under the type it was
 * handed out with.
 */
#include "src/combat/FireballGenerator.h"

#include "engine/serialize/Reflect.h"
#include "src/combat/Fireball.h"

#include <limits>

MR_DEFINE_RECORD(FireballGenerator::FireballData, m_Type, m_Prefab)
MR_DEFINE_TYPE(FireballGenerator, m_FireballDataList, UsagePermission)

FireballGenerator::FireballGenerator() = default;
// Defaulted here because the header only forward-declares Fireball; the code that destroys the
// pools is compiled where its definition is known.
FireballGenerator::~FireballGenerator() = default;

// A failed search is not remembered, so a type without a usable template is looked up again at
// each request.
ObjectPool<Fireball>* FireballGenerator::GetPool(FireballType fireballType) {
    if (auto it = m_PoolDict.find(fireballType); it != m_PoolDict.end()) return it->second.get();
    for (const FireballData& data : m_FireballDataList) {
        if (data.m_Type != fireballType) continue;
        // The first entry of the type decides, even when it has no usable template.
        eng::GameObject* root = data.m_Prefab ? data.m_Prefab->root() : nullptr;
        Fireball* prefab = root ? root->GetComponent<Fireball>() : nullptr;
        if (!prefab) return nullptr;
        auto pool = std::make_unique<ObjectPool<Fireball>>(prefab, std::numeric_limits<int>::max(), 0);
        // Taken before the move below, which leaves the local pointer null.
        ObjectPool<Fireball>* result = pool.get();
        m_PoolDict.emplace(fireballType, std::move(pool));
        return result;
    }
    return nullptr;
}

// Unlike GetPool this never makes a pool, so looking changes nothing.
const ObjectPool<Fireball>* FireballGenerator::FindPool(FireballType fireballType) const {
    auto it = m_PoolDict.find(fireballType);
    return it != m_PoolDict.end() ? it->second.get() : nullptr;
}

int FireballGenerator::ActiveFireballCount() const {
    int count = 0;
    for (const auto& [type, pool] : m_PoolDict)
        for (const eng::Ref<Fireball>& fireball : pool->ActiveList())
            if (fireball) ++count;
    return count;
}

bool FireballGenerator::TryGetFireball(FireballType fireballType, IFireballTarget* from,
                                       const eng::Vector3& startPos, Fireball*& fireball) {
    fireball = nullptr;
    if (!UsagePermission) return false;
    ObjectPool<Fireball>* pool = GetPool(fireballType);
    if (!pool) return false;
    Fireball* instance = pool->GetInstance();
    if (!instance) return false;
    // Init and the position come before SetActive, so the fireball's hit area, switched on with
    // it, starts with this flight's source and at startPos rather than where the fireball last
    // stopped.
    instance->Init(this, fireballType, from);
    eng::Transform* t = instance->transform();
    t->SetParent(transform(), true);
    t->SetPosition(startPos);
    instance->gameObject()->SetActive(true);
    fireball = instance;
    return true;
}

void FireballGenerator::Release(FireballType fireballType, Fireball* fireball) {
    if (!fireball) return;
    auto it = m_PoolDict.find(fireballType);
    if (it == m_PoolDict.end()) return;
    fireball->transform()->SetParent(transform(), true);
    fireball->gameObject()->SetActive(false);
    it->second->Release(fireball);
}

void FireballGenerator::ForceReleaseAll() {
    for (const FireballData& data : m_FireballDataList) {
        ObjectPool<Fireball>* pool = GetPool(data.m_Type);
        if (!pool) continue;
        // From the last one handed out; entries of instances the engine destroyed are stepped over.
        const std::vector<eng::Ref<Fireball>>& active = pool->ActiveList();
        // Counting down keeps the indices still to be visited valid when a release takes the
        // current entry out of the list.
        for (size_t i = active.size(); i-- > 0;) {
            Fireball* fireball = active[i].get();
            if (!fireball) continue;
            fireball->transform()->SetParent(transform(), true);
            fireball->gameObject()->SetActive(false);
            pool->Release(fireball);
        }
    }
}
