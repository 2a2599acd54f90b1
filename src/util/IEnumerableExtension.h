#pragma once
// IEnumerableExtension: integer sequence helpers.
#include <optional>
#include <vector>

class IEnumerableExtension {
public:
    // The largest value not above `target` (the earliest such value on ties); empty if every value is above
    // it.
    static std::optional<int> NearestLess(const std::vector<int>& values, int target);
};
