#pragma once
// LevelScaler: tweens its target's local scale to the magnification of a level, looked up in a
// LevelSizeDataTable (the nearest lower level when the level has no row).
//
//   scaler->SetLevel(ModelSizeTable::Instance(), 7);   // clamps to the table's levels, then scales
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "src/effects/Vector3Lerp.h"

#include <algorithm>

class LevelScaler : public eng::Component {
    MR_TYPE(LevelScaler, eng::Component)

    // Advances the running scale change.
    void Update() override;

    // Sets the level without scaling (derived scalers may do more).
    virtual void Init(int initLevel) { m_Level = initLevel; }

    // Clamps `newLevel` to the table's levels, makes it the level and, when the table has a row for it
    // (or a neighbour), tweens the target towards that magnification over m_ScaleTime seconds. A missing
    // table changes nothing.
    template <class TTable>
    void SetLevel(const TTable* dataTable, int newLevel) {
        if (!dataTable) return;
        newLevel = std::max(dataTable->MinLevel(), std::min(newLevel, dataTable->MaxLevel()));
        m_Level = newLevel;
        typename TTable::Data row;
        if (!dataTable->TryGetDataFromLevelComplement(newLevel, row)) return;
        StartScaling(row.Value);
    }

    // The object whose local scale is driven.
    eng::Transform* Target() const { return m_Target.get(); }
    // The current level.
    int Level() const { return m_Level; }
    // The magnification of the current level.
    float Magnification() const { return m_Magnification; }
    // A scale change is running.
    bool IsScaling() const { return m_IsScaling; }

private:
    void StartScaling(float magnification);

    eng::Ref<eng::Transform> m_Target;
    float m_ScaleTime = 0.0f;
    Vector3Lerp m_Lerp;
    int m_Level = 0;
    float m_Magnification = 0.0f;
    bool m_IsScaling = false;
};
