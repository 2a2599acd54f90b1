/*
 * Each setter hands the body a complete position vector, filling the axes it was not given from
 * the body's current position, and returns without effect for a null body.
 */
#include "src/util/PhysicsBodyExtensions.h"

using eng::Vector3;

void PhysicsBodyExtensions::SetPosition(eng::Rigidbody* body, float x, float y, float z) {
    if (body) body->SetPosition(Vector3(x, y, z));
}

void PhysicsBodyExtensions::SetPositionXY(eng::Rigidbody* body, float x, float y) {
    if (body) body->SetPosition(Vector3(x, y, body->position().z));
}

// The whole position is read, one component replaced and the result written back, because
// SetPosition takes all three axes at once.
void PhysicsBodyExtensions::SetPositionX(eng::Rigidbody* body, float x) {
    if (!body) return;
    Vector3 p = body->position();
    p.x = x;
    body->SetPosition(p);
}

void PhysicsBodyExtensions::SetPositionY(eng::Rigidbody* body, float y) {
    if (!body) return;
    Vector3 p = body->position();
    p.y = y;
    body->SetPosition(p);
}

void PhysicsBodyExtensions::SetPositionZ(eng::Rigidbody* body, float z) {
    if (!body) return;
    Vector3 p = body->position();
    p.z = z;
    body->SetPosition(p);
}
