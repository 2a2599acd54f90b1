#pragma once
// EffectManager: plays the game's one-shot particle effects (per-scene singleton). One pool of
// EffectPlayer instances per effect type, made on first use from the template that EffectDataList gives
// for the type; free instances wait inactive under the manager and are reused lowest-created first.
// Play returns null when a type has no template or the point list has no point for it; callers
// tolerate that.
//
//   using Effect::EffectType;
//   if (Effect::EffectManager* effects = Effect::EffectManager::Instance())
//       if (Effect::EffectPlayer* e = effects->Play(EffectType::MonsterIncrease, points, transform()))
//           e->transform()->SetLocalScale(eng::Vector3(2.0f));
//
// An instance ends by itself once its particle systems have stopped. One switched off while it plays
// (its parent went inactive) is queued and taken back at the manager's next frame, without OnEndEvent.
#include "engine/core/Math.h"
#include "src/common/SingletonComponent.h"
#include "src/effects/EffectPlayPointList.h"
#include "src/effects/EffectType.h"
#include "src/util/ObjectPool.h"

#include <map>
#include <memory>
#include <vector>

namespace Effect {

class EffectDataList;
class EffectPlayer;

class EffectManager : public SingletonComponent<EffectManager> {
    MR_TYPE(EffectManager, SingletonComponent<EffectManager>)

    EffectManager();
    ~EffectManager() override;

    // Stops and takes back the instances queued since the last frame (also those queued meanwhile).
    void Update() override;

    // Plays an effect of the type at a world position under parent (null: under the manager); null when
    // the type has no template.
    EffectPlayer* Play(EffectType effectType, const eng::Vector3& pos, eng::Transform* parent);
    // The same at the list's point for the type; null when the list has no point for it.
    EffectPlayer* Play(EffectType effectType, const EffectPlayPointList& effectPlayPointList,
                       eng::Transform* parent);
    // Takes an instance back: under the manager (local values kept) and free in the type's pool.
    void Release(EffectType effectType, EffectPlayer* effectPlayer);
    // Drops an instance that is being destroyed from the type's pool.
    void Remove(EffectType effectType, EffectPlayer* effectPlayer);
    // Queues an instance for stopping and taking back at the manager's next frame.
    void AddNextFrameReleaseEffect(EffectPlayer* effectPlayer);

    // The templates by type, as set on the manager.
    const std::shared_ptr<EffectDataList>& GetEffectDataList() const { return m_EffectDataList; }
    // The pool of a type, or null while none has been made (tests and tools).
    const ObjectPool<EffectPlayer>* FindPool(EffectType effectType) const;
    // The instances waiting to be taken back at the next frame.
    const std::vector<eng::Ref<EffectPlayer>>& NextFrameReleaseEffect() const {
        return m_NextFrameReleaseEffect;
    }

private:
    ObjectPool<EffectPlayer>* GetPool(EffectType effectType);

    std::shared_ptr<EffectDataList> m_EffectDataList;
    std::map<int, std::unique_ptr<ObjectPool<EffectPlayer>>> m_PoolDict;
    std::vector<eng::Ref<EffectPlayer>> m_NextFrameReleaseEffect;
};

}  // namespace Effect
