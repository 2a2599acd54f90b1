/*
 * Applies one record of a choice list to a gate's picture, label, particles, colour and decoration
 * objects. Awake builds the background colour changer and applies the default index, Init then
 * settles which decorations are active, and SetValue can replace the choice at any later time. The
 * three share m_CurrentSpriteData, a pointer into m_SpriteDataList that tells SetValue which
 * decorations to switch off.
 */
#include "src/stage/SpriteGate.h"

#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/serialize/Reflect.h"
#include "src/effects/MaterialParametersChanger.h"

MR_DEFINE_RECORD(SpriteGate::SpriteData, m_Sprite, m_BaseColor, m_TextValue, m_TextColor, m_TextBgColor,
                 m_EffectColor, m_SyncObjectList)
MR_DEFINE_TYPE(SpriteGate, m_Value, m_SpriteRenderer, m_Text, m_TextBg, m_Effect, m_SpriteDataList)

const int SpriteGate::COLOR_PROPERTY_ID = eng::Shader::PropertyToID("_BaseColor");

namespace {

void SetAllActive(const std::vector<eng::Ref<eng::GameObject>>& objects, bool active) {
    for (const eng::Ref<eng::GameObject>& go : objects)
        if (go) go->SetActive(active);
}

}  // namespace

SpriteGate::SpriteGate() = default;
// Defined here because the unique_ptr member needs the complete MaterialParametersChanger type,
// which the header only forward-declares.
SpriteGate::~SpriteGate() = default;

void SpriteGate::Awake() {
    Gate::Awake();
    m_TextBgColorChanger.reset();
    if (m_TextBg)
        m_TextBgColorChanger = std::make_unique<Mat::MaterialParametersChanger>(
            m_TextBg.get(), Mat::MaterialParametersChanger::UseMode::Block);
    // Must follow the creation of the changer: SetValue skips the background colour while there is
    // none.
    SetValue(m_Value);
}

void SpriteGate::Init(StageManager*) {
    HideElements(false);
    // Records are compared by address, so a record with equal content still counts as another
    // choice.
    for (const SpriteData& data : m_SpriteDataList)
        if (&data != m_CurrentSpriteData) SetAllActive(data.m_SyncObjectList, false);
    // The current choice keeps its decorations, so a row choice that SetValue refuses leaves a
    // complete default choice.
    if (m_CurrentSpriteData) SetAllActive(m_CurrentSpriteData->m_SyncObjectList, true);
}

void SpriteGate::SetValue(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_SpriteDataList.size()) return;
    const SpriteData& d = m_SpriteDataList[static_cast<size_t>(index)];
    m_Value = index;
    if (m_SpriteRenderer) m_SpriteRenderer->SetSprite(d.m_Sprite);
    if (m_Text) {
        m_Text->SetText(d.m_TextValue);
        m_Text->SetColor(d.m_TextColor);
    }
    if (m_TextBgColorChanger) m_TextBgColorChanger->SetColor(COLOR_PROPERTY_ID, eng::Color32(d.m_TextBgColor));
    if (m_Effect) m_Effect->main().startColor = eng::ParticleSystem::MinMaxGradient(d.m_EffectColor);
    SetColor(eng::Color32(d.m_BaseColor));
    // Old decorations go off before the new ones go on, so an object listed in both choices, or a
    // repeated index, ends up active.
    if (m_CurrentSpriteData) SetAllActive(m_CurrentSpriteData->m_SyncObjectList, false);
    SetAllActive(d.m_SyncObjectList, true);
    // Points into the vector's storage, so m_SpriteDataList must not be resized or reassigned
    // while this is in use.
    m_CurrentSpriteData = &d;
}
