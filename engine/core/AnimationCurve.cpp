/*
 * Evaluates and edits curves made of time-sorted keys. Evaluate clamps outside the keys and
 * otherwise blends the two neighbours with cubic Hermite weights. Its search relies on the sort
 * order, which the constructors establish and AddKey preserves. Linear and EaseInOut differ only
 * in the tangents they set.
 */
#include "engine/core/AnimationCurve.h"

#include "engine/core/KeySearch.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {

namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> initialKeys) : keys(initialKeys) {
    SortKeys();
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> initialKeys) : keys(std::move(initialKeys)) {
    SortKeys();
}

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;

    const Keyframe& first = keys.front();
    const Keyframe& last = keys.back();
    if (!(t > first.time)) return first.value;  // also NaN
    if (t >= last.time) return last.value;

    // The segment [k0, k1) holding t: k1 is the first key later than t, so k0.time <= t < k1.time.
    auto right = FirstKeyAfter(keys.begin(), keys.end(), t);
    // The early returns leave t strictly between the first and last times, so both neighbours
    // exist. Among keys sharing a time, k0 is the last one, which keeps dt above zero.
    const Keyframe& k0 = *(right - 1);
    const Keyframe& k1 = *right;

    const float dt = k1.time - k0.time;
    const float s = (t - k0.time) / dt;
    const float m0 = k0.outTangent * dt;  // tangents scaled to the segment's unit interval
    const float m1 = k1.inTangent * dt;
    // Without this, an infinite tangent times a zero weight at s = 0 would give NaN.
    if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value;  // stepped segment

    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // EaseInOut(0, 0, 1, 10) at 0.25 has h01 = 0.15625 and zero tangents, giving 1.5625.
    return h00 * k0.value + h10 * m0 + h01 * k1.value + h11 * m1;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // Finds the first key not earlier than the new one, the only place a duplicate time can sit.
    auto at = std::lower_bound(keys.begin(), keys.end(), key, EarlierKey);
    if (at != keys.end() && at->time == key.time) return -1;
    at = keys.insert(at, key);
    return static_cast<int>(at - keys.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    keys.erase(keys.begin() + index);
}

void AnimationCurve::SortKeys() {
    std::stable_sort(keys.begin(), keys.end(), EarlierKey);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve{Keyframe{t0, v0, 0.0f, 0.0f}};
    // Times and values swap together, so each value stays with its time.
    if (t1 < t0) {
        std::swap(t0, t1);
        std::swap(v0, v1);
    }
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve{Keyframe{t0, v0, 0.0f, slope}, Keyframe{t1, v1, slope, 0.0f}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve{Keyframe{t0, v0, 0.0f, 0.0f}};
    if (t1 < t0) {
        std::swap(t0, t1);
        std::swap(v0, v1);
    }
    return AnimationCurve{Keyframe{t0, v0, 0.0f, 0.0f}, Keyframe{t1, v1, 0.0f, 0.0f}};
}

}  // namespace eng
