#pragma once
// eng::AnimationCurve: a float function of time given by keys, as editor-set curves are: cubic Hermite
// interpolation between neighbouring keys using their tangents.
//
// Outside the keys the curve is clamped: before the first key it gives the first key's value, past the
// last key the last key's value. Evaluating past the last key is normal use: a tween whose run is over
// evaluates its curve at a normalised time above 1 and gets the last key's value.
//
// Tangents are slopes in value per unit of time. An infinite tangent (the out tangent of the left key
// or the in tangent of the right key) makes the segment a step: it holds the left key's value up to the
// right key. Key weights are not modelled.
//
//   AnimationCurve pulse({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
//   float m = pulse.Evaluate(0.25f);
#include <initializer_list>
#include <vector>

namespace eng {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key
    float outTangent = 0.0f;  // slope leaving the key

    bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // The keys are sorted by time (keys with equal times keep their order).
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Sorted by time. Code that edits the keys directly and may break the order calls SortKeys().
    std::vector<Keyframe> keys;

    // The value at time t. An empty curve gives 0, a single key its value everywhere.
    float Evaluate(float t) const;

    // Inserts a key at its place in time order and returns its index; returns -1 and changes nothing
    // when a key with the same time exists.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    // Removes the key at index; an index out of range is ignored.
    void RemoveKey(int index);
    void SortKeys();

    // Number of keys.
    int length() const { return static_cast<int>(keys.size()); }
    // Time of the last key (0 for an empty curve): the duration of a curve that starts at 0.
    float LastKeyTime() const { return keys.empty() ? 0.0f : keys.back().time; }

    // A straight line from (t0, v0) to (t1, v1); a single key when t0 equals t1.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // An S-shaped curve from (t0, v0) to (t1, v1) with flat ends; a single key when t0 equals t1.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // The value v from t0 to t1 (and, clamped, everywhere).
    static AnimationCurve Constant(float t0, float t1, float v) { return Linear(t0, v, t1, v); }

    bool operator==(const AnimationCurve&) const = default;
};

}  // namespace eng
