#pragma once
// eng::GridLayoutGroup: its children in cells of one size, row by row (or column by column) from a
// start corner. The number of columns follows from the width, or is fixed by a constraint.
#include "engine/core/Math.h"
#include "engine/ui/LayoutGroup.h"

namespace eng {

class GridLayoutGroup : public LayoutGroup {
    MR_TYPE(GridLayoutGroup, LayoutGroup)

    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    const Vector2& cellSize() const { return m_CellSize; }
    void SetCellSize(const Vector2& s) { m_CellSize = s; }
    const Vector2& spacing() const { return m_Spacing; }
    void SetSpacing(const Vector2& s) { m_Spacing = s; }
    void SetStartCorner(Corner c) { m_StartCorner = c; }
    void SetStartAxis(Axis a) { m_StartAxis = a; }
    void SetConstraint(Constraint c) { m_Constraint = c; }
    void SetConstraintCount(int n) { m_ConstraintCount = n < 1 ? 1 : n; }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    void AppendLayoutSettings(std::vector<uint64_t>& record) const override;

private:
    void SetCellsAlongAxis(int axis);

    Corner m_StartCorner = Corner::UpperLeft;
    Axis m_StartAxis = Axis::Horizontal;
    Vector2 m_CellSize{100.0f, 100.0f};
    Vector2 m_Spacing{0.0f, 0.0f};
    Constraint m_Constraint = Constraint::Flexible;
    int m_ConstraintCount = 2;
};

}  // namespace eng
