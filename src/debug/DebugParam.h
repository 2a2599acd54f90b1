#pragma once
// DebugParam: the widget templates of the debug menu, one per widget kind, indexed by UIType.
#include "engine/resources/Asset.h"

#include <memory>
#include <vector>

namespace Debugs {

class DebugParam : public eng::ScriptableObject {
    MR_TYPE(DebugParam, eng::ScriptableObject)

    // Widget kinds; the value is the index of the kind's entry in m_UIDatas (entry 0 belongs to None).
    enum class UIType {
        None = 0,
        Space = 1,
        Button = 2,
        Toggle = 3,
        IntSlider = 4,
        FloatSlider = 5,
        HorizontalLayoutGroup = 6,
        VerticalLayoutGroup = 7,
        GridLayoutGroup = 8
    };

    // One widget kind's template.
    class UIData {
    public:
        MR_RECORD(UIData)
        const std::shared_ptr<eng::Prefab>& Prefab() const { return m_Prefab; }
        std::shared_ptr<eng::Prefab> m_Prefab;
    };

    const std::vector<UIData>& UIDatas() const { return m_UIDatas; }
    // The entry of a widget kind; null (with an error logged) when `key` is outside the table.
    const UIData* GetUIData(UIType key) const;
    // The member name of a kind, or its number when it is none.
    static std::string UITypeName(UIType type);

    std::vector<UIData> m_UIDatas;
};

}  // namespace Debugs
