#pragma once
// IDebugValueUpdatable: a debug widget bound to a value (toggles, sliders) that can re-read it.
namespace Debugs {

class IDebugValueUpdatable {
public:
    virtual ~IDebugValueUpdatable() = default;
    // Re-reads the bound value and shows it; with isForceUpdate the widget reports it even when it
    // already shows it.
    virtual void UpdateValue(bool isForceUpdate) = 0;
};

}  // namespace Debugs
