/*
 * Looks up a reaction's sprite in a configured list, puts it on the image and starts the colour
 * sequence.
 */
#include "src/ui/UIReaction.h"

#include "engine/render/Sprite.h"
#include "engine/serialize/Reflect.h"
#include "engine/ui/Image.h"
#include "src/ui/UIMaskableGraphicColorChanger.h"

MR_DEFINE_RECORD(UIReaction::ImageData, m_ReactionType, m_Sprite)
MR_DEFINE_TYPE(UIReaction, m_Image, m_ColorChanger, m_ImageDataList)

void UIReaction::StartReaction(ReactionType reactionType) {
    for (const ImageData& data : m_ImageDataList) {
        // The first match wins: with two Greet entries, the second is not used. Without a match,
        // the image and sequence stay untouched.
        if (data.m_ReactionType != reactionType) continue;
        if (eng::Image* image = m_Image.get()) image->SetSprite(data.m_Sprite);
        if (UIMaskableGraphicColorChanger* changer = m_ColorChanger.get()) changer->ChangeStart();
        return;
    }
}
