#pragma once
// IntValueCount: an integer with an optional clamp range and a change notification. Used for
// experience, levels, hit points and the shown growth step of a model group.
//
// Clamped: running into a bound announces the clamped value once, and pushing further against it stays quiet
// because nothing changes. isClampOverCall announces every change, clamped. Unclamped: every change is
// announced with the new value.
#include "engine/core/Event.h"

class IntValueCount {
public:
    IntValueCount() = default;
    IntValueCount(const IntValueCount&) = delete;  // the event's handlers belong to this counter
    IntValueCount& operator=(const IntValueCount&) = delete;

    // Raised with the new value (the clamped one when clamping is on).
    eng::Event<void(int)> ChangeValue;

    void InitValue(int value) { ChangeValueTo(value); }
    void SetValue(int value) { ChangeValueTo(value); }
    // Adds to the current value; the sum saturates at the limits of int instead of wrapping.
    void AddValue(int value);

    // Sets the range and turns clamping on; the current value is clamped into it silently.
    void IdoClamp(int min, int max, bool isClampOverCall = false);
    // Turns clamping off and resets the range to 0..0; the value is kept.
    void DontDoClamp();

    int BeforeValue() const { return _beforeValue; }
    int Value() const { return _value; }
    int Min() const { return _min; }
    int Max() const { return _max; }
    bool IsClamp() const { return _isClamp; }
    // Whether the last change raised ChangeValue.
    bool IsChangeValueCalling() const { return _isChangeValueCalling; }
    // Whether the value requested by the last clamped change lay outside the range.
    bool IsOutOfRange() const { return _isOutOfRange; }

private:
    void ChangeValueTo(int newValue);
    int Clamped(int value) const;

    int _beforeValue = 0;
    int _value = 0;
    int _min = 0;
    int _max = 0;
    bool _isClamp = false;
    bool _isClampOverCall = false;
    bool _isChangeValueCalling = false;
    bool _isOutOfRange = false;
};
