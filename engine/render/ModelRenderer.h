#pragma once
// eng::ModelRenderer: draws a model made of many mesh parts (the MeshRenderers below its object) as one
// record: culled once by the model's bounds, each part drawn with its pose relative to the model's root
// times the root's world matrix. The parts stay components of their own (materials, property blocks,
// enabled flags and the animator's poses apply as before); they are only no longer culled and drawn
// one by one. Meant for models that come in crowds (every monster of the running group).
//
// The parts are found at the first enable (inactive ones included; parts already drawn by another
// model renderer are left to it) and kept: while the model renderer is disabled they are not drawn.
// Blob shadows below the model are taken the same way and drawn when the model is in view.
// The parts' relative poses are worked out again only for the parts whose local pose or parent chain
// below the root changed, so a model moved as a whole costs one matrix product per part. Opaque parts
// are gathered as bare instances into the collector's lists by state (one instanced draw per mesh and
// material for the whole crowd), without a draw item of their own to sort.
//
// When the model's animator (on the same object) shows a pose shared with other animators and every
// transform between the root and the parts holds exactly the pose that layout expects, the relative
// poses and the box are taken from the shared ModelLayout, worked out once per shared pose for the
// whole crowd; otherwise the renderer poses its own parts as above. Whether the transforms hold that
// pose is known from their local stamps (Transform::localStamp) when the animator wrote the pose exactly
// and nothing set a transform since: only after anything else did are their values compared bit for
// bit. With a shared pose, and a collector
// that takes model records, the opaque parts are not written one by one at all: the model hands in one
// record (its root matrix and its pose's place in the frame's pose table) to the group of the models
// whose parts resolve alike (ModelDraw), and the device puts root and relative pose together; blended
// parts are still drawn one by one.
#include "engine/core/Object.h"
#include "engine/render/ModelDraw.h"
#include "engine/render/ModelLayout.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace eng {

class Animator;
class MeshFilter;

class ModelRenderer : public Renderer {
    MR_TYPE(ModelRenderer, Renderer)

    ModelRenderer();
    ~ModelRenderer() override;

    void OnEnable() override;

    // World bounds of the parts in their current pose (one box about all of them).
    Bounds bounds() const override;
    // The mesh parts and the blob shadows this renderer draws.
    int partCount() const { return static_cast<int>(m_Parts.size()); }
    int shadowCount() const { return static_cast<int>(m_Shadows.size()); }
    // Whether this frame's relative poses came from a pose shared with other models.
    bool drewSharedPose() const { return m_SharedIndex >= 0; }

protected:
    void Collect(RenderCollector& out) override;

private:
    // A transform between the root (excluded) and a part (included), parents before children.
    struct Node {
        Transform* transform = nullptr;
        int parent = -1;  // index in m_Nodes, -1: the root
        Vector3 position{0.0f};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1.0f};
        Matrix4x4 local{1.0f};     // the local pose as a matrix
        Matrix4x4 relative{1.0f};  // pose relative to the root
        bool changed = true;       // relative pose made again this frame
    };
    struct Part {
        Ref<MeshRenderer> renderer;
        Ref<MeshFilter> filter;
        int node = -1;
        InstanceSource sources[MeshRenderer::kSources];  // what its slots resolved to
        size_t slots = 0;    // material slots when the sources were last resolved for the model draw
        bool loose = false;  // drawn one by one even in a shared pose (blended or not instanced)
    };

    // Finds the parts and the transforms between them and the root.
    void TakeParts();
    // Brings the relative poses and the bounds about them up to date, once per rendered frame (every
    // camera sees the same pose; the culling asks first).
    void Refresh() const;
    void UpdatePose() const;
    // Takes the relative poses and the bounds from the shared layout; false when they cannot be shared.
    bool RefreshShared() const;
    // Makes the shared layout of the parts for the animator's current pose layout (null: not shareable).
    void TakeLayout(const Animator& animator, const SharedPoseCache::Layout* poses) const;
    // Index of a transform's node, adding it and its ancestors below the root.
    int NodeOf(Transform* t);
    // Draws the parts from this frame's shared pose: one record for the opaque ones.
    void CollectShared(RenderCollector& out, const Matrix4x4& root, const Matrix4x4* shared);
    // Resolves the switched-on parts' slots again and makes the model draw they give.
    void MakeDraw(RenderCollector& out);
    // Whether a switched-on part's slots still resolve as when the model draw was made.
    bool PartHolds(const Part& p) const;
    // The sum of the local stamps of the transforms the layout keeps at their own pose.
    uint64_t StillStamp() const;

    mutable std::vector<Node> m_Nodes;
    std::vector<Part> m_Parts;
    std::vector<Ref<Renderer>> m_Shadows;
    mutable Bounds m_LocalBounds;  // about the parts, in the root's space
    bool m_Taken = false;
    mutable int64_t m_PoseFrame = -1;  // the rendered frame the poses were last brought up to date for
    Ref<Animator> m_Animator;             // the model's animator, if any
    mutable std::shared_ptr<const ModelLayout> m_Layout;
    mutable const SharedPoseCache::Layout* m_LayoutFor = nullptr;  // the animator layout it was made for
    mutable uint64_t m_LayoutBind = 0;  // the animator's parts then (PoseMixer::bindSerial)
    mutable std::vector<const Transform*> m_Still;  // the nodes the layout keeps at their own pose
    // The layout the transforms last held in full, checked value by value, and the still nodes' stamps then.
    mutable const ModelLayout* m_CheckedLayout = nullptr;
    mutable uint64_t m_StillStamp = 0;
    mutable int m_SharedIndex = -1;  // this frame's shared pose entry, -1: the renderer's own poses
    mutable uint64_t m_ActiveParts = 0;  // with a shared pose: the parts switched on (bit per part)
    std::shared_ptr<const ModelDraw> m_Draw;  // what the opaque parts resolve to, for model records
    uint64_t m_DrawParts = 0;                 // the parts switched on when it was made
    bool m_LooseParts = false;                // whether any of them is drawn one by one
    int m_Group = -1;                         // the collector's group of the last record
};

}  // namespace eng
