#pragma once
// ColorChangerSettingAsset: a colour sequence made in the editor: the colour a changer starts from and
// the steps it plays (see UIColorChanger).
#include "engine/core/Math.h"
#include "engine/resources/Asset.h"
#include "src/ui/ColorInfo.h"

#include <vector>

class ColorChangerSettingAsset : public eng::ScriptableObject {
    MR_TYPE(ColorChangerSettingAsset, eng::ScriptableObject)

    // The colour shown before the sequence starts.
    const eng::Color32& DefaultColor() const { return _defaultColor; }
    // The steps, in order.
    const std::vector<ColorInfo>& ColorInfoList() const { return _colorInfoList; }
    // Number of steps.
    int Length() const { return static_cast<int>(_colorInfoList.size()); }
    // Step i (0 ≤ i < Length()).
    const ColorInfo& operator[](int i) const { return _colorInfoList.at(static_cast<size_t>(i)); }

    eng::Color32 _defaultColor{255, 255, 255, 255};
    std::vector<ColorInfo> _colorInfoList;
};
