#pragma once
// eng::LayerMask: the names of the 32 object layers and masks built from them. Layers 0, 1, 2, 4 and 5
// carry the built-in names "Default", "TransparentFX", "Ignore Raycast", "Water" and "UI", as component
// engines do; the project names its own layers (8..31, and the unnamed built-in slots 3, 6, 7) with
// SetLayerName. Names are compared exactly (case-sensitive). Main thread only.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

class LayerMask {
public:
    static constexpr int LAYER_COUNT = 32;

    // The layer with this name, or -1 when no layer has it (the empty name included).
    static int NameToLayer(std::string_view name);
    // The name of a layer; empty for an unnamed layer or one outside 0..31.
    static const std::string& LayerToName(int layer);
    // Names a project layer; an empty name clears it. Built-in names cannot be changed, and a layer
    // outside 0..31 is refused: both log an error and return false.
    static bool SetLayerName(int layer, std::string name);
    // The mask (bit i for layer i) of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace eng
