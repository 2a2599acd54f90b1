#pragma once
// FloatExtensions: tolerant comparison of floats.
#include <cmath>

class FloatExtensions {
public:
    // True when the two numbers differ by at most `threshold`.
    static bool SafeEquals(float self, float value, float threshold = 0.001f) {
        return std::fabs(self - value) <= threshold;
    }
};
