/*
 * Evaluates a colour gradient by sampling two independent key lists, one for colour and one for
 * alpha, and joining the results. The constructor that takes keys and SetKeys both sort the lists,
 * because Sample takes the ends as earliest and latest and searches between them. Evaluate does
 * not sort, so it relies on that order still holding.
 */
#include "engine/core/Gradient.h"

#include "engine/core/KeySearch.h"

#include <algorithm>
#include <utility>

namespace eng {

namespace {

template <class Key>
void SortByTime(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// The channel value of sorted keys at time t; get reads a key's value.
template <class Key, class Value, class Get, class Mix>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Value fallback, Get get, Mix mix) {
    if (keys.empty()) return fallback;
    if (!(t > keys.front().time)) return get(keys.front());  // also NaN
    // A lone key returns here or on the line above, so the search below has at least two keys.
    if (t >= keys.back().time) return get(keys.back());

    // keys.front().time < t < keys.back().time: right is the first key later than t, left the one before.
    auto right = FirstKeyAfter(keys.begin(), keys.end(), t);
    auto left = right - 1;
    // With keys at 0, 0.5 and 1, t = 0.3 takes the key at 0.5; t = 0.5 makes that key left, and
    // the equality test still picks it.
    if (mode == GradientMode::Fixed) return left->time == t ? get(*left) : get(*right);

    // left->time <= t < right->time keeps the divisor above zero. Keys at 0.2 and 0.6 with t = 0.3
    // give s = 0.25.
    const float s = (t - left->time) / (right->time - left->time);
    return mix(get(*left), get(*right), s);
}

}  // namespace

Gradient::Gradient()
    : colorKeys{{Color::White(), 0.0f}, {Color::White(), 1.0f}}, alphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

Gradient::Gradient(std::vector<GradientColorKey> newColorKeys, std::vector<GradientAlphaKey> newAlphaKeys,
                   GradientMode newMode)
    : colorKeys(std::move(newColorKeys)), alphaKeys(std::move(newAlphaKeys)), mode(newMode) {
    SortKeys();
}

void Gradient::SetKeys(std::vector<GradientColorKey> newColorKeys,
                       std::vector<GradientAlphaKey> newAlphaKeys) {
    colorKeys = std::move(newColorKeys);
    alphaKeys = std::move(newAlphaKeys);
    SortKeys();
}

void Gradient::SortKeys() {
    SortByTime(colorKeys);
    SortByTime(alphaKeys);
}

Color Gradient::Evaluate(float time) const {
    Color c = Sample(
        colorKeys, time, mode, Color::White(), [](const GradientColorKey& k) { return k.color; },
        [](const Color& a, const Color& b, float s) { return Color::LerpUnclamped(a, b, s); });
    // Replaces the alpha that sampling the colour keys left in c.
    c.a = Sample(
        alphaKeys, time, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
        [](float a, float b, float s) { return a + (b - a) * s; });
    return c;
}

}  // namespace eng
