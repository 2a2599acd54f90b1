/*
 * Keeps the operator and operand in step with the label, board tint and decorations that show
 * them. SetValue looks up the operator's record first and changes state only when one is found.
 * Awake runs it with the panel's own starting values, and Init reapplies the decorations from the
 * record SetValue remembered. Calculate and FormatLabel are static and touch no panel state.
 */
#include "src/stage/NumberPanel.h"

#include "engine/render/TextMesh.h"
#include "engine/serialize/Reflect.h"
#include "src/stage/NumberOperator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>

MR_DEFINE_RECORD(NumberPanel::OperatorData, m_OperatorType, m_OperatorString, m_BaseColor, m_SyncObjectList)
MR_DEFINE_TYPE(NumberPanel, m_OperatorType, m_Value, m_NumOfDecimalPlaces, m_Text, m_OperatorDataList)

namespace {

void SetAllActive(const std::vector<eng::Ref<eng::GameObject>>& objects, bool active) {
    for (const eng::Ref<eng::GameObject>& go : objects)
        if (go) go->SetActive(active);
}

}  // namespace

int NumberPanel::Calculate(OperatorType operatorType, int current, int value) {
    return NumberOperator::Apply(static_cast<int>(operatorType), current, value);
}

// With 2 decimals the pattern is {0:.2f}, so the string "+" and the value 5 give "+ 5.00".
std::string NumberPanel::FormatLabel(const std::string& operatorString, int value, int numOfDecimalPlaces) {
    const int decimals = std::clamp(numOfDecimalPlaces, 0, 99);
    // Two steps, as the label has always been built: first a pattern that writes argument 0 in
    // fixed-point notation with that many decimals, then the pattern filled with the operand.
    const std::string pattern = fmt::format("{{0:.{0}f}}", decimals);
    const double number = value;  // every int is exact as a double
    return operatorString + " " + fmt::vformat(pattern, fmt::make_format_args(number));
}

void NumberPanel::Awake() {
    // The base step builds the colour changers that SetColor loops over; if it ran second, this
    // first tint would be lost.
    Panel::Awake();
    SetValue(m_OperatorType, m_Value);
}

void NumberPanel::Init(StageManager*) {
    HideElements(false);
    for (const OperatorData& data : m_OperatorDataList)
        if (&data != m_CurrentOperatorData) SetAllActive(data.m_SyncObjectList, false);
    // The current operator keeps its decorations (see SpritePanel::Init).
    if (m_CurrentOperatorData) SetAllActive(m_CurrentOperatorData->m_SyncObjectList, true);
}

void NumberPanel::SetValue(OperatorType operatorType, int value) {
    const OperatorData* data = nullptr;
    if (!TryGetOperatorData(operatorType, data)) return;
    m_OperatorType = operatorType;
    m_Value = value;
    if (m_Text) m_Text->SetText(FormatLabel(data->m_OperatorString, m_Value, m_NumOfDecimalPlaces));
    SetColor(eng::Color32(data->m_BaseColor));
    // Old decorations go off before new ones go on, so an object listed in both records, or the
    // same operator chosen twice, ends up shown.
    if (m_CurrentOperatorData) SetAllActive(m_CurrentOperatorData->m_SyncObjectList, false);
    SetAllActive(data->m_SyncObjectList, true);
    m_CurrentOperatorData = data;
}

bool NumberPanel::TryGetOperatorData(OperatorType operatorType, const OperatorData*& data) const {
    data = nullptr;
    for (const OperatorData& d : m_OperatorDataList) {
        if (d.m_OperatorType == operatorType) {
            // The pointer aims into m_OperatorDataList and SetValue keeps it, so resizing that
            // list afterwards would leave m_CurrentOperatorData dangling. With duplicate records
            // the first one wins.
            data = &d;
            return true;
        }
    }
    return false;
}
