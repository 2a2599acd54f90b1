#pragma once
// PhysicsBodyExtensions: setting single components of a physics body's simulated position (the body is
// placed there at once, with no velocity from the move). The other components keep the body's current
// values. Nothing happens for a null body.
#include "engine/physics/Rigidbody.h"

class PhysicsBodyExtensions {
public:
    static void SetPosition(eng::Rigidbody* body, float x, float y, float z);
    static void SetPositionXY(eng::Rigidbody* body, float x, float y);
    static void SetPositionX(eng::Rigidbody* body, float x);
    static void SetPositionY(eng::Rigidbody* body, float y);
    static void SetPositionZ(eng::Rigidbody* body, float z);
};
