/*
 * Implements the longer maths routines: damped motion, rotations, colour blending and box tests.
 * Rotations are unit quaternions, and the functions that blend or convert them normalise the
 * result so that rounding does not build up. Several routines clamp a cosine or sine before acos
 * or asin, since rounding can push it just past 1 and give NaN. Euler and ToEuler share one
 * rotation order and must change together.
 */
#include "engine/core/Math.h"

#include <algorithm>

namespace eng {

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // Keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates e^-x without calling exp: x = 1 gives 1 / 2.715 = 0.3683, against 0.3679.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Limits speed by limiting the distance the spring sees. From 0 to 100 with maxSpeed 10 and
    // smoothTime 0.5, maxChange is 5, so this step aims at 5 instead of 100.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // True when the step has passed the real target, whichever side it came from; the result then
    // stops on the target with zero velocity.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : 0.0f;
    }
    return output;
}

float Vec::Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    // Also covers a zero vector, which has no direction: the angle is reported as 0.
    if (denom < 1e-15f) return 0.0f;
    float dot = Mathf::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}

Vector3 Vec::MoveTowards(const Vector3& cur, const Vector3& target, float maxDistanceDelta) {
    Vector3 d = target - cur;
    float sq = SqrMagnitude(d);
    // Compares squares to save a root, and returns target itself so that arrival is exact. The sq
    // == 0 test also prevents a division by zero below. A negative maxDistanceDelta moves away
    // from the target, and its square must not count as arrival.
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return cur + d / std::sqrt(sq) * maxDistanceDelta;
}

Vector3 Vec::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    float sq = SqrMagnitude(change);
    // Limits the length of the whole vector, not each axis, so the direction of travel is kept.
    if (sq > maxChange * maxChange) change = change / std::sqrt(sq) * maxChange;
    Vector3 tgt = current - change;
    Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    Vector3 output = tgt + (change + temp) * exp;
    // A positive dot product means output lies beyond the target as seen from current, the vector
    // form of the scalar overshoot test.
    if (glm::dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : Vector3(0.0f);
    }
    return output;
}

Quaternion Quat::Euler(float x, float y, float z) {
    Quaternion qx = glm::angleAxis(x * Mathf::Deg2Rad, Vector3(1, 0, 0));
    Quaternion qy = glm::angleAxis(y * Mathf::Deg2Rad, Vector3(0, 1, 0));
    Quaternion qz = glm::angleAxis(z * Mathf::Deg2Rad, Vector3(0, 0, 1));
    // The rightmost factor acts on a vector first, so roll is applied, then pitch, then yaw.
    return qy * qx * qz;
}

namespace {
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    // fmod keeps the sign of its input: -30 stays -30 and becomes 330 here. A tiny negative value
    // can round up to exactly 360, which the next test turns into 0.
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Vector3 Quat::ToEuler(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; m[col][row] in glm.
    glm::mat3 m = glm::mat3_cast(q);
    float sinX = -m[2][1];  // row 1, col 2
    sinX = Mathf::Clamp(sinX, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    // The limit is a pitch of about 89.2 degrees. Nearer to 90 the matrix elements used for yaw
    // and roll shrink towards zero and no longer give reliable angles.
    if (std::fabs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quaternion Quat::LookRotation(const Vector3& forward, const Vector3& upHint) {
    Vector3 f = Vec::Normalized(forward);
    if (Vec::SqrMagnitude(f) < 1e-10f) return Identity();
    Vector3 r = glm::cross(upHint, f);
    if (Vec::SqrMagnitude(r) < 1e-10f) {
        // Forward parallel to up: pick any perpendicular right.
        r = glm::cross(std::fabs(f.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    // Up is rebuilt from the other two axes, so the basis is orthonormal even when upHint is not
    // perpendicular to forward.
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Quat::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // b and -b are the same rotation; the sign with a non-negative dot product gives the shorter
    // arc.
    Quaternion bb = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(glm::slerp(a, bb, t));
}
Quaternion Quat::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}
Quaternion Quat::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    Quaternion bb = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(Quaternion(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                                     a.z + (bb.z - a.z) * t));
}
float Quat::Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    // The dot product is the cosine of half the angle, hence the doubling. Differences below about
    // 0.16 degrees count as 0, which makes RotateTowards finish on its target.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}
Quaternion Quat::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // A 90 degree gap with maxDegreesDelta 30 gives t = 1/3; the cap at 1 prevents overshoot.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}
Quaternion Quat::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 f = Vec::Normalized(from), t = Vec::Normalized(to);
    float d = glm::dot(f, t);
    if (d >= 1.0f - 1e-6f) return Identity();
    // Opposite vectors have no usable cross product, so a half turn about any perpendicular axis
    // is used. Y replaces X when f lies along X.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = glm::cross(Vector3(1, 0, 0), f);
        if (Vec::SqrMagnitude(axis) < 1e-6f) axis = glm::cross(Vector3(0, 1, 0), f);
        return glm::angleAxis(Mathf::PI, glm::normalize(axis));
    }
    Vector3 axis = glm::normalize(glm::cross(f, t));
    return glm::angleAxis(std::acos(Mathf::Clamp(d, -1.0f, 1.0f)), axis);
}

Color Color::LerpUnclamped(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color Color::Lerp(const Color& a, const Color& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

namespace {
uint8_t ToByte(float v) {
    // Rounded to the nearest byte, halves to even (as nearbyint in the default rounding mode): adding
    // and taking away 2^23 leaves a float of 0..255 with no fraction bits, so the sum rounds it.
    const float x = Mathf::Clamp01(v) * 255.0f;
    // An input of 0.5 gives 127.5, which rounds to the even 128.
    return static_cast<uint8_t>((x + 0x1p23f) - 0x1p23f);
}
}  // namespace

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32 Color32::Lerp(const Color32& a, const Color32& b, float t) {
    t = Mathf::Clamp01(t);
    // The difference is taken as int, so falling channels work: 200 to 100 at t = 0.25 gives 175.
    auto ch = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x + (y - x) * t); };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

bool Bounds::Contains(const Vector3& p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}
Vector3 Bounds::ClosestPoint(const Vector3& p) const {
    return glm::clamp(p, min(), max());
}
bool Bounds::Intersects(const Bounds& o) const {
    Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    // Boxes overlap only if their ranges overlap on all three axes; touching faces count.
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}
void Bounds::Encapsulate(const Vector3& p) {
    // Both corners are taken before center changes, because min() and max() read it. A box from -1
    // to 1 on x extended to 3 gets center 1 and extent 2.
    Vector3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

}  // namespace eng
