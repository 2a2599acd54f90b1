/*
 * Applies one record of a choice list to a panel: its picture, board colour and decoration
 * objects. Awake applies the default index, Init settles which decorations are active, and
 * SetValue switches choices, using m_CurrentSpriteData to know what to switch off.
 */
#include "src/stage/SpritePanel.h"

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/serialize/Reflect.h"

MR_DEFINE_RECORD(SpritePanel::SpriteData, m_Sprite, m_BaseColor, m_SyncObjectList)
MR_DEFINE_TYPE(SpritePanel, m_Value, m_SpriteRenderer, m_SpriteDataList)

namespace {

void SetAllActive(const std::vector<eng::Ref<eng::GameObject>>& objects, bool active) {
    for (const eng::Ref<eng::GameObject>& go : objects)
        if (go) go->SetActive(active);
}

}  // namespace

void SpritePanel::Awake() {
    Panel::Awake();
    SetValue(m_Value);
}

void SpritePanel::Init(StageManager*) {
    HideElements(false);
    // An object shared with the current choice may be switched off here; the last step of Init
    // switches it on again.
    for (const SpriteData& data : m_SpriteDataList)
        if (&data != m_CurrentSpriteData) SetAllActive(data.m_SyncObjectList, false);
    // The current choice keeps its decorations, so a row choice that SetValue refuses leaves a
    // complete default choice rather than its picture without its decorations.
    if (m_CurrentSpriteData) SetAllActive(m_CurrentSpriteData->m_SyncObjectList, true);
}

void SpritePanel::SetValue(int index) {
    const SpriteData* data = nullptr;
    // The lookup comes before any change, so a refused index keeps the old value, picture and
    // decorations together.
    if (!TryGetSpriteData(index, data)) return;
    m_Value = index;
    if (m_SpriteRenderer) m_SpriteRenderer->SetSprite(data->m_Sprite);
    SetColor(eng::Color32(data->m_BaseColor));
    // Off before on: an object listed under both the old and the new choice stays active in the
    // end.
    if (m_CurrentSpriteData) SetAllActive(m_CurrentSpriteData->m_SyncObjectList, false);
    SetAllActive(data->m_SyncObjectList, true);
    m_CurrentSpriteData = data;
}

bool SpritePanel::TryGetSpriteData(int index, const SpriteData*& data) const {
    data = nullptr;
    if (index < 0 || static_cast<size_t>(index) >= m_SpriteDataList.size()) return false;
    // The address is that of the vector element itself, so it lasts only as long as
    // m_SpriteDataList keeps its storage.
    data = &m_SpriteDataList[static_cast<size_t>(index)];
    return true;
}
