#pragma once
// UIReaction: the picture that pops up on the game screen when the player group evolves (Greet) or
// falls back (Opps): StartReaction shows the type's sprite and plays the colour sequence that makes it
// appear and fade.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

#include <memory>
#include <vector>

namespace eng {
class Image;
class Sprite;
}  // namespace eng
class UIMaskableGraphicColorChanger;

class UIReaction : public eng::Component {
    MR_TYPE(UIReaction, eng::Component)

    // The kinds of reaction.
    enum class ReactionType : int { Greet = 0, Opps = 1 };

    // The picture of one kind of reaction.
    struct ImageData {
        MR_RECORD(ImageData)
        ReactionType GetReactionType() const { return m_ReactionType; }
        const std::shared_ptr<eng::Sprite>& GetSprite() const { return m_Sprite; }

        ReactionType m_ReactionType = ReactionType::Greet;
        std::shared_ptr<eng::Sprite> m_Sprite;
    };

    // Shows the first picture of that type and starts its colour sequence; nothing without one.
    void StartReaction(ReactionType reactionType);

    eng::Image* GetImage() const { return m_Image.get(); }
    const std::vector<ImageData>& ImageDataList() const { return m_ImageDataList; }

private:
    eng::Ref<eng::Image> m_Image;
    eng::Ref<UIMaskableGraphicColorChanger> m_ColorChanger;
    std::vector<ImageData> m_ImageDataList;
};
