#pragma once
// PaddingSafeArea: shrinks a full-screen rectangle of a canvas to the screen's safe area (the part not
// covered by notches, rounded corners or system bars). Refits whenever the device orientation changes,
// and every frame while the orientation is unknown.
#include "engine/core/Component.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"

class PaddingSafeArea : public eng::Component {
    MR_TYPE(PaddingSafeArea, eng::Component)

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Fit();

    eng::Ref<eng::RectTransform> m_Rect;
    eng::DeviceOrientation m_PrevOrientation = eng::DeviceOrientation::Unknown;
};
