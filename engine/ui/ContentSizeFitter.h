#pragma once
// eng::ContentSizeFitter: sizes its own rectangle to its content's minimum or preferred size (the
// content of a scroll view, a label that grows with its text).
#include "engine/core/Component.h"
#include "engine/ui/ILayoutController.h"

namespace eng {

class ContentSizeFitter : public Component, public ILayoutController {
    MR_TYPE(ContentSizeFitter, Component)

    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    FitMode horizontalFit() const { return m_HorizontalFit; }
    void SetHorizontalFit(FitMode m) { m_HorizontalFit = m; }
    FitMode verticalFit() const { return m_VerticalFit; }
    void SetVerticalFit(FitMode m) { m_VerticalFit = m; }

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    void AppendLayoutSettings(std::vector<uint64_t>& record) const override;

private:
    void Fit(int axis, FitMode mode);

    FitMode m_HorizontalFit = FitMode::Unconstrained;
    FitMode m_VerticalFit = FitMode::Unconstrained;
};

}  // namespace eng
