#pragma once
// NumberPanel: a panel that combines a number of the group (its experience, its head count) with an
// operand by one of four operators, and shows the operator's sign, colour and decorations with the
// operand in its label. The operators' signs and colours (and so the colours telling gains from losses)
// are data of the template, not code.
//
// Arithmetic is 32-bit signed and wraps on overflow; division truncates toward zero and a division by
// 0 gives 0.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "src/stage/Panel.h"

#include <string>
#include <vector>

namespace eng {
class TextMesh;
}

class NumberPanel : public Panel {
    MR_TYPE(NumberPanel, Panel)

    // The operator applied to the group's number (no member 0).
    enum class OperatorType : int { Plus = 1, Minus = 2, Multiply = 3, Divide = 4 };

    // How one operator looks: the text written before the operand, the board colour and the objects
    // shown only while it is current.
    struct OperatorData {
        MR_RECORD(OperatorData)
        OperatorType m_OperatorType = OperatorType::Plus;
        std::string m_OperatorString;
        eng::Color m_BaseColor = eng::Color::White();
        std::vector<eng::Ref<eng::GameObject>> m_SyncObjectList;

        OperatorType GetOperatorType() const { return m_OperatorType; }
        const std::string& OperatorString() const { return m_OperatorString; }
        const eng::Color& BaseColor() const { return m_BaseColor; }
        const std::vector<eng::Ref<eng::GameObject>>& SyncObjectList() const { return m_SyncObjectList; }
    };

    // The Panel step, then the editor default operator and operand.
    void Awake() override;
    // Shows all visible parts and hides the decorations of every operator except the current one.
    void Init(StageManager* stage) override;

    // Chooses the operator and operand: the label becomes the operator's string, a blank and the
    // operand with m_NumOfDecimalPlaces decimals; the board takes the operator's colour. An operator
    // without a record changes nothing (operator, operand and label stay).
    void SetValue(OperatorType operatorType, int value);

    // The current operator.
    OperatorType OpeType() const { return m_OperatorType; }
    // The current operand.
    int Value() const { return m_Value; }
    // The operator shown now, or null.
    const OperatorData* CurrentOperatorData() const { return m_CurrentOperatorData; }

    // `current` combined with `value` by the operator (the operator table); an operator outside 1..4
    // gives `current`.
    static int Calculate(OperatorType operatorType, int current, int value);
    // The label text: `operatorString`, a blank and `value` in fixed-point notation with
    // `numOfDecimalPlaces` decimals (clamped to 0..99).
    static std::string FormatLabel(const std::string& operatorString, int value, int numOfDecimalPlaces);

protected:
    OperatorType m_OperatorType = OperatorType::Plus;
    int m_Value = 0;

private:
    bool TryGetOperatorData(OperatorType operatorType, const OperatorData*& data) const;

    int m_NumOfDecimalPlaces = 0;
    eng::Ref<eng::TextMesh> m_Text;
    std::vector<OperatorData> m_OperatorDataList;
    const OperatorData* m_CurrentOperatorData = nullptr;
};
