#pragma once
// The paint a unit's shown model carries (the texture a spray gate gave it), or null.
#include "engine/render/MaterialPropertyBlock.h"
#include "src/effects/MaterialParametersChanger.h"
#include "src/units/Character.h"
#include "src/units/Player.h"

#include <memory>

namespace test {

inline std::shared_ptr<eng::Texture> PaintOf(const Player* player) {
    Character* c = player ? player->CurrentCharacter() : nullptr;
    if (!c || !c->MaterialChanger() || !c->MaterialChanger()->PropertyBlocks()) return nullptr;
    const auto& blocks = *c->MaterialChanger()->PropertyBlocks();
    return blocks.empty() ? nullptr : blocks[0]->GetTexture(Player::TEXTURE_PROPERTY_ID);
}

}  // namespace test
