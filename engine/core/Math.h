#pragma once
// Maths used across the engine and the game: vectors, quaternions and colours on top of glm.
// World: left-handed, +X right, +Y up, +Z forward. Angles in the API are degrees unless a name says
// otherwise. Euler angles apply Z, then X, then Y (roll, pitch, yaw), as component engines do.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>
#include <limits>

namespace eng {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Vector3Int = glm::ivec3;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

// Translate × rotate × scale of a local pose, composed directly (rotation columns scaled, position last):
// the one composition both transforms and model renderers use, so their matrices agree exactly.
inline Matrix4x4 ComposeTRS(const Vector3& p, const Quaternion& q, const Vector3& s) {
    const Matrix4x4 r = glm::mat4_cast(q);
    Matrix4x4 m;
    m[0] = r[0] * s.x;
    m[1] = r[1] * s.y;
    m[2] = r[2] * s.z;
    m[3] = Vector4(p, 1.0f);
    return m;
}

// out = a * b where b is a local pose matrix (its last column a translation ending in exactly 1, as
// ComposeTRS makes it). The same bits as the general 4x4 product in every element, signed zeros
// included: only the product by b's unit corner is left out (a column times 1 is that column).
// `out` may not alias `a` or `b`.
inline void MultiplyAffine(const Matrix4x4& a, const Matrix4x4& b, Matrix4x4& out) {
    const Vector4 a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
    for (int i = 0; i < 3; ++i) {
        const Vector4 c = b[i];
        out[i] = a0 * c.x + a1 * c.y + a2 * c.z + a3 * c.w;
    }
    const Vector4 t = b[3];
    out[3] = a0 * t.x + a1 * t.y + a2 * t.z + a3;
}

// out = a * I where I is the identity pose matrix (ComposeTRS of no move, no turn and unit scale): the
// same bits as MultiplyAffine(a, I) for every matrix without NaNs, signed zeros included, at a third
// of the cost. Each column of the full product is the matching column of `a` plus the others times
// zero, added in the product's order; the products by zero are made once and shared.
inline void MultiplyIdentity(const Matrix4x4& a, Matrix4x4& out) {
    const Vector4 z0 = a[0] * 0.0f, z1 = a[1] * 0.0f, z2 = a[2] * 0.0f, z3 = a[3] * 0.0f;
    const Vector4 z01 = z0 + z1;
    out[0] = a[0] + z1 + z2 + z3;
    out[1] = z0 + a[1] + z2 + z3;
    out[2] = z01 + a[2] + z3;
    out[3] = z01 + z2 + a[3];
}

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.401298e-45f;
inline constexpr float MaxValue = std::numeric_limits<float>::max();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
inline float MoveTowards(float cur, float target, float maxDelta) {
    return std::fabs(target - cur) <= maxDelta ? target : cur + (target > cur ? maxDelta : -maxDelta);
}
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
inline float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
// Rounds half to even, as the usual engine's rounding does.
inline float Round(float v) {
    return std::nearbyint(v);
}
inline int RoundToInt(float v) {
    return static_cast<int>(std::nearbyint(v));
}
inline int FloorToInt(float v) {
    return static_cast<int>(std::floor(v));
}
inline int CeilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}
inline float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}
// Critically damped spring towards target (game-programming-gems form); velocity is state kept by the
// caller. maxSpeed may be infinite.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
}  // namespace Mathf

namespace Vec {
inline float SqrMagnitude(const Vector3& v) {
    return glm::dot(v, v);
}
inline float Magnitude(const Vector3& v) {
    return std::sqrt(glm::dot(v, v));
}
inline float Distance(const Vector3& a, const Vector3& b) {
    return Magnitude(a - b);
}
inline float SqrDistance(const Vector3& a, const Vector3& b) {
    return SqrMagnitude(a - b);
}
// Unit vector, or zero for a vector too short to normalise.
inline Vector3 Normalized(const Vector3& v) {
    float m = Magnitude(v);
    return m > 1e-5f ? v / m : Vector3(0.0f);
}
// Angle between two directions in degrees, 0..180.
float Angle(const Vector3& from, const Vector3& to);
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}
inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}
Vector3 MoveTowards(const Vector3& cur, const Vector3& target, float maxDistanceDelta);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime);
inline Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
    float sq = glm::dot(n, n);
    return sq < Mathf::Epsilon ? v : v - n * (glm::dot(v, n) / sq);
}
inline const Vector3 zero{0, 0, 0}, one{1, 1, 1}, up{0, 1, 0}, down{0, -1, 0}, right{1, 0, 0}, left{-1, 0, 0},
    forward{0, 0, 1}, back{0, 0, -1};
}  // namespace Vec

namespace Quat {
inline Quaternion Identity() {
    return Quaternion(1, 0, 0, 0);
}
inline Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * Mathf::Deg2Rad, Vec::Normalized(axis));
}
// Euler angles in degrees, applied Z, X, Y.
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(const Vector3& e) {
    return Euler(e.x, e.y, e.z);
}
// Euler angles in degrees (each in 0..360) of a rotation; inverse of Euler.
Vector3 ToEuler(const Quaternion& q);
// Rotation whose +Z looks along forward and whose +Y is as close to up as possible. A zero forward
// gives identity.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec::up);
// Spherical interpolation with t clamped to 0..1 (shortest path).
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
float Angle(const Quaternion& a, const Quaternion& b);
inline Vector3 Rotate(const Quaternion& q, const Vector3& v) {
    return q * v;
}
}  // namespace Quat

// A colour with float channels (linear 0..1 by convention, not clamped).
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    Vector4 ToVector4() const { return {r, g, b, a}; }
    static Color Lerp(const Color& a, const Color& b, float t);
    static Color LerpUnclamped(const Color& a, const Color& b, float t);
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
};

// A colour with 8-bit channels. From Color: each channel clamped to 0..1, ×255, rounded half to even.
// Back to Color: ÷255.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    explicit Color32(const Color& c);
    bool operator==(const Color32&) const = default;
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    operator Color() const { return ToColor(); }
    // Channel-wise interpolation with t clamped to 0..1; each channel truncated to a byte.
    static Color32 Lerp(const Color32& a, const Color32& b, float t);
};

// An axis-aligned rectangle: position of its minimum corner and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    bool operator==(const Rect&) const = default;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 position() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    bool Contains(const Vector2& p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
};

// An axis-aligned box by centre and half extents.
struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};
    Bounds() = default;
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool Contains(const Vector3& p) const;
    Vector3 ClosestPoint(const Vector3& p) const;
    bool Intersects(const Bounds& o) const;
    void Encapsulate(const Vector3& p);
};

}  // namespace eng
