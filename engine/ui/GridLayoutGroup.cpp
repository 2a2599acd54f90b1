/*
 * Arranges children in equal cells and reports how much room the grid needs. The two calculate
 * methods turn the child count and the constraint into columns and rows, and from these into
 * sizes. Both set methods go through SetCellsAlongAxis, where the horizontal pass only prepares
 * anchors and sizes and the vertical pass positions the children on both axes. The vertical steps
 * read the rectangle's current width, so the width has to be settled before them.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/serialize/Reflect.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

MR_DEFINE_TYPE(GridLayoutGroup, m_StartCorner, m_StartAxis, m_CellSize, m_Spacing, m_Constraint,
               m_ConstraintCount)

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int count = static_cast<int>(rectChildren().size());
    int cc = std::max(1, m_ConstraintCount);
    int minColumns, preferredColumns;
    if (m_Constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = cc;
    } else if (m_Constraint == Constraint::FixedRowCount) {
        // Rounds up to whole columns: 7 children in 3 rows need 3. The small subtraction keeps an
        // exact quotient from being pushed up by float error, so 6 in 3 rows stays at 2.
        minColumns = preferredColumns = static_cast<int>(std::ceil(static_cast<float>(count) / cc - 0.001f));
    } else {
        minColumns = 1;
        // Without a constraint the preferred shape is close to a square: 7 children have a root of
        // about 2.65, so 3 columns.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    float pad = static_cast<float>(m_Padding.horizontal());
    // Each column brings one spacing and the last one is taken off again: 3 columns of 100 with
    // spacing 10 and no padding give 330 - 10 = 320.
    SetLayoutInputForAxis(pad + (m_CellSize.x + m_Spacing.x) * minColumns - m_Spacing.x,
                          pad + (m_CellSize.x + m_Spacing.x) * preferredColumns - m_Spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int count = static_cast<int>(rectChildren().size());
    int cc = std::max(1, m_ConstraintCount);
    int minRows;
    if (m_Constraint == Constraint::FixedColumnCount) {
        minRows = static_cast<int>(std::ceil(static_cast<float>(count) / cc - 0.001f));
    } else if (m_Constraint == Constraint::FixedRowCount) {
        minRows = cc;
    } else {
        float width = rectTransform() ? rectTransform()->rect().width : 0.0f;
        // Spacing is added to the width because the last column has none after it: 320 wide with
        // cells of 100 and spacing 10 gives 330 / 110 = 3 columns. The 0.001 keeps an exact fit
        // from being floored to 2.
        int cellCountX = std::max(1, static_cast<int>(std::floor((width - m_Padding.horizontal() + m_Spacing.x + 0.001f) /
                                                                 (m_CellSize.x + m_Spacing.x))));
        minRows = static_cast<int>(std::ceil(static_cast<float>(count) / cellCountX));
    }
    float space = static_cast<float>(m_Padding.vertical()) + (m_CellSize.y + m_Spacing.y) * minRows - m_Spacing.y;
    SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() {
    SetCellsAlongAxis(0);
}
void GridLayoutGroup::SetLayoutVertical() {
    SetCellsAlongAxis(1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto& children = rectChildren();
    int count = static_cast<int>(children.size());
    // Positions wait for the vertical pass, since the number of cells that fit can depend on both
    // width and height.
    if (axis == 0) {
        // Cells are anchored to the top-left corner and take the cell size.
        for (RectTransform* c : children) {
            c->SetAnchors(Vector2(0, 1), Vector2(0, 1));
            c->SetSizeDelta(m_CellSize);
        }
        return;
    }
    RectTransform* rt = rectTransform();
    // Returning on zero children also keeps the clamps below valid, as their upper bound would
    // otherwise be less than 1.
    if (!rt || count == 0) return;
    float width = rt->rect().width, height = rt->rect().height;
    int cc = std::max(1, m_ConstraintCount);
    int cellCountX = 1, cellCountY = 1;
    if (m_Constraint == Constraint::FixedColumnCount) {
        cellCountX = cc;
        // Integer division rounded up: 7 children in 3 columns take 2 full rows and 1 for the
        // remainder.
        if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
    } else if (m_Constraint == Constraint::FixedRowCount) {
        cellCountY = cc;
        if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
    } else {
        // A step of zero or less cannot be divided by, so the count is treated as unlimited; the
        // clamps below bring it down to what the children use.
        cellCountX = m_CellSize.x + m_Spacing.x <= 0
                         ? std::numeric_limits<int>::max()
                         : std::max(1, static_cast<int>(std::floor((width - m_Padding.horizontal() + m_Spacing.x + 0.001f) /
                                                                   (m_CellSize.x + m_Spacing.x))));
        cellCountY = m_CellSize.y + m_Spacing.y <= 0
                         ? std::numeric_limits<int>::max()
                         : std::max(1, static_cast<int>(std::floor((height - m_Padding.vertical() + m_Spacing.y + 0.001f) /
                                                                   (m_CellSize.y + m_Spacing.y))));
    }
    // The corner's value holds two flags: the remainder is 1 for the right side, the quotient is 1
    // for the lower side. LowerRight = 3 gives 1 and 1.
    int cornerX = static_cast<int>(m_StartCorner) % 2;
    int cornerY = static_cast<int>(m_StartCorner) / 2;
    int perMain, actualX, actualY;
    auto ceilDiv = [](int a, int b) { return static_cast<int>(std::ceil(static_cast<float>(a) / static_cast<float>(b))); };
    if (m_StartAxis == Axis::Horizontal) {
        perMain = cellCountX;
        // Counts only the cells in use, so that the block is aligned by its real extent: 2
        // children in 3 fixed columns make a block 2 wide.
        actualX = std::clamp(cellCountX, 1, count);
        actualY = std::clamp(cellCountY, 1, ceilDiv(count, perMain));
    } else {
        perMain = cellCountY;
        actualY = std::clamp(cellCountY, 1, count);
        actualX = std::clamp(cellCountX, 1, ceilDiv(count, perMain));
    }
    Vector2 required(actualX * m_CellSize.x + (actualX - 1) * m_Spacing.x,
                     actualY * m_CellSize.y + (actualY - 1) * m_Spacing.y);
    Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < count; ++i) {
        int px, py;
        if (m_StartAxis == Axis::Horizontal) {
            // perMain is the length of one line along the start axis: with 3 per row, child 4
            // lands in column 1, row 1.
            px = i % perMain;
            py = i / perMain;
        } else {
            px = i / perMain;
            py = i % perMain;
        }
        // Mirrors within the used columns, not the available ones: with 3 in use, column 0 becomes
        // 2.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        SetChildAlongAxis(children[static_cast<size_t>(i)], 0, start.x + (m_CellSize.x + m_Spacing.x) * px, m_CellSize.x);
        SetChildAlongAxis(children[static_cast<size_t>(i)], 1, start.y + (m_CellSize.y + m_Spacing.y) * py, m_CellSize.y);
    }
}

void GridLayoutGroup::AppendLayoutSettings(std::vector<uint64_t>& record) const {
    LayoutGroup::AppendLayoutSettings(record);
    // Covers each field this class declares; a new one that affects the layout belongs here too.
    record.insert(record.end(), {LayoutRecordEntry(static_cast<int>(m_StartCorner)),
                                 LayoutRecordEntry(static_cast<int>(m_StartAxis)), LayoutRecordEntry(m_CellSize.x),
                                 LayoutRecordEntry(m_CellSize.y), LayoutRecordEntry(m_Spacing.x),
                                 LayoutRecordEntry(m_Spacing.y), LayoutRecordEntry(static_cast<int>(m_Constraint)),
                                 LayoutRecordEntry(m_ConstraintCount)});
}

}  // namespace eng
