#pragma once
// NumberOperator: the arithmetic of the number panels, free of the engine (the built-in player's policy
// uses it too): the current value combined with the operand in two's-complement wrapping 32-bit
// arithmetic; a division by 0 gives 0; an operator value without a meaning keeps the current value.
//
//   NumberOperator::Apply(NumberOperator::MULTIPLY, 5, 2) == 10
#include <cstdint>
#include <limits>

namespace NumberOperator {

// The operator values, as the stage table and NumberPanel::OperatorType number them.
constexpr int PLUS = 1;
constexpr int MINUS = 2;
constexpr int MULTIPLY = 3;
constexpr int DIVIDE = 4;

// `current` combined with `value` by `op` (see the file comment).
inline int Apply(int op, int current, int value) {
    const auto c = static_cast<uint32_t>(current);
    const auto v = static_cast<uint32_t>(value);
    switch (op) {
        case PLUS: return static_cast<int>(c + v);
        case MINUS: return static_cast<int>(c - v);
        case MULTIPLY: return static_cast<int>(c * v);
        case DIVIDE:
            if (value == 0) return 0;
            // The one quotient that does not fit wraps like the others instead of trapping.
            if (current == std::numeric_limits<int>::min() && value == -1) return current;
            return current / value;
        default: return current;
    }
}

}  // namespace NumberOperator
