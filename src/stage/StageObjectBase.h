#pragma once
// StageObjectBase: the base of every object the stage manager creates from a stage row (panels,
// gates, enemies, the boss). The stage manager places the object, calls Init once, gives it its lane,
// and switches its reactions on and off with SetActive for the whole run.
#include "engine/core/Component.h"
#include "src/stage/ILaneObject.h"

#include <memory>

class IntValueCount;
class StageManager;

class StageObjectBase : public eng::Component, public ILaneObject {
    MR_TYPE(StageObjectBase, eng::Component)

    StageObjectBase();
    ~StageObjectBase() override;

    // ---- ILaneObject ----
    int LaneIndex() const override { return m_LaneIndex; }
    void SetLaneIndex(int laneIndex) override { m_LaneIndex = laneIndex; }

    // The on-creation step: creates the level counter. Overrides call it first.
    void Awake() override;

    // Called once by the stage manager right after the object has been placed.
    virtual void Init(StageManager* stage) = 0;
    // Switches the object's reactions (hit area, search, chasing) on or off.
    virtual void SetActive(bool isActive) = 0;

    // The level counter's value, 0 before the counter exists.
    int CurrentLevel() const;
    // Sets the level counter (nothing before the counter exists).
    void SetLevel(int level);

    // A hit on the object has been accepted (never goes back to false).
    bool IsHit() const { return m_IsHit; }
    // The object reacts to hits (last value given to SetActive).
    bool IsActive() const { return m_IsActive; }
    // The object's extent across the road: the x range of its enabled colliders' bounds, or a unit's
    // width around its position without any.
    void ExtentX(float& minX, float& maxX) const;

protected:
    std::unique_ptr<IntValueCount> m_Level;
    int m_LaneIndex = 0;
    bool m_IsHit = false;
    bool m_IsActive = false;
};
