#pragma once
// SpriteGate: a gate that shows one of several choices, each with a picture, a label on a coloured
// background, an arch colour, a particle colour and its own decoration objects (the monster gate).
// Label colours keep full precision; the background and arch colours go through property blocks and
// are quantised to 8 bits per channel.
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
class Sprite;
class SpriteRenderer;
class TextMesh;
}  // namespace eng
namespace Mat {
class MaterialParametersChanger;
}

class SpriteGate : public Gate {
    MR_TYPE(SpriteGate, Gate)

    // The shader property id of "_BaseColor", for the label background.
    static const int COLOR_PROPERTY_ID;

    // One choice: how the gate looks while it is current.
    struct SpriteData {
        MR_RECORD(SpriteData)
        std::shared_ptr<eng::Sprite> m_Sprite;
        eng::Color m_BaseColor = eng::Color::White();
        std::string m_TextValue;
        eng::Color m_TextColor = eng::Color::White();
        eng::Color m_TextBgColor = eng::Color::White();
        eng::Color m_EffectColor = eng::Color::White();
        std::vector<eng::Ref<eng::GameObject>> m_SyncObjectList;

        const std::shared_ptr<eng::Sprite>& Sprite() const { return m_Sprite; }
        const eng::Color& BaseColor() const { return m_BaseColor; }
        const std::string& TextValue() const { return m_TextValue; }
        const eng::Color& TextColor() const { return m_TextColor; }
        const eng::Color& TextBgColor() const { return m_TextBgColor; }
        const eng::Color& EffectColor() const { return m_EffectColor; }
        const std::vector<eng::Ref<eng::GameObject>>& SyncObjectList() const { return m_SyncObjectList; }
    };

    SpriteGate();
    ~SpriteGate() override;

    // The Gate step, the label background's colour changer, then the editor default choice.
    void Awake() override;
    // Shows all visible parts and hides the decorations of every choice except the current one.
    void Init(StageManager* stage) override;

    // Shows choice `index`. An index without a record changes nothing.
    void SetValue(int index);

    // The index of the current choice.
    int Value() const { return m_Value; }
    // The choice shown now, or null.
    const SpriteData* CurrentSpriteData() const { return m_CurrentSpriteData; }

protected:
    int m_Value = 0;

private:
    eng::Ref<eng::SpriteRenderer> m_SpriteRenderer;
    eng::Ref<eng::TextMesh> m_Text;
    eng::Ref<eng::Renderer> m_TextBg;
    eng::Ref<eng::ParticleSystem> m_Effect;
    std::vector<SpriteData> m_SpriteDataList;
    const SpriteData* m_CurrentSpriteData = nullptr;
    std::unique_ptr<Mat::MaterialParametersChanger> m_TextBgColorChanger;
};
