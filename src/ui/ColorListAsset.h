#pragma once
// ColorListAsset: a list of colours made in the editor (a palette; no game code reads it).
#include "engine/core/Math.h"
#include "engine/resources/Asset.h"

#include <vector>

class ColorListAsset : public eng::ScriptableObject {
    MR_TYPE(ColorListAsset, eng::ScriptableObject)

    const std::vector<eng::Color32>& ColorList() const { return _colorList; }
    // Colour i (0 ≤ i < number of colours).
    const eng::Color32& operator[](int i) const { return _colorList.at(static_cast<size_t>(i)); }

    std::vector<eng::Color32> _colorList;
};
