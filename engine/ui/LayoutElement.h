#pragma once
// eng::LayoutElement: sizes set by hand for layout groups (a negative value leaves it to the object's
// other components), or `ignoreLayout` to keep the object out of its parent's group. Spacers are empty
// objects with one of these.
#include "engine/core/Component.h"
#include "engine/ui/ILayoutElement.h"

namespace eng {

class LayoutElement : public Component, public ILayoutElement {
    MR_TYPE(LayoutElement, Component)

    bool ignoreLayout() const { return m_IgnoreLayout; }
    void SetIgnoreLayout(bool v) { m_IgnoreLayout = v; }
    void SetMinWidth(float v) { m_MinWidth = v; }
    void SetMinHeight(float v) { m_MinHeight = v; }
    void SetPreferredWidth(float v) { m_PreferredWidth = v; }
    void SetPreferredHeight(float v) { m_PreferredHeight = v; }
    void SetFlexibleWidth(float v) { m_FlexibleWidth = v; }
    void SetFlexibleHeight(float v) { m_FlexibleHeight = v; }
    void SetLayoutPriority(int p) { m_LayoutPriority = p; }

    float minWidth() const override { return m_MinWidth; }
    float preferredWidth() const override { return m_PreferredWidth; }
    float flexibleWidth() const override { return m_FlexibleWidth; }
    float minHeight() const override { return m_MinHeight; }
    float preferredHeight() const override { return m_PreferredHeight; }
    float flexibleHeight() const override { return m_FlexibleHeight; }
    int layoutPriority() const override { return m_LayoutPriority; }

private:
    bool m_IgnoreLayout = false;
    float m_MinWidth = -1.0f;
    float m_MinHeight = -1.0f;
    float m_PreferredWidth = -1.0f;
    float m_PreferredHeight = -1.0f;
    float m_FlexibleWidth = -1.0f;
    float m_FlexibleHeight = -1.0f;
    int m_LayoutPriority = 1;
};

}  // namespace eng
