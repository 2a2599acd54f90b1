#pragma once
// CrowdCountLabel: the big number over the running group, how many monsters it has right now. It takes
// one world label from FollowUpLabelManager, hangs it on the group's level-gauge point (the label
// template lifts its text above the crowd) and, whenever the number changes, refreshes the label and
// pops it with a short scale swell. It is shown only while the run is on (not over the title, not in
// the goal fight or the result).
//
// Scene: one object with this component beside the label manager; it finds the game manager's group.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <string>

class FollowUpLabel;
class PlayerGroup;

class CrowdCountLabel : public eng::Component {
    MR_TYPE(CrowdCountLabel, eng::Component)

    // Takes the label once the group exists, follows the group's count, plays the pop, shows or hides.
    void LateUpdate() override;
    // Gives the label back.
    void OnDestroy() override;

    // The number the label shows now (-1 before it has a group).
    int ShownCount() const { return m_ShownCount; }
    // The text's scale now: 1 at rest, up to m_PopScale in the middle of a pop.
    float CurrentScale() const { return m_CurrentScale; }
    // Whether the label is shown.
    bool IsDisplayed() const { return m_IsDisplayed; }
    // The label in use, or null.
    FollowUpLabel* Label() const { return m_Label.get(); }

    // The label's text for a count (bold digits).
    static std::string CountText(int count);

    // The group whose count is shown; null: the game manager's group.
    void SetGroup(PlayerGroup* group) { m_Group = group; }
    // Shows the label regardless of the play's step (tests and demo scenes without a game manager).
    void SetAlwaysDisplay(bool isAlways) { m_IsAlwaysDisplay = isAlways; }

private:
    PlayerGroup* CurrentGroup() const;
    bool WantsDisplay() const;
    void ApplyScale(float scale);
    void WarmDigits();

    // Scene-set.
    float m_PopScale = 1.45f;  // text scale at the top of a pop
    float m_PopTime = 0.28f;   // seconds of one pop

    // Run time.
    eng::Ref<PlayerGroup> m_Group;
    eng::Ref<FollowUpLabel> m_Label;
    int m_ShownCount = -1;
    float m_PopElapsed = -1.0f;  // < 0: no pop running
    float m_CurrentScale = 1.0f;
    bool m_IsDisplayed = true;
    bool m_IsAlwaysDisplay = false;
    uint64_t m_WarmedAtlas = 0;  // the atlas generation the digits were last added to
};
