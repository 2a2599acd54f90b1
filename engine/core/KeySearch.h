#pragma once
// eng::FirstKeyAfter: where a time falls among sorted keys (of curves and gradients: anything with a
// `time` member), for a time strictly between the first and the last key's. Returns the first key later
// than the time, so the segment is [result - 1, result). A few keys are scanned forward (quicker than a
// binary search for the handful most curves have); longer lists are searched by halves.
#include <algorithm>

namespace eng {

template <class It>
It FirstKeyAfter(It first, It last, float t) {
    It right = first + 1;
    if (last - first <= 8) {
        while (right + 1 != last && !(t < right->time)) ++right;  // stops at the last key whatever its time
        return right;
    }
    return std::upper_bound(right, last, t, [](float time, const auto& key) { return time < key.time; });
}

}  // namespace eng
