#pragma once
// SprayGate: paints every monster of the group with a texture (monsters that join later get it too).
// Each choice has a label on a coloured background, an arch colour, particle and liquid colours, its
// own decoration objects and the texture.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "src/stage/Gate.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class ParticleSystem;
class Renderer;
class TextMesh;
class Texture;
class Texture2D;
}  // namespace eng
namespace Mat {
class MaterialParametersChanger;
}

class SprayGate : public Gate {
    MR_TYPE(SprayGate, Gate)

    // The shader property id of "_BaseColor", for the label background.
    static const int COLOR_PROPERTY_ID;

    // One choice: how the gate looks while it is current, and the paint it hands over.
    struct SprayData {
        MR_RECORD(SprayData)
        eng::Color m_BaseColor = eng::Color::White();
        std::string m_TextValue;
        eng::Color m_TextColor = eng::Color::White();
        eng::Color m_TextBgColor = eng::Color::White();
        eng::Color m_EffectColor = eng::Color::White();
        eng::Color m_LiquidColor = eng::Color::White();
        std::vector<eng::Ref<eng::GameObject>> m_SyncObjectList;
        std::shared_ptr<eng::Texture2D> m_Texture;

        const eng::Color& BaseColor() const { return m_BaseColor; }
        const std::string& TextValue() const { return m_TextValue; }
        const eng::Color& TextColor() const { return m_TextColor; }
        const eng::Color& TextBgColor() const { return m_TextBgColor; }
        const eng::Color& EffectColor() const { return m_EffectColor; }
        const eng::Color& LiquidColor() const { return m_LiquidColor; }
        const std::vector<eng::Ref<eng::GameObject>>& SyncObjectList() const { return m_SyncObjectList; }
        const std::shared_ptr<eng::Texture2D>& Texture() const { return m_Texture; }
    };

    SprayGate();
    ~SprayGate() override;

    // The Gate step, the label background's colour changer, every choice's decorations hidden, then
    // the editor default choice.
    void Awake() override;
    // Nothing: the decorations were settled on creation and the visible parts are left alone.
    void Init(StageManager* stage) override;

    // Shows choice `index` and takes its texture. An index without a record changes nothing.
    void SetValue(int index);

    // Acts through a touching player that accepts the gate, then hides the gate.
    void Hit(eng::Transform* hitTarget, eng::Vector3 hitPoint) override;

    // The index of the current choice.
    int Value() const { return m_Value; }
    // The choice shown now, or null.
    const SprayData* CurrentSprayData() const { return m_CurrentSprayData; }
    // Texture for the chosen paint, which the group receives.
    std::shared_ptr<eng::Texture> TextureValue() const;

private:
    int m_Value = 0;
    eng::Ref<eng::TextMesh> m_Text;
    eng::Ref<eng::Renderer> m_TextBg;
    eng::Ref<eng::ParticleSystem> m_Effect;
    std::vector<eng::Ref<eng::ParticleSystem>> m_LiquidEffectList;
    std::vector<SprayData> m_SprayDataList;
    const SprayData* m_CurrentSprayData = nullptr;
    std::unique_ptr<Mat::MaterialParametersChanger> m_TextBgColorChanger;
    std::shared_ptr<eng::Texture2D> m_TextureValue;
};
