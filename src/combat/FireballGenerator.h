#pragma once
// FireballGenerator: the scene's one source of fireballs. It keeps one pool per colour type, filled on
// demand from the first template listed for that type, hands fireballs out active under its own
// transform and takes them back inactive. Fireballs are never destroyed during a stage; handing out and
// giving back only re-parent and switch activation, so steady play allocates nothing.
//
//   Fireball* fireball = nullptr;
//   if (FireballGenerator* gen = FireballGenerator::Instance();
//       gen && gen->TryGetFireball(FireballGenerator::FireballType::Red, this, muzzle, fireball)) {
//       fireball->SetScale(0.8f);
//       fireball->StartMove(transform()->forward(), 12.0f, 2.0f);
//   }
#include "engine/core/Math.h"
#include "engine/resources/Asset.h"
#include "src/common/SingletonComponent.h"
#include "src/util/ObjectPool.h"

#include <map>
#include <memory>
#include <vector>

class Fireball;
class IFireballTarget;

class FireballGenerator : public SingletonComponent<FireballGenerator> {
    MR_TYPE(FireballGenerator, SingletonComponent<FireballGenerator>)

    // Colour of a fireball; each colour has its own template and pool.
    enum class FireballType : int { Blue = 0, Red = 1, Purple = 2 };

    // Which template serves which colour.
    struct FireballData {
        MR_RECORD(FireballData)
        // The colour the template serves.
        FireballType Type() const { return m_Type; }
        // The template; its root carries the Fireball component.
        const std::shared_ptr<eng::Prefab>& Prefab() const { return m_Prefab; }

        FireballType m_Type = FireballType::Blue;
        std::shared_ptr<eng::Prefab> m_Prefab;
    };

    FireballGenerator();
    ~FireballGenerator() override;

    // Hands out a fireball of the type thrown by `from`: initialised, under this generator's transform,
    // at startPos and active. False (and null) while UsagePermission is off, when the type has no
    // template or its pool gives nothing.
    bool TryGetFireball(FireballType fireballType, IFireballTarget* from, const eng::Vector3& startPos,
                        Fireball*& fireball);
    // Takes a fireball back: under this generator's transform, inactive, free in the type's pool.
    // Nothing happens for a type without a pool.
    void Release(FireballType fireballType, Fireball* fireball);
    // Takes every fireball in flight back (the stage stops). The fireballs' own fields are left as they
    // are; the next hand-out overwrites them.
    void ForceReleaseAll();

    // The templates by colour, as set in the scene.
    const std::vector<FireballData>& FireballDataList() const { return m_FireballDataList; }
    // The pool of a type, or null while none has been made (tests and tools).
    const ObjectPool<Fireball>* FindPool(FireballType fireballType) const;
    // Number of fireballs handed out and not yet given back, over all types.
    int ActiveFireballCount() const;

    // No fireball is handed out while this is false.
    bool UsagePermission = true;

private:
    ObjectPool<Fireball>* GetPool(FireballType fireballType);

    std::vector<FireballData> m_FireballDataList;
    std::map<FireballType, std::unique_ptr<ObjectPool<Fireball>>> m_PoolDict;
};
