#pragma once
// eng::CanvasGroup: opacity and input switches for a subtree of a canvas.
//   alpha           multiplies the opacity of every graphic below (0..1; reads back exactly as set)
//   interactable    controls below accept input only while every group above allows it
//   blocksRaycasts  graphics below can be hit by the pointer only while every group above allows it;
//                   an alpha of 0 alone does not stop touches
//   ignoreParentGroups  this group starts a new chain (groups above it are not consulted)
#include "engine/core/Component.h"

namespace eng {

class CanvasGroup : public Component {
    MR_TYPE(CanvasGroup, Component)

    float alpha() const { return m_Alpha; }
    // Clamped to 0..1.
    void SetAlpha(float a);
    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool v) { m_Interactable = v; }
    bool blocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool v) { m_BlocksRaycasts = v; }
    bool ignoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool v) { m_IgnoreParentGroups = v; }

    // Walks the groups from `from` up to the canvas (enabled groups only, stopping after a group that
    // ignores its parents).
    static float AlphaFor(const Transform* from);
    static bool InteractableFor(const Transform* from);
    static bool BlocksRaycastsFor(const Transform* from);

private:
    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

}  // namespace eng
