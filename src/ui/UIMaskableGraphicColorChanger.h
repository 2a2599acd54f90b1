#pragma once
// UIMaskableGraphicColorChanger: a colour changer that colours a canvas graphic; with _playOnCreate the
// sequence starts before the first frame and again each time the changer is enabled.
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "src/ui/UIColorChanger.h"

class UIMaskableGraphicColorChanger : public UIColorChanger {
    MR_TYPE(UIMaskableGraphicColorChanger, UIColorChanger)

    void Start() override;
    void OnEnable() override;

protected:
    void OnStartColor(eng::Color32 color) override;
    void OnUpdateColor(eng::Color32 color) override;
    void OnEndColor(eng::Color32 color) override;

private:
    void Apply(eng::Color32 color);

    eng::Ref<eng::Graphic> _graphic;
    bool _playOnCreate = false;
};
