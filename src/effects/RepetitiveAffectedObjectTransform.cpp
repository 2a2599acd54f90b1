/*
 * Moves, turns or scales its object through a list of segments by blending from a snap value to
 * each segment's target. Awake picks the starting segment and records the starting state,
 * ResetToDefault loads that segment, and Update advances the clock and changes segment when the
 * time is used up. Both write through WriteProgress and SetValue, so the clock, snap value and
 * current segment must be set before it is called.
 */
#include "src/effects/RepetitiveAffectedObjectTransform.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/serialize/Reflect.h"

#include <cmath>

MR_DEFINE_RECORD(RepetitiveAffectedObjectTransform::ValueData, m_Value, m_TimeCurve, m_AsStartingData)
MR_DEFINE_TYPE(RepetitiveAffectedObjectTransform, m_Affected, m_StartingDataProgressRatio, m_ValueDataList,
               m_IsLoop, m_ActiveOnCreate, m_IsEnableCustomCenterAxis, CustomCenterAxis)

float RepetitiveAffectedObjectTransform::GetNormalizedAngle180(float angle) {
    // 350 gives 530, remainder 170, result -10. For -200 the remainder is -20 and the result -200,
    // which the next line lifts to 160.
    float a = std::fmod(angle + 180.0f, 360.0f) - 180.0f;  // fmod keeps the sign of the dividend
    if (a < -180.0f) a += 360.0f;
    return a;
}

void RepetitiveAffectedObjectTransform::Awake() {
    m_StartingDataIndex = 0;
    for (size_t i = 0; i < m_ValueDataList.size(); ++i) {
        if (m_ValueDataList[i].m_AsStartingData) {
            m_StartingDataIndex = static_cast<int>(i);
            break;
        }
    }
    // Read before ResetToDefault moves the object, since a single-segment list uses it as its snap
    // value.
    m_StartValue = GetValue();
    // The orbit starts from where the object stands (not from the parent's origin, which would pull a
    // fresh object onto the pivot at its first reset).
    m_StartPosition = transform()->localPosition();
    if (m_ValueDataList.empty()) {
        // Nothing to play: keep the object as it is.
        eng::Log::Warning("RepetitiveAffectedObjectTransform on '{}' has no segments; it stays still",
                          gameObject()->name());
        m_IsActive = false;
        return;
    }
    ResetToDefault();
    m_IsActive = m_ActiveOnCreate;
}

// Loads the starting segment partway through: with a last key at 2 seconds and a ratio of 0.25,
// the clock starts at 0.5. Whether the component is playing stays unchanged.
void RepetitiveAffectedObjectTransform::ResetToDefault() {
    const int count = static_cast<int>(m_ValueDataList.size());
    if (count == 0) return;
    if (m_StartingDataIndex < 0 || m_StartingDataIndex >= count) m_StartingDataIndex = 0;
    m_CurrentValueData = m_ValueDataList[static_cast<size_t>(m_StartingDataIndex)];
    m_Time = m_CurrentValueData.m_TimeCurve.LastKeyTime();
    m_TimeCount = m_Time * eng::Mathf::Clamp01(m_StartingDataProgressRatio);

    // The segment starts where the previous one ends.
    if (m_StartingDataIndex - 1 >= 0)
        m_SnapValue = m_ValueDataList[static_cast<size_t>(m_StartingDataIndex - 1)].m_Value;
    else if (count >= 2)
        m_SnapValue = m_ValueDataList[static_cast<size_t>(count - 1)].m_Value;
    else
        m_SnapValue = m_StartValue;

    WriteProgress();
    m_Index = m_StartingDataIndex;
}

void RepetitiveAffectedObjectTransform::Update() {
    if (!m_IsActive) return;
    const int count = static_cast<int>(m_ValueDataList.size());
    if (count == 0) {
        m_IsActive = false;
        return;
    }
    // The comparison is strict, so a segment ends on the first frame after its clock has passed
    // the last key. The excess time is dropped, not carried into the next segment.
    if (m_Index < 0 || m_TimeCount > m_Time) {
        int index = m_Index + 1;
        if (index >= count) {
            // Index and clock stay as they are here, so SetActive(true) alone stops again on the
            // next Update; ResetToDefault has to rewind first.
            if (!m_IsLoop) {
                m_IsActive = false;
                return;
            }
            index = 0;
        }
        m_Index = index;
        m_CurrentValueData = m_ValueDataList[static_cast<size_t>(index)];
        m_SnapValue = GetValue();
        m_Time = m_CurrentValueData.m_TimeCurve.LastKeyTime();
        m_TimeCount = 0.0f;
        if (m_Affected == Affected::Rot && m_IsEnableCustomCenterAxis)
            m_StartPosition = transform()->localPosition();
    }
    m_TimeCount += eng::Time::deltaTime();
    WriteProgress();
}

void RepetitiveAffectedObjectTransform::WriteProgress() {
    // With a snap value of 2, a target of 6 and progress 0.5 the result is 4. The clamp means a
    // curve that overshoots 1 still stops at the target.
    const float progress = eng::Mathf::Clamp01(m_CurrentValueData.m_TimeCurve.Evaluate(m_TimeCount));
    SetValue(m_SnapValue + (m_CurrentValueData.m_Value - m_SnapValue) * progress);
}

eng::Vector3 RepetitiveAffectedObjectTransform::GetValue() const {
    eng::Transform* t = transform();
    switch (m_Affected) {
        case Affected::Pos:
            return t->localPosition();
        case Affected::Rot: {
            eng::Vector3 e = t->localEulerAngles();
            return {GetNormalizedAngle180(e.x), GetNormalizedAngle180(e.y), GetNormalizedAngle180(e.z)};
        }
        case Affected::Scale:
            return t->localScale();
    }
    return eng::Vector3(0.0f);
}

void RepetitiveAffectedObjectTransform::SetValue(const eng::Vector3& value) {
    eng::Transform* t = transform();
    switch (m_Affected) {
        case Affected::Pos:
            t->SetLocalPosition(value);
            break;
        case Affected::Scale:
            t->SetLocalScale(value);
            break;
        case Affected::Rot:
            if (m_IsEnableCustomCenterAxis) {
                const eng::Quaternion q = eng::Quat::Euler(value);
                // Turns the offset from the pivot, then adds the pivot back. With the pivot at the
                // origin and a start of (1, 0, 0), 180 degrees about y puts the object at (-1, 0,
                // 0).
                t->SetLocalPositionAndRotation(CustomCenterAxis + q * (m_StartPosition - CustomCenterAxis),
                                               q);
            } else {
                t->SetLocalEulerAngles(value);
            }
            break;
    }
}
