#pragma once
// RepetitiveAffectedObjectTransform: animates the object's local position, rotation (Euler degrees) or scale
// through a list of keyed targets, segment by segment, looping if asked. A segment's curve turns seconds into
// progress (clamped to 0..1), and its last key gives the segment length. Each segment starts from wherever
// the object is at that moment, so a single looping segment stays put after the first pass. Rotations are
// read in [-180, 180), which makes 350 to 10 degrees take the short way through 0.
//
// Orbit mode (rotation with m_IsEnableCustomCenterAxis): the object circles CustomCenterAxis (a point
// in the parent's space) instead of turning in place.
#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

class RepetitiveAffectedObjectTransform : public eng::Component {
    MR_TYPE(RepetitiveAffectedObjectTransform, eng::Component)

    // Which local property is driven.
    enum class Affected : int { Pos = 0, Rot = 1, Scale = 2 };

    // One segment: a target and the curve from elapsed seconds to progress.
    struct ValueData {
        MR_RECORD(ValueData)
        // The target position, Euler angles in degrees, or scale.
        const eng::Vector3& Value() const { return m_Value; }
        // Elapsed seconds to progress (0..1); its last key time is the segment's duration.
        const eng::AnimationCurve& TimeCurve() const { return m_TimeCurve; }
        // Playing starts at this segment (the first one marked).
        bool AsStartingData() const { return m_AsStartingData; }

        eng::Vector3 m_Value{0.0f};
        eng::AnimationCurve m_TimeCurve;
        bool m_AsStartingData = false;
    };

    // Reads the starting value, puts the object at the starting point, and plays if set to.
    void Awake() override;
    // Advances the current segment while active.
    void Update() override;

    // Starts or pauses playing.
    void SetActive(bool isActive) { m_IsActive = isActive; }
    // Puts the object back at the starting point: into the starting segment by the starting ratio.
    void ResetToDefault();
    // `angle` in degrees mapped into [-180, 180).
    static float GetNormalizedAngle180(float angle);

    // Whether the component is playing.
    bool IsActive() const { return m_IsActive; }

    // Pivot of the orbit, in the parent's space (rotation in orbit mode only).
    eng::Vector3 CustomCenterAxis{0.0f};

private:
    eng::Vector3 GetValue() const;
    void SetValue(const eng::Vector3& value);
    void WriteProgress();

    Affected m_Affected = Affected::Pos;
    float m_StartingDataProgressRatio = 0.0f;
    std::vector<ValueData> m_ValueDataList;
    bool m_IsLoop = false;
    bool m_ActiveOnCreate = false;
    bool m_IsEnableCustomCenterAxis = false;

    int m_StartingDataIndex = 0;
    eng::Vector3 m_StartValue{0.0f};
    eng::Vector3 m_StartPosition{0.0f};
    int m_Index = 0;
    ValueData m_CurrentValueData;
    eng::Vector3 m_SnapValue{0.0f};
    float m_Time = 0.0f;
    float m_TimeCount = 0.0f;
    bool m_IsActive = false;
};
