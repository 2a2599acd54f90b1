/*
 * Scans the sequence once, keeping the best candidate so far; {3, 9, 5} with target 6 gives 3,
 * then 5.
 */
#include "src/util/IEnumerableExtension.h"

std::optional<int> IEnumerableExtension::NearestLess(const std::vector<int>& values, int target) {
    std::optional<int> best;
    for (int v : values) {
        if (v > target) continue;
        // The strict comparison keeps the first of equals. Widening avoids overflow: 2000000000
        // minus -2000000000 does not fit in an int.
        if (!best || static_cast<long long>(target) - v < static_cast<long long>(target) - *best) best = v;
    }
    return best;
}
