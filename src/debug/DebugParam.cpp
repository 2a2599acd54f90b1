/*
 * Finds a widget kind's template by using the number of its UIType as an index into m_UIDatas, so
 * the entries must stand in enum order. The kind's name goes into the error logged when the lookup
 * fails.
 */
#include "src/debug/DebugParam.h"

#include "engine/core/Log.h"
#include "engine/serialize/Reflect.h"

namespace Debugs {

MR_DEFINE_RECORD(DebugParam::UIData, m_Prefab)
MR_DEFINE_TYPE(DebugParam, m_UIDatas)

std::string DebugParam::UITypeName(UIType type) {
    switch (type) {
        case UIType::None: return "None";
        case UIType::Space: return "Space";
        case UIType::Button: return "Button";
        case UIType::Toggle: return "Toggle";
        case UIType::IntSlider: return "IntSlider";
        case UIType::FloatSlider: return "FloatSlider";
        case UIType::HorizontalLayoutGroup: return "HorizontalLayoutGroup";
        case UIType::VerticalLayoutGroup: return "VerticalLayoutGroup";
        case UIType::GridLayoutGroup: return "GridLayoutGroup";
    }
    return std::to_string(static_cast<int>(type));
}

const DebugParam::UIData* DebugParam::GetUIData(UIType key) const {
    int i = static_cast<int>(key);
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index. A table
    // of 8 entries ends at index 7, so GridLayoutGroup (8) would fail here.
    if (i >= 0 && i < static_cast<int>(m_UIDatas.size())) return &m_UIDatas[static_cast<size_t>(i)];
    eng::Log::Error("無効な番号です。UIType[{0}]", UITypeName(key));
    return nullptr;
}

}  // namespace Debugs
