#pragma once
// Mat::MaterialParametersChanger: sets shader properties for one renderer, and is the only code that does.
// The mode, fixed when it is made, says where the values go: into the shared material assets (Shared), into
// private material copies for that renderer (Copy), or into a property block with the materials left alone
// (Block). Course objects and characters all use Block so their materials stay shared and batch together.
//
// Colours arrive with 8 bits per channel and are written as channel / 255. Texture offset and scale
// cannot be written in Block mode: give the "_ST" vector with SetVector instead.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <memory>
#include <optional>
#include <vector>

namespace eng {
class Material;
class MaterialPropertyBlock;
class Renderer;
class Texture;
}  // namespace eng

namespace Mat {

class MaterialParametersChanger {
public:
    // How properties are written.
    enum class UseMode { Shared = 0, Copy = 1, Block = 2 };

    // Material slots of a renderer; absent until a mode takes them up.
    using MaterialArray = std::optional<std::vector<std::shared_ptr<eng::Material>>>;
    // One block per material slot; absent outside Block mode.
    using PropertyBlockArray = std::optional<std::vector<std::unique_ptr<eng::MaterialPropertyBlock>>>;

    // Takes up `useMode` on the renderer at once (forced).
    MaterialParametersChanger(eng::Renderer* renderer, UseMode useMode);
    ~MaterialParametersChanger();
    MaterialParametersChanger(const MaterialParametersChanger&) = delete;
    MaterialParametersChanger& operator=(const MaterialParametersChanger&) = delete;

    // Switches mode, releasing what the previous mode created. Nothing happens when the mode is
    // already `useMode` unless `isForce`.
    void SetUseSharedMaterial(UseMode useMode, bool isForce);
    // Releases what the current mode created (material copies, or the renderer's blocks); the mode
    // stays as it is.
    void Destroy();

    // ---- Writes on every slot ----
    void SetColor(int nameId, const eng::Color32& value);
    void SetFloat(int nameId, float value);
    void SetInt(int nameId, int value);
    void SetTexture(int nameId, const std::shared_ptr<eng::Texture>& value);
    void SetTextureOffset(int nameId, const eng::Vector2& value);
    void SetTextureScale(int nameId, const eng::Vector2& value);
    void SetVector(int nameId, const eng::Vector4& value);

    // ---- Writes on one slot (index out of range: nothing, unless the caller vouches for it) ----
    void SetColor(int index, int nameId, const eng::Color32& value, bool isSkipRangeCheck);
    void SetFloat(int index, int nameId, float value, bool isSkipRangeCheck);
    void SetInt(int index, int nameId, int value, bool isSkipRangeCheck);
    void SetTexture(int index, int nameId, const std::shared_ptr<eng::Texture>& value, bool isSkipRangeCheck);
    void SetTextureOffset(int index, int nameId, const eng::Vector2& value, bool isSkipRangeCheck);
    void SetTextureScale(int index, int nameId, const eng::Vector2& value, bool isSkipRangeCheck);
    void SetVector(int index, int nameId, const eng::Vector4& value, bool isSkipRangeCheck);

    // The current mode (Shared until the constructor's first switch).
    UseMode Mode() const { return m_Mode; }
    // What the changer holds: the materials it writes (Shared, Copy) and its blocks (Block).
    const MaterialArray& Materials() const { return m_Materials; }
    const PropertyBlockArray& PropertyBlocks() const { return m_PropertyBlocks; }

private:
    // Runs `write` on one slot's material or block (after the range rule).
    template <class MaterialWrite, class BlockWrite>
    void WriteSlot(int index, bool isSkipRangeCheck, MaterialWrite&& onMaterial, BlockWrite&& onBlock);
    template <class F>
    void ForEachSlot(F&& oneSlot);
    void LogBlockTextureError(const char* what, bool isSkipRangeCheck);

    eng::Ref<eng::Renderer> m_Renderer;
    MaterialArray m_Materials;
    PropertyBlockArray m_PropertyBlocks;
    UseMode m_Mode = UseMode::Shared;
};

}  // namespace Mat
