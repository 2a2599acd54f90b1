/*
 * Shows one paint choice at a time and gives its texture to the group through the player that
 * touches the gate. SetValue is the single place where a choice takes effect: it updates label,
 * colours, particles and decorations together with the texture that TextureValue returns. Hit
 * reports the gate to an accepting player and then hides it.
 */
#include "src/stage/SprayGate.h"

#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture2D.h"
#include "engine/serialize/Reflect.h"
#include "src/effects/MaterialParametersChanger.h"
#include "src/units/Player.h"

MR_DEFINE_RECORD(SprayGate::SprayData, m_BaseColor, m_TextValue, m_TextColor, m_TextBgColor, m_EffectColor,
                 m_LiquidColor, m_SyncObjectList, m_Texture)
MR_DEFINE_TYPE(SprayGate, m_Value, m_Text, m_TextBg, m_Effect, m_LiquidEffectList, m_SprayDataList)

const int SprayGate::COLOR_PROPERTY_ID = eng::Shader::PropertyToID("_BaseColor");

namespace {

void SetAllActive(const std::vector<eng::Ref<eng::GameObject>>& objects, bool active) {
    for (const eng::Ref<eng::GameObject>& go : objects)
        if (go) go->SetActive(active);
}

}  // namespace

// Defined here because the unique_ptr member needs the complete MaterialParametersChanger type.
SprayGate::SprayGate() = default;
SprayGate::~SprayGate() = default;

void SprayGate::Awake() {
    Gate::Awake();
    m_TextBgColorChanger.reset();
    if (m_TextBg)
        m_TextBgColorChanger = std::make_unique<Mat::MaterialParametersChanger>(
            m_TextBg.get(), Mat::MaterialParametersChanger::UseMode::Block);
    // SetValue switches off only the decorations of the previous choice, so all of them have to
    // start hidden. If m_Value has no record, they stay hidden and no choice is current.
    for (const SprayData& data : m_SprayDataList)
        SetAllActive(data.m_SyncObjectList, false);
    SetValue(m_Value);
}

void SprayGate::Init(StageManager*) {}

void SprayGate::SetValue(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_SprayDataList.size()) return;
    const SprayData& d = m_SprayDataList[static_cast<size_t>(index)];
    m_Value = index;
    if (m_Text) {
        m_Text->SetText(d.m_TextValue);
        m_Text->SetColor(d.m_TextColor);
    }
    if (m_TextBgColorChanger) m_TextBgColorChanger->SetColor(COLOR_PROPERTY_ID, eng::Color32(d.m_TextBgColor));
    if (m_Effect) m_Effect->main().startColor = eng::ParticleSystem::MinMaxGradient(d.m_EffectColor);
    for (const eng::Ref<eng::ParticleSystem>& liquid : m_LiquidEffectList)
        if (liquid) liquid->main().startColor = eng::ParticleSystem::MinMaxGradient(d.m_LiquidColor);
    SetColor(eng::Color32(d.m_BaseColor));
    // Old decorations go off before the new ones go on, so an object listed by both choices, or
    // the same choice set again, ends up visible.
    if (m_CurrentSprayData) SetAllActive(m_CurrentSprayData->m_SyncObjectList, false);
    SetAllActive(d.m_SyncObjectList, true);
    // Points into m_SprayDataList, so that list must not grow or be replaced while a choice is
    // current.
    m_CurrentSprayData = &d;
    m_TextureValue = d.m_Texture;
}

// The conversion to the base Texture pointer needs the full Texture2D type, which the header only
// forward-declares.
std::shared_ptr<eng::Texture> SprayGate::TextureValue() const { return m_TextureValue; }

void SprayGate::Hit(eng::Transform* hitTarget, eng::Vector3) {
    Player* player = hitTarget ? hitTarget->gameObject()->GetComponent<Player>() : nullptr;
    if (!player || !player->CheckStageObjectProcessing(this, true)) return;
    player->OnHitSprayGate(this);
    HideElements(true);
}
