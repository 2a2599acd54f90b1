#pragma once
// AttributePanel: switches every monster of the group to an attribute (choice 0 = Fire, choice 1 =
// Water), and with it to the monster type of that attribute.
#include "src/common/GameDefine.h"
#include "src/stage/SpritePanel.h"

class AttributePanel : public SpritePanel {
    MR_TYPE(AttributePanel, SpritePanel)

    // Attribute the group receives, fixed when the panel triggers (the choice plus one).
    GameDefine::MonsterAttribute AttributeValue = GameDefine::MonsterAttribute::None;

    // Acts through a touching player that accepts the panel, then hides the panel.
    void Hit(eng::Transform* hitTarget, eng::Vector3 hitPoint) override;
};
