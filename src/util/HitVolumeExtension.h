#pragma once
// HitVolumeExtension: the enabled flag of a physics collider (a disabled collider leaves the physics
// world and its contacts end).
#include "engine/physics/Collider.h"

class HitVolumeExtension {
public:
    // Switches the collider on or off; nothing for a null collider.
    static void SetEnabled(eng::Collider* collider, bool value) {
        if (collider) collider->SetEnabled(value);
    }
    // Whether the collider is switched on (false for a null collider).
    static bool IsEnabled(const eng::Collider* collider) { return collider && collider->enabled(); }
};
