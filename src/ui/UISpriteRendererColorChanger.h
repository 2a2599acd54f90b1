#pragma once
// UISpriteRendererColorChanger: a colour changer that colours a sprite renderer in the world; its
// sequence starts before the first frame and again each time it is enabled.
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "src/ui/UIColorChanger.h"

class UISpriteRendererColorChanger : public UIColorChanger {
    MR_TYPE(UISpriteRendererColorChanger, UIColorChanger)

    void Start() override;
    void OnEnable() override;

protected:
    void OnStartColor(eng::Color32 color) override;
    void OnUpdateColor(eng::Color32 color) override;
    void OnEndColor(eng::Color32 color) override;

private:
    void Apply(eng::Color32 color);

    eng::Ref<eng::SpriteRenderer> _graphic;
};
