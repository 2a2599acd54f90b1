#pragma once
// UIColorChanger: plays a colour sequence (ColorChangerSettingAsset): from the current colour it blends
// linearly to each step's colour over the step's transition time, holds it for the step's display time,
// moves on, and at the end stops or starts over (IsLoop). This base class only reports the colours, to
// its overridable hooks and to its events; UIMaskableGraphicColorChanger and
// UISpriteRendererColorChanger apply them.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "src/ui/ColorChangerSettingAsset.h"

#include <memory>

class UIColorChanger : public eng::Component {
    MR_TYPE(UIColorChanger, eng::Component)

    void Start() override;

    // Shows the asset's default colour: hook and StartEvent (nothing without an asset).
    void DefaultColorReset();
    // Restarts the sequence at step 0 from the colour shown now.
    void ChangeStart();
    // Stops the running sequence (the colour stays; IsChanging keeps its value).
    void ChangeStop();
    // Replaces the sequence (ignored when it has no steps) and shows its default colour.
    void SetColorInfo(std::shared_ptr<ColorChangerSettingAsset> colorChangerSettingAsset);

    const std::shared_ptr<ColorChangerSettingAsset>& ColorInfoList() const { return _colorInfoList; }
    const eng::Color32& CurrentColor() const { return _currentColor; }
    bool IsChanging() const { return _isChanging; }
    void SetIsChanging(bool changing) { _isChanging = changing; }

    // Set in the scene: when true the sequence wraps to its first step, when false it stops after the last.
    bool IsLoop = false;
    // Raised with the default colour by DefaultColorReset.
    eng::Event<void(eng::Color32)> StartEvent;
    // Raised with every colour the sequence produces.
    eng::Event<void(eng::Color32)> UpdateEvent;
    // Raised with the final colour when a sequence that does not loop ends.
    eng::Event<void(eng::Color32)> EndEvent;

protected:
    // Hooks for derived changers; they do nothing here.
    virtual void OnStartColor(eng::Color32 color);
    virtual void OnUpdateColor(eng::Color32 color);
    virtual void OnEndColor(eng::Color32 color);

    std::shared_ptr<ColorChangerSettingAsset> _colorInfoList;

private:
    eng::Coroutine UpdateColor(eng::Color32 startColor);
    void Emit(eng::Color32 color);

    eng::CoroutineHandle _updateColorRoutine;
    int _index = 0;
    eng::Color32 _currentColor{255, 255, 255, 255};
    bool _isChanging = false;
};
