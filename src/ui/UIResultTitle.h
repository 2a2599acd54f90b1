#pragma once
// UIResultTitle: the animated title of a result screen ("CLEAR!", "FAILED..."). Show plays its movement
// and its colour sequence from the start; once both have finished, EndEvent is raised (once per Show
// after Init), and the win and lose screens then show their continue button.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class RepetitiveAffectedObjectTransform;
class UIMaskableGraphicColorChanger;

class UIResultTitle : public eng::Component {
    MR_TYPE(UIResultTitle, eng::Component)

    void Update() override;

    // Forgets an earlier showing: not shown, not ended.
    void Init();
    // Plays the movement and the colour sequence from their starts.
    void Show();

    // Show has been called since Init.
    bool IsShow() const { return _isShow; }
    // The animation of the current showing has finished (EndEvent was raised).
    bool IsEnd() const { return _isEnd; }

    // Raised once when the animation of a showing has finished.
    eng::Event<void()> EndEvent;

private:
    eng::Ref<RepetitiveAffectedObjectTransform> _repetitiveAffectedObjectTransform;
    eng::Ref<UIMaskableGraphicColorChanger> _uiMaskableGraphicColorChanger;
    bool _isShow = false;
    bool _isEnd = false;
};
