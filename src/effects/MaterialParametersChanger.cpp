/*
 * Writes shader parameters into a renderer's material slots in one of three modes: into its shared
 * materials, into the materials that materials() returns, or into one property block per slot.
 * SetUseSharedMaterial gathers the slots for a mode into m_Materials or m_PropertyBlocks, and the
 * setters work on that list. A setter without an index runs its indexed form on every slot through
 * ForEachSlot. The indexed form passes WriteSlot one callback for a material and one for a block,
 * and WriteSlot runs the one that fits m_Mode.
 */
#include "src/effects/MaterialParametersChanger.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "src/effects/MaterialUtil.h"

namespace Mat {

MaterialParametersChanger::MaterialParametersChanger(eng::Renderer* renderer, UseMode useMode)
    : m_Renderer(renderer) {
    // Forced, because the requested mode may equal the value m_Mode starts with, and the early
    // return would then leave the slots ungathered.
    SetUseSharedMaterial(useMode, true);
}

// Does not call Destroy; materials and blocks are cleaned up by Destroy itself or by a mode
// change.
MaterialParametersChanger::~MaterialParametersChanger() = default;

void MaterialParametersChanger::SetUseSharedMaterial(UseMode useMode, bool isForce) {
    if (useMode == m_Mode && !isForce) return;
    // The clean-up goes by the old mode, so it has to run before m_Mode and the lists change.
    // Shared mode is left out because its materials are not this object's own: destroying them
    // would break whatever else uses them.
    if (m_Mode == UseMode::Copy) MaterialUtil::DestroyMaterials(m_Materials);
    if (m_Mode == UseMode::Block) MaterialUtil::DestroyPropertyBlock(m_Renderer.get(), m_PropertyBlocks);
    eng::Renderer* renderer = m_Renderer.get();
    switch (useMode) {
        case UseMode::Block: {
            // Without a renderer the count is 0, which gives a list that exists but is empty, so
            // later writes find no slot.
            size_t n = renderer ? renderer->sharedMaterials().size() : 0;
            m_PropertyBlocks.emplace();
            m_PropertyBlocks->reserve(n);
            for (size_t i = 0; i < n; ++i) {
                auto block = std::make_unique<eng::MaterialPropertyBlock>();
                // Filled from the slot's present block before it is set, so values already on the
                // renderer survive the switch to this mode.
                renderer->GetPropertyBlock(*block, static_cast<int>(i));
                renderer->SetPropertyBlock(block.get(), static_cast<int>(i));
                m_PropertyBlocks->push_back(std::move(block));
            }
            break;
        }
        case UseMode::Copy:
            if (renderer)
                m_Materials = renderer->materials();
            else
                m_Materials.reset();
            break;
        case UseMode::Shared:
            if (renderer)
                m_Materials = renderer->sharedMaterials();
            else
                m_Materials.reset();
            break;
    }
    m_Mode = useMode;
}

// Does the clean-up half of a mode change: no new slots are gathered and m_Mode stays as it is.
// Shared mode has nothing to release.
void MaterialParametersChanger::Destroy() {
    if (m_Mode == UseMode::Copy) MaterialUtil::DestroyMaterials(m_Materials);
    if (m_Mode == UseMode::Block) MaterialUtil::DestroyPropertyBlock(m_Renderer.get(), m_PropertyBlocks);
}

// The common path of the indexed setters. In Block mode it is a cycle of read, change and set, and
// it needs a living renderer. In the other modes it changes the stored material directly and does
// not touch the renderer. A bad index or an empty slot is passed over without a message: with 3
// slots, 0 to 2 are written, while -1 and 3 do nothing.
template <class MaterialWrite, class BlockWrite>
void MaterialParametersChanger::WriteSlot(int index, bool /*isSkipRangeCheck*/, MaterialWrite&& onMaterial,
                                          BlockWrite&& onBlock) {
    // Skipping the range check is the all-slots loop's promise; an index outside the arrays is refused
    // either way, so a wrong promise cannot reach past them.
    if (m_Mode == UseMode::Block) {
        if (!m_PropertyBlocks || index < 0 || static_cast<size_t>(index) >= m_PropertyBlocks->size()) return;
        eng::MaterialPropertyBlock* block = (*m_PropertyBlocks)[static_cast<size_t>(index)].get();
        eng::Renderer* renderer = m_Renderer.get();
        if (!block || !renderer) return;
        // Refill first: keeps what other code set on the renderer's block in the meantime.
        renderer->GetPropertyBlock(*block, index);
        onBlock(*block);
        renderer->SetPropertyBlock(block, index);
        return;
    }
    // This list dates from the last SetUseSharedMaterial; materials given to the renderer
    // afterwards are not reached until the slots are gathered again.
    if (!m_Materials || index < 0 || static_cast<size_t>(index) >= m_Materials->size()) return;
    eng::Material* material = (*m_Materials)[static_cast<size_t>(index)].get();
    if (material) onMaterial(*material);
}

// Takes its count from the same list that WriteSlot indexes, which is why the callers may pass
// true for isSkipRangeCheck. If the list was not made, nothing is called.
template <class F>
void MaterialParametersChanger::ForEachSlot(F&& oneSlot) {
    if (m_Mode == UseMode::Block) {
        if (!m_PropertyBlocks) return;
        for (size_t i = 0; i < m_PropertyBlocks->size(); ++i)
            oneSlot(static_cast<int>(i));
        return;
    }
    if (!m_Materials) return;
    for (size_t i = 0; i < m_Materials->size(); ++i)
        oneSlot(static_cast<int>(i));
}

// ---- Colour ----
void MaterialParametersChanger::SetColor(int nameId, const eng::Color32& value) {
    ForEachSlot([&](int i) { SetColor(i, nameId, value, true); });
}
void MaterialParametersChanger::SetColor(int index, int nameId, const eng::Color32& value,
                                         bool isSkipRangeCheck) {
    // Converted ahead of WriteSlot because both the material and the block take an eng::Color.
    eng::Color c = value.ToColor();
    WriteSlot(
        index, isSkipRangeCheck, [&](eng::Material& m) { m.SetColor(nameId, c); },
        [&](eng::MaterialPropertyBlock& b) { b.SetColor(nameId, c); });
}

// ---- Float ----
void MaterialParametersChanger::SetFloat(int nameId, float value) {
    ForEachSlot([&](int i) { SetFloat(i, nameId, value, true); });
}
void MaterialParametersChanger::SetFloat(int index, int nameId, float value, bool isSkipRangeCheck) {
    WriteSlot(
        index, isSkipRangeCheck, [&](eng::Material& m) { m.SetFloat(nameId, value); },
        [&](eng::MaterialPropertyBlock& b) { b.SetFloat(nameId, value); });
}

// ---- Int ----
void MaterialParametersChanger::SetInt(int nameId, int value) {
    // All arguments here are ints, so only their number and order tell the overloads apart:
    // SetInt(5, 2) writes 2 to property 5 in every slot, while the indexed form takes the slot
    // first.
    ForEachSlot([&](int i) { SetInt(i, nameId, value, true); });
}
void MaterialParametersChanger::SetInt(int index, int nameId, int value, bool isSkipRangeCheck) {
    WriteSlot(
        index, isSkipRangeCheck, [&](eng::Material& m) { m.SetInt(nameId, value); },
        [&](eng::MaterialPropertyBlock& b) { b.SetInt(nameId, value); });
}

// ---- Texture ----
void MaterialParametersChanger::SetTexture(int nameId, const std::shared_ptr<eng::Texture>& value) {
    ForEachSlot([&](int i) { SetTexture(i, nameId, value, true); });
}
void MaterialParametersChanger::SetTexture(int index, int nameId, const std::shared_ptr<eng::Texture>& value,
                                           bool isSkipRangeCheck) {
    WriteSlot(
        index, isSkipRangeCheck, [&](eng::Material& m) { m.SetTexture(nameId, value); },
        [&](eng::MaterialPropertyBlock& b) { b.SetTexture(nameId, value); });
}

// ---- Texture offset and scale (materials only) ----
void MaterialParametersChanger::LogBlockTextureError(const char* what, bool isSkipRangeCheck) {
    // The message says that the named feature cannot be used in Block mode and that the value
    // should be given as a Vector4. A call from the all-slots loop logs once per slot, so three
    // slots give three messages; a direct call logs only while the block list exists.
    if (isSkipRangeCheck || m_PropertyBlocks)
        eng::Log::Error(
            "Block（MaterialPropertyBlock）モードでは{}は使用できません。Vector4で値を指定してください。",
            what);
}

void MaterialParametersChanger::SetTextureOffset(int nameId, const eng::Vector2& value) {
    ForEachSlot([&](int i) { SetTextureOffset(i, nameId, value, true); });
}
void MaterialParametersChanger::SetTextureOffset(int index, int nameId, const eng::Vector2& value,
                                                 bool isSkipRangeCheck) {
    // Block mode leaves here with the error, so the empty block callback below does not run; it is
    // there because WriteSlot takes both.
    if (m_Mode == UseMode::Block) return LogBlockTextureError("テクスチャのオフセット", isSkipRangeCheck);
    WriteSlot(
        index, isSkipRangeCheck, [&](eng::Material& m) { m.SetTextureOffset(nameId, value); },
        [](eng::MaterialPropertyBlock&) {});
}

void MaterialParametersChanger::SetTextureScale(int nameId, const eng::Vector2& value) {
    ForEachSlot([&](int i) { SetTextureScale(i, nameId, value, true); });
}
void MaterialParametersChanger::SetTextureScale(int index, int nameId, const eng::Vector2& value,
                                                bool isSkipRangeCheck) {
    // Refused in Block mode just as the offset is, before any slot is touched.
    if (m_Mode == UseMode::Block) return LogBlockTextureError("テクスチャのスケール", isSkipRangeCheck);
    WriteSlot(
        index, isSkipRangeCheck, [&](eng::Material& m) { m.SetTextureScale(nameId, value); },
        [](eng::MaterialPropertyBlock&) {});
}

// ---- Vector ----
void MaterialParametersChanger::SetVector(int nameId, const eng::Vector4& value) {
    // Works in all three modes, so this is the route the Block mode error points to for a
    // texture's scale or offset.
    ForEachSlot([&](int i) { SetVector(i, nameId, value, true); });
}
void MaterialParametersChanger::SetVector(int index, int nameId, const eng::Vector4& value,
                                          bool isSkipRangeCheck) {
    WriteSlot(
        index, isSkipRangeCheck, [&](eng::Material& m) { m.SetVector(nameId, value); },
        [&](eng::MaterialPropertyBlock& b) { b.SetVector(nameId, value); });
}

}  // namespace Mat
