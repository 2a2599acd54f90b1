#pragma once
// eng::Gradient: a colour over normalised time 0..1, given by colour keys and, separately, alpha keys
// (the alpha of a colour key is not used). Before the first key a channel has the first key's value,
// after the last key the last key's value.
//
// Blend interpolates linearly between neighbouring keys. Fixed holds each key's value over the stretch
// that ends at the key: at time t the channel takes the first key at or after t.
//
// A new gradient is opaque white (keys at 0 and 1). With no colour keys the colour is white, with no
// alpha keys the alpha is 1.
#include "engine/core/Math.h"

#include <vector>

namespace eng {

struct GradientColorKey {
    Color color;
    float time = 0.0f;

    bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;

    bool operator==(const GradientAlphaKey&) const = default;
};

enum class GradientMode { Blend, Fixed };

class Gradient {
public:
    Gradient();
    // The keys are sorted by time (keys with equal times keep their order).
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);

    // Sorted by time. Code that edits the keys directly and may break the order calls SortKeys().
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    GradientMode mode = GradientMode::Blend;

    // Replaces both key lists and sorts them.
    void SetKeys(std::vector<GradientColorKey> newColorKeys, std::vector<GradientAlphaKey> newAlphaKeys);
    void SortKeys();

    Color Evaluate(float time) const;

    bool operator==(const Gradient&) const = default;
};

}  // namespace eng
