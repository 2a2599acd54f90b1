#pragma once
// eng::ModelDraw: what the opaque parts of a model shown in a shared pose resolve to (per material slot:
// the part's node in the pose, shader, texture, mesh range full and coarse, queue, colour and tiling),
// and the instanced draws that follows from it: one per distinct state, each drawing several parts of
// every model. Equal values are interned to one object, so the render collector groups the models that
// draw alike by a pointer and hands each group's draws one record per model (the vertex shader puts
// root and relative pose together). Only what depends on the model's materials and property blocks is
// here; each record names its own shared pose.
#include "engine/render/RenderCollector.h"
#include "engine/render/RenderFrame.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Material;
class Mesh;

class ModelDraw {
public:
    // An opaque, instanced material slot of a drawn part. item: the state, colour and tiling
    // (instance.color and instance.st) with the full mesh range; the versions of its material and mesh
    // and the sub-mesh it was resolved from.
    struct Slot {
        int node = -1;  // the part's node in the shared pose, -1: the root itself
        DrawItem item;
        DetailRanges ranges;
        uint64_t materialVersion = 0;
        uint64_t meshVersion = 0;
        int subMesh = 0;
    };
    // One instanced draw: its state (the range of its level of detail) and the parts it draws for every record.
    struct Draw {
        DrawItem item;
        std::vector<ModelPart> parts;
    };

    // The most parts one draw takes for each record (a larger run of equal states is split).
    static constexpr size_t kMaxPartsPerDraw = 16;

    std::vector<Slot> slots;
    // The materials and meshes of the slots, kept while the value is in use (it reads them).
    std::vector<std::shared_ptr<const Material>> materials;
    std::vector<std::shared_ptr<const Mesh>> meshes;

    // Equal slots (what is kept aside).
    bool operator==(const ModelDraw& other) const;

    // The interned value equal to `draw` (the same pointer for equal values while any holds it), with
    // its draws made. `draw` is copied only when no equal value is in use (a model that changes back to
    // a look the crowd has allocates nothing).
    static std::shared_ptr<const ModelDraw> Intern(const ModelDraw& draw);

    // The draws at a level of detail (0: full meshes; 1, 2: the coarse ranges).
    const std::vector<Draw>& draws(int level) const { return m_Draws[level]; }
    // Whether some slot has a coarse range (the model counts for the level-of-detail threshold).
    bool hasCoarse() const { return m_HasCoarse; }
    // Whether every slot's material and mesh still resolve as they did (same versions, queue,
    // instancing and range): looked at once per frame (`frame`: FrameData::serial) for all the models
    // sharing the value. Once false it stays false: the models make their draw again.
    bool Current(uint64_t frame) const;

private:
    void MakeDraws();

    std::vector<Draw> m_Draws[DetailRanges::kLevels];
    bool m_HasCoarse = false;
    mutable uint64_t m_CheckedFrame = 0;
    mutable bool m_Current = true;
};

}  // namespace eng
