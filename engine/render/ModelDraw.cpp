/*
 * Keeps one shared copy of each distinct set of model draws and prepares its draw lists. Intern
 * looks for an equal value among those still in use and otherwise copies the given one, builds its
 * draws and remembers it. Current then tells the holders whether the materials and meshes behind
 * the value are unchanged; once it says no, a new value has to be interned.
 */
#include "engine/render/ModelDraw.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <algorithm>

namespace eng {

namespace {

// Draw values the models of a crowd have in use (a handful: one per model kind, paint and switched-off part).
std::vector<std::weak_ptr<const ModelDraw>>& Known() {
    static std::vector<std::weak_ptr<const ModelDraw>> known;
    return known;
}

// Whether two items draw with one state (colour and tiling aside), as an instance list tells.
bool SameState(const DrawItem& a, const DrawItem& b) {
    InstanceList list;
    list.item = a;
    return list.Holds(b);
}

// Adds what SameState leaves out, such as colour and tiling. The versions count too, so a value
// made before a material or mesh was edited does not match one made after.
bool SameSlot(const ModelDraw::Slot& a, const ModelDraw::Slot& b) {
    return a.node == b.node && SameState(a.item, b.item) && a.item.material == b.item.material &&
           a.item.instancing == b.item.instancing && a.item.instance.color == b.item.instance.color &&
           a.item.instance.st == b.item.instance.st && a.ranges == b.ranges &&
           a.materialVersion == b.materialVersion && a.meshVersion == b.meshVersion && a.subMesh == b.subMesh;
}

}  // namespace

bool ModelDraw::operator==(const ModelDraw& other) const {
    if (slots.size() != other.slots.size()) return false;
    for (size_t i = 0; i < slots.size(); ++i)
        if (!SameSlot(slots[i], other.slots[i])) return false;
    return true;
}

std::shared_ptr<const ModelDraw> ModelDraw::Intern(const ModelDraw& draw) {
    auto& known = Known();
    // The list holds weak references, so a value dies with its last user and its dead entry goes
    // here.
    std::erase_if(known, [](const std::weak_ptr<const ModelDraw>& w) { return w.expired(); });
    for (const std::weak_ptr<const ModelDraw>& w : known)
        if (std::shared_ptr<const ModelDraw> found = w.lock(); found && *found == draw) return found;
    auto made = std::make_shared<ModelDraw>(draw);
    // Built before the value is shared, since holders get it as const.
    made->MakeDraws();
    known.push_back(made);
    return made;
}

bool ModelDraw::Current(uint64_t frame) const {
    // The slots are checked once per frame number, however many holders ask; a later change in
    // that frame shows at the next one. A false result is final.
    if (!m_Current || m_CheckedFrame == frame) return m_Current;
    m_CheckedFrame = frame;
    for (const Slot& s : slots) {
        const Material& m = *s.item.material;
        const Mesh& mesh = *s.item.mesh;
        const Mesh::SubMesh sm = mesh.GetSubMesh(s.subMesh);
        if (m.IsDestroyRequested() || m.version() != s.materialVersion || m.renderQueue() != s.item.queue ||
            m.enableInstancing() != s.item.instancing || mesh.version() != s.meshVersion ||
            sm.indexStart != s.item.indexStart || sm.indexCount != s.item.indexCount) {
            m_Current = false;
            break;
        }
    }
    return m_Current;
}

void ModelDraw::MakeDraws() {
    m_HasCoarse = std::any_of(slots.begin(), slots.end(), [](const Slot& s) { return s.ranges.hasCoarse; });
    for (int level = 0; level < DetailRanges::kLevels; ++level) {
        std::vector<Draw>& draws = m_Draws[level];
        draws.clear();
        for (const Slot& s : slots) {
            DrawItem item = s.item;
            // The level's own index range goes in before the comparison, so slots are grouped
            // separately for each level.
            item.indexStart = s.ranges.start[level];
            item.indexCount = s.ranges.count[level];
            // Slots of one state join the first draw of that state that still has room.
            auto at = std::find_if(draws.begin(), draws.end(), [&](const Draw& d) {
                return d.parts.size() < kMaxPartsPerDraw && SameState(d.item, item);
            });
            if (at == draws.end()) {
                Draw& d = draws.emplace_back();
                d.item = item;
                // Adding a draw can move the vector's storage, so the iterator is taken afresh.
                at = draws.end() - 1;
            }
            // Colour and tiling travel with the part because slots that differ in them may share a
            // draw.
            at->parts.push_back(ModelPart{s.node, s.item.instance.color, s.item.instance.st});
        }
    }
}

}  // namespace eng
