#pragma once
// Goal: the finish of the course, a scene object the stage manager moves to the goal row's distance.
// While active, every contact its hit area reports from an object carrying an IGoalTarget raises
// OnGoalBeginEvent (repeats are expected; the stage manager only sets a flag). It also marks the point
// the group walks to at the goal and the point where the boss stands.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class HitArea;

class Goal : public eng::Component {
    MR_TYPE(Goal, eng::Component)

    // Where the goal staging walks the group to.
    eng::Transform* GoalPoint() const { return m_GoalPoint.get(); }
    // Where the stage manager places the boss (a child of the goal, so it moves with it).
    eng::Transform* BossPoint() const { return m_BossPoint.get(); }
    // Whether contacts count.
    bool IsActive() const { return m_IsActive; }

    // A goal target touched the goal while it was active.
    eng::Event<void()> OnGoalBeginEvent;

    // Switches the goal and its hit area on or off (the hit area forgets what it held).
    void SetActive(bool isActive);
    // Scales the model to the offset plus `width` across x and z (y unchanged).
    void SetWidth(float width);

    void Awake() override;
    void OnDestroy() override;

private:
    void OnHit(eng::Transform* hitTarget, eng::Vector3 hitPoint);

    float m_EditorWidth = 0;  // the width the scene was built for; not read during play
    float m_WidthOffset = 0;
    eng::Ref<eng::Transform> m_ModelRoot;
    eng::Ref<eng::Transform> m_GoalPoint;
    eng::Ref<eng::Transform> m_BossPoint;
    eng::Ref<HitArea> m_HitArea;
    bool m_IsActive = false;
};
