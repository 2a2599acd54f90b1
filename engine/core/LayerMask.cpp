/*
 * Keeps one table of layer names and answers lookups in both directions from it. Names() fills in
 * the built-in names on first use, and SetLayerName writes the others. GetMask resolves names
 * through NameToLayer at the time of the call, so a later rename does not alter a mask already
 * built.
 */
#include "engine/core/LayerMask.h"

#include "engine/core/Log.h"

#include <array>

namespace eng {
namespace {

// Must list the same layers that Names() fills in, or a built-in name could be replaced.
bool IsBuiltIn(int layer) {
    return layer == 0 || layer == 1 || layer == 2 || layer == 4 || layer == 5;
}

std::array<std::string, LayerMask::LAYER_COUNT>& Names() {
    static std::array<std::string, LayerMask::LAYER_COUNT> names = [] {
        std::array<std::string, LayerMask::LAYER_COUNT> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this test an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
    static const std::string kNone;
    if (layer < 0 || layer >= LAYER_COUNT) return kNone;
    return Names()[static_cast<size_t>(layer)];
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= LAYER_COUNT) {
        Log::Error("LayerMask: layer {} is outside 0..31", layer);
        return false;
    }
    if (IsBuiltIn(layer)) {
        Log::Error("LayerMask: layer {} is built in as '{}'", layer, LayerToName(layer));
        return false;
    }
    Names()[static_cast<size_t>(layer)] = std::move(name);
    return true;
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    // "Default" and "UI" give 1 | 32 = 33. The test for -1 keeps an unknown name from becoming a
    // negative shift.
    for (std::string_view n : names)
        if (int layer = NameToLayer(n); layer >= 0) mask |= 1u << layer;
    return mask;
}

}  // namespace eng
