#pragma once
// IEnumerableExtension: integer sequence helpers.
#include <optional>
#include <vector>

class IEnumerableExtension {
public:
    // Among the values at or below `target`, the one closest to it (the first in sequence order when
    // several are equally close); none when no value is at or below the target.
    static std::optional<int> NearestLess(const std::vector<int>& values, int target);
};
