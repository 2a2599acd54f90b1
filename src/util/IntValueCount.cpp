#include "src/util/IntValueCount.h"

#include <cstdint>
#include <limits>

void IntValueCount::AddValue(int value) {
    const int64_t sum = static_cast<int64_t>(_value) + value;
    const int64_t lo = std::numeric_limits<int>::min();
    const int64_t hi = std::numeric_limits<int>::max();
    ChangeValueTo(static_cast<int>(sum < lo ? lo : (sum > hi ? hi : sum)));
}

void IntValueCount::IdoClamp(int min, int max, bool isClampOverCall) {
    _min = min;
    _max = max;
    _isClampOverCall = isClampOverCall;
    _isClamp = true;
    _value = Clamped(_value);
}

void IntValueCount::DontDoClamp() {
    _isClamp = false;
    _min = 0;
    _max = 0;
}

void IntValueCount::ChangeValueTo(int newValue) {
    _isChangeValueCalling = true;
    _beforeValue = _value;
    _value = newValue;

    if (!_isClamp) {
        ChangeValue.Invoke(newValue);
        return;
    }

    bool allowCall = true;
    if (!_isClampOverCall) {
        if (newValue < _min || newValue > _max) {
            // Report reaching the bound once: only a value that was strictly inside the range before
            // can have moved onto the bound with this change.
            _isOutOfRange = true;
            allowCall = _min < _beforeValue && _beforeValue < _max;
        } else {
            _isOutOfRange = false;
        }
        _isChangeValueCalling = allowCall;
    }

    _value = Clamped(newValue);
    if (allowCall) ChangeValue.Invoke(_value);
}

int IntValueCount::Clamped(int value) const {
    // Lower bound first, so a range with min above max gives min rather than undefined behaviour.
    if (value < _min) return _min;
    if (value > _max) return _max;
    return value;
}
