/*
 * Shakes a camera by sampling layered noise at a running time and adding the result to the state's
 * corrections. Each layer has its own offset into the noise, filled from m_Seed when the profile's
 * layer counts change.
 */
#include "engine/camera/BasicMultiChannelPerlin.h"

#include "engine/camera/CameraState.h"
#include "engine/serialize/Reflect.h"

namespace eng {

MR_DEFINE_TYPE(BasicMultiChannelPerlin, m_NoiseProfile, m_PivotOffset, m_AmplitudeGain, m_FrequencyGain)

namespace {
// A small deterministic generator for the noise offsets (the game's random stream stays untouched).
float NextOffset(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly and are spread from -999.877 to just over 1000.
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2000.0f - 1000.0f + 0.123f;
}

void FillOffsets(std::vector<Vector3>& out, size_t count, uint32_t& state) {
    out.resize(count);
    for (Vector3& v : out)
        v = Vector3(NextOffset(state), NextOffset(state), NextOffset(state));
}
}  // namespace

void BasicMultiChannelPerlin::ReSeed() {
    // Mixing in the old seed makes repeated calls differ. The offsets are cleared because
    // EnsureOffsets compares sizes only.
    m_Seed = m_Seed * 2654435761u + static_cast<uint32_t>(GetInstanceID()) + 1u;
    m_Seeded = true;
    m_PositionOffsets.clear();
    m_OrientationOffsets.clear();
    EnsureOffsets();
}

void BasicMultiChannelPerlin::EnsureOffsets() {
    if (!m_Seeded) {
        m_Seed = static_cast<uint32_t>(GetInstanceID()) * 2654435761u;
        m_Seeded = true;
    }
    const size_t positions = m_NoiseProfile ? m_NoiseProfile->m_PositionNoise.size() : 0;
    const size_t orientations = m_NoiseProfile ? m_NoiseProfile->m_OrientationNoise.size() : 0;
    if (m_PositionOffsets.size() == positions && m_OrientationOffsets.size() == orientations) return;
    uint32_t state = m_Seed;
    FillOffsets(m_PositionOffsets, positions, state);
    FillOffsets(m_OrientationOffsets, orientations, state);
}

void BasicMultiChannelPerlin::MutateCameraState(CameraState& state, float deltaTime) {
    // Time runs on even while the noise is silent; a zero or negative step holds it still.
    if (deltaTime > 0.0f) m_NoiseTime += deltaTime * m_FrequencyGain;
    if (!m_NoiseProfile || m_AmplitudeGain == 0.0f) return;
    EnsureOffsets();
    Vector3 position = NoiseSettings::Sample(m_NoiseProfile->m_PositionNoise, m_NoiseTime, m_PositionOffsets);
    const Vector3 euler =
        NoiseSettings::Sample(m_NoiseProfile->m_OrientationNoise, m_NoiseTime, m_OrientationOffsets);
    position *= m_AmplitudeGain;
    const Quaternion turn = Quat::Euler(euler * m_AmplitudeGain);
    // Turning about a pivot also shifts the camera. With pivot (0, 0, 1) and a half turn about y,
    // the shift is (0, 0, 2).
    if (m_PivotOffset != Vec::zero) position += m_PivotOffset - turn * m_PivotOffset;
    const Quaternion corrected = state.RawOrientation * state.OrientationCorrection;
    // The offset is in camera space, so it is rotated by the orientation before this turn is
    // added.
    state.PositionCorrection += corrected * position;
    state.OrientationCorrection = state.OrientationCorrection * turn;
}

}  // namespace eng
