#pragma once
// SpritePanel: a panel that shows one of several pictures, each with its own board colour and its own
// decoration objects (the attribute panel's Fire and Water choices).
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "src/stage/Panel.h"

#include <memory>
#include <vector>

namespace eng {
class Sprite;
class SpriteRenderer;
}  // namespace eng

class SpritePanel : public Panel {
    MR_TYPE(SpritePanel, Panel)

    // One choice: the picture, the board colour and the objects shown only while it is current.
    struct SpriteData {
        MR_RECORD(SpriteData)
        std::shared_ptr<eng::Sprite> m_Sprite;
        eng::Color m_BaseColor = eng::Color::White();
        std::vector<eng::Ref<eng::GameObject>> m_SyncObjectList;

        const std::shared_ptr<eng::Sprite>& Sprite() const { return m_Sprite; }
        const eng::Color& BaseColor() const { return m_BaseColor; }
        const std::vector<eng::Ref<eng::GameObject>>& SyncObjectList() const { return m_SyncObjectList; }
    };

    // The Panel step, then the editor default choice.
    void Awake() override;
    // Shows all visible parts and hides the decorations of every choice except the current one.
    void Init(StageManager* stage) override;

    // Shows choice `index` (picture, board colour, decorations). An index without a record changes
    // nothing.
    void SetValue(int index);

    // The index of the current choice.
    int Value() const { return m_Value; }
    // The choice shown now, or null.
    const SpriteData* CurrentSpriteData() const { return m_CurrentSpriteData; }

protected:
    int m_Value = 0;

private:
    bool TryGetSpriteData(int index, const SpriteData*& data) const;

    eng::Ref<eng::SpriteRenderer> m_SpriteRenderer;
    std::vector<SpriteData> m_SpriteDataList;
    const SpriteData* m_CurrentSpriteData = nullptr;
};
