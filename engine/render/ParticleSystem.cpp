/*
 * Runs a particle system from emission to vertices. Play arms the clock; Simulate then spends each
 * step on the delay, the continuous rate and the bursts, which append particles through EmitOne,
 * and Advance ages, retires and moves them and refreshes the bounds. Collect reads the same arrays
 * and writes camera-facing quads, or eight-sided outlines when particles are large on screen. The
 * parallel arrays share one index per particle, and m_Running tells whether Simulate has work,
 * while m_Emitting tells whether new particles are still due. JSON readers and writers for the
 * start values come first.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/RenderCollector.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/serialize/Reflect.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

using PS = ParticleSystem;

// The first two records also have hand-written readers and writers below; their field lists here
// serve the plain object form, which those readers fall back on.
MR_DEFINE_RECORD(PS::MinMaxCurve, mode, constantMin, constantMax)
MR_DEFINE_RECORD(PS::MinMaxGradient, mode, colorMin, colorMax, gradient)
MR_DEFINE_RECORD(PS::MainModule, duration, loop, startDelay, startLifetime, startSpeed, startSize,
                 startRotation, startColor, gravityModifier, simulationSpace, scalingMode, simulationSpeed,
                 playOnAwake, maxParticles, stopAction)
MR_DEFINE_RECORD(PS::Burst, time, count, cycleCount, repeatInterval, probability)
MR_DEFINE_RECORD(PS::EmissionModule, enabled, rateOverTime, bursts)
MR_DEFINE_RECORD(PS::ShapeModule, enabled, shapeType, radius, radiusThickness, angle, scale, position,
                 rotation, randomDirectionAmount)
MR_DEFINE_RECORD(PS::ColorOverLifetimeModule, enabled, color)
MR_DEFINE_RECORD(PS::SizeOverLifetimeModule, enabled, size)
MR_DEFINE_RECORD(PS::RotationOverLifetimeModule, enabled, angularVelocity)
MR_DEFINE_TYPE(ParticleSystem, m_Main, m_Emission, m_Shape, m_ColorOverLifetime, m_SizeOverLifetime,
               m_RotationOverLifetime)

// ---- JSON forms of the start values ----

void FieldTraits<PS::MinMaxCurve>::Read(const Json& j, PS::MinMaxCurve& v, ReadContext& ctx) {
    // A bare number is a constant: 5 reads as MinMaxCurve(5), and Write gives it back as a bare
    // number.
    if (j.is_number()) {
        float c = 0;
        FieldTraits<float>::Read(j, c, ctx);
        v = PS::MinMaxCurve(c);
        return;
    }
    // A pair such as [2, 5] gives the two ends. With another length the reader reports the error
    // and returns before assigning, so v keeps the value it had.
    if (j.is_array()) {
        if (j.size() != 2)
            return ctx.Error("expected [min, max], got " + std::to_string(j.size()) + " values");
        float a = 0, b = 0;
        FieldTraits<float>::Read(j[0], a, ctx);
        FieldTraits<float>::Read(j[1], b, ctx);
        v = PS::MinMaxCurve(a, b);
        return;
    }
    if (j.is_object()) return ReadRecordFields(PS::MinMaxCurve::StaticType(), &v, j, ctx);
    ctx.Error(std::string("expected a number, [min, max] or an object, got ") + JsonTypeName(j));
}

// Writes the short forms that Read accepts, a number or a pair, and not the object form. In
// constant mode constantMax is dropped.
void FieldTraits<PS::MinMaxCurve>::Write(const PS::MinMaxCurve& v, OrderedJson& out, WriteContext&) {
    if (v.mode == PS::MinMaxCurve::Mode::Constant)
        out = v.constantMin;
    else
        out = OrderedJson::array({v.constantMin, v.constantMax});
}

void FieldTraits<PS::MinMaxGradient>::Read(const Json& j, PS::MinMaxGradient& v, ReadContext& ctx) {
    // A string or an array is taken as one colour, so two colours need the object form with min
    // and max.
    if (j.is_string() || j.is_array()) {
        Color c;
        FieldTraits<Color>::Read(j, c, ctx);
        v = PS::MinMaxGradient(c);
        return;
    }
    if (!j.is_object())
        return ctx.Error(std::string("expected a colour or an object, got ") + JsonTypeName(j));
    // This is the shape Write produces for RandomColor. An object that also names its mode passes
    // this test by and can reach the general record reader at the end.
    if (j.contains("gradient") && !j.contains("mode")) {
        Gradient g;
        ctx.Push("gradient");
        FieldTraits<Gradient>::Read(j["gradient"], g, ctx);
        ctx.Pop();
        v = PS::MinMaxGradient(g);
        return;
    }
    // One end is enough: the missing one stays white, so an object with just a max blends from
    // white to that colour.
    if (j.contains("min") || j.contains("max")) {
        Color a = Color::White(), b = Color::White();
        if (j.contains("min")) {
            ctx.Push("min");
            FieldTraits<Color>::Read(j["min"], a, ctx);
            ctx.Pop();
        }
        if (j.contains("max")) {
            ctx.Push("max");
            FieldTraits<Color>::Read(j["max"], b, ctx);
            ctx.Pop();
        }
        v = PS::MinMaxGradient(a, b);
        return;
    }
    ReadRecordFields(PS::MinMaxGradient::StaticType(), &v, j, ctx);
}

void FieldTraits<PS::MinMaxGradient>::Write(const PS::MinMaxGradient& v, OrderedJson& out,
                                            WriteContext& ctx) {
    // Each mode writes only the fields it uses, in a shape Read recognises without a mode entry.
    // Colours left over from another mode are therefore not saved.
    switch (v.mode) {
        case PS::MinMaxGradient::Mode::Color:
            FieldTraits<Color>::Write(v.colorMin, out, ctx);
            break;
        case PS::MinMaxGradient::Mode::TwoColors:
            out = OrderedJson::object();
            FieldTraits<Color>::Write(v.colorMin, out["min"], ctx);
            FieldTraits<Color>::Write(v.colorMax, out["max"], ctx);
            break;
        case PS::MinMaxGradient::Mode::RandomColor:
            out = OrderedJson::object();
            FieldTraits<Gradient>::Write(v.gradient, out["gradient"], ctx);
            break;
    }
}

Color PS::MinMaxGradient::Evaluate(float random01) const {
    switch (mode) {
        case Mode::Color:
            return colorMin;
        case Mode::TwoColors:
            return Color::LerpUnclamped(colorMin, colorMax, random01);
        case Mode::RandomColor:
            return gradient.Evaluate(random01);
    }
    // Reached only when mode holds a value outside the three cases.
    return colorMin;
}

// ---- Lifecycle ----

ParticleSystem::ParticleSystem() {
    // Mixing in the instance id gives systems different streams, so two copies of one effect do
    // not emit in step.
    m_Rng = 0x9E3779B9u ^ (static_cast<uint32_t>(GetInstanceID()) * 2654435761u);
    // Zero is a fixed point of xorshift: shifting and xoring it gives zero again, and Rand would
    // return 0 for good.
    if (m_Rng == 0) m_Rng = 1;
}

ParticleSystem::~ParticleSystem() {
    // The render system may already be gone when this object is destroyed, hence the null test
    // here and in the enable and disable handlers.
    if (RenderSystem* rs = RenderSystem::Current()) rs->ForgetParticles(this);
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    if (RenderSystem* rs = RenderSystem::Current()) rs->RegisterParticles(this);
    // Plays this system alone; a child system has its own playOnAwake and decides in its own
    // OnEnable.
    if (m_Main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    if (RenderSystem* rs = RenderSystem::Current()) rs->UnregisterParticles(this);
    // A switched-off system starts afresh when it comes back.
    m_Emitting = false;
    // Clearing m_Running as well keeps Simulate from reaching Finish, so switching a system off
    // does not trigger its stop action.
    m_Running = false;
    ClearParticles();
}

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& fn) {
    // With children, this system is reached only through the list gathered below, not by a
    // separate call.
    if (!withChildren) {
        fn(*this);
        return;
    }
    std::vector<ParticleSystem*> all;
    gameObject()->GetComponentsInChildren(all, true);
    for (ParticleSystem* p : all)
        fn(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        // Playing a system that already emits changes nothing: its clock and burst counts go on.
        // To restart it, stop it first.
        if (p.m_Emitting) return;
        p.m_Emitting = true;
        // Particles left from an earlier run are not cleared; they live on beside the new ones.
        p.m_Running = true;
        p.m_Time = 0;
        p.m_Delay = std::max(p.m_Main.startDelay, 0.0f);
        p.m_EmitAccumulator = 0;
        p.m_BurstCycles.assign(p.m_Emission.bursts.size(), 0);
        // Room for the full count up front keeps the arrays from growing in the middle of an
        // effect. A negative limit counts as zero, as its cast to size_t would otherwise be huge.
        p.m_Particles.Reserve(static_cast<size_t>(std::max(p.m_Main.maxParticles, 0)));
    });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& p) {
        // m_Running stays set, so Simulate carries the remaining particles to their end and then
        // calls Finish. When they are cleared too, Finish comes with the next Simulate.
        p.m_Emitting = false;
        if (behavior == StopBehavior::StopEmittingAndClear) p.ClearParticles();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p.ClearParticles(); });
}

// Leaves m_Emitting and the clock alone, so a playing system goes on filling up again after a
// Clear.
void ParticleSystem::ClearParticles() {
    m_Particles.Clear();
    m_Turning = false;
}

// ---- Particle arrays ----

void ParticleSystem::Particles::Clear() {
    // Clearing a vector keeps its capacity, so the room taken by Reserve serves the next run too.
    // The eight arrays must keep equal lengths, since index i across them is one particle.
    positions.clear();
    velocities.clear();
    colors.clear();
    sizes.clear();
    rotations.clear();
    angularVelocities.clear();
    lifetimes.clear();
    ages.clear();
}

void ParticleSystem::Particles::Reserve(size_t n) {
    positions.reserve(n);
    velocities.reserve(n);
    colors.reserve(n);
    sizes.reserve(n);
    rotations.reserve(n);
    angularVelocities.reserve(n);
    lifetimes.reserve(n);
    ages.reserve(n);
}

// Appends at the end of each array with age 0. A new per-particle array has to be handled here and
// in Clear, Reserve and Remove, or the indices drift apart.
void ParticleSystem::Particles::Add(const Vector4& position, const Vector4& velocity, float lifetime, float size,
                                    float rotation, const Color& color, float spin) {
    positions.push_back(position);
    velocities.push_back(velocity);
    colors.push_back(color);
    sizes.push_back(size);
    rotations.push_back(rotation);
    angularVelocities.push_back(spin);
    lifetimes.push_back(lifetime);
    ages.push_back(0.0f);
}

// Removes in constant time by moving the last particle into slot i, so order is not kept and an
// index does not identify a particle across steps. With five particles, removing 1 puts particle 4
// in slot 1. Removing the last one copies it onto itself and pops it. The arrays must not be
// empty, or last would wrap around.
void ParticleSystem::Particles::Remove(size_t i) {
    const size_t last = ages.size() - 1;
    positions[i] = positions[last];
    velocities[i] = velocities[last];
    colors[i] = colors[last];
    sizes[i] = sizes[last];
    rotations[i] = rotations[last];
    angularVelocities[i] = angularVelocities[last];
    lifetimes[i] = lifetimes[last];
    ages[i] = ages[last];
    positions.pop_back();
    velocities.pop_back();
    colors.pop_back();
    sizes.pop_back();
    rotations.pop_back();
    angularVelocities.pop_back();
    lifetimes.pop_back();
    ages.pop_back();
}

// Alive means still emitting or still holding particles, so a stopped system counts until its last
// particle dies, and one waiting out its start delay counts too.
bool ParticleSystem::IsAlive(bool withChildren) const {
    if (m_Emitting || !m_Particles.empty()) return true;
    if (!withChildren) return false;
    std::vector<ParticleSystem*> all;
    gameObject()->GetComponentsInChildren(all, true);
    for (ParticleSystem* p : all)
        if (p->m_Emitting || !p->m_Particles.empty()) return true;
    return false;
}

void ParticleSystem::Emit(int count) {
    // Lets Simulate move these particles even if Play was not called. Once they are gone the
    // system finishes like a played one, stop action included.
    if (count > 0) m_Running = true;
    // One space for the batch: the matrix and scale are looked up for the first world-space
    // particle and reused for the rest.
    EmitSpace space;
    for (int i = 0; i < count; ++i)
        EmitOne(space);
}

// ---- Simulation ----

inline float ParticleSystem::Rand() {
    // xorshift32: a private stream, so effects never disturb the game's random numbers.
    m_Rng ^= m_Rng << 13;
    m_Rng ^= m_Rng >> 17;
    m_Rng ^= m_Rng << 5;
    // The upper 24 bits fit a float exactly, so the result lies in 0 <= x < 1; the largest is
    // 16777215 / 16777216.
    return static_cast<float>(m_Rng >> 8) / 16777216.0f;
}

// Reduces a scale to one number, the mean of the axes' magnitudes: (1, -2, 3) gives 2. Quad sizes,
// world-space speeds and the padding of the bounds share it, so they grow together.
float ParticleSystem::ScaleFactor() const {
    Vector3 s =
        m_Main.scalingMode == ScalingMode::Hierarchy ? transform()->lossyScale() : transform()->localScale();
    return (std::fabs(s.x) + std::fabs(s.y) + std::fabs(s.z)) / 3.0f;
}

void ParticleSystem::EmitOne(EmitSpace& space) {
    // At the limit the particle is dropped, not queued, and no random numbers are drawn for it.
    if (static_cast<int>(m_Particles.count()) >= m_Main.maxParticles) return;
    // With the shape module off, particles start at the origin and head along +z.
    Vector3 pos(0.0f), dir(0, 0, 1);
    if (m_Shape.enabled) {
        float r = std::max(m_Shape.radius, 0.0f);
        float thick = Mathf::Clamp01(m_Shape.radiusThickness);
        // A uniform direction: z is uniform in -1..1 and the angle uniform around it, which
        // spreads points evenly over a sphere. The max guards the root against a slightly negative
        // value from rounding.
        auto randomUnit = [this]() {
            float z = Rand() * 2.0f - 1.0f;
            float a = Rand() * 2.0f * Mathf::PI;
            float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
            return Vector3(s * std::cos(a), s * std::sin(a), z);
        };
        switch (m_Shape.shapeType) {
            case ShapeType::Sphere:
            case ShapeType::Hemisphere: {
                dir = randomUnit();
                // Mirrors the lower half upwards, which keeps the spread even and costs no further
                // draws.
                if (m_Shape.shapeType == ShapeType::Hemisphere) dir.z = std::fabs(dir.z);
                // The cube root makes the density even through the volume when thick is 1. With a
                // draw of 0.125 the root is 0.5, so thick 1 gives half the radius, thick 0.5 gives
                // 0.75 of it, and thick 0 keeps particles on the surface.
                float d = r * (1.0f + (std::cbrt(Rand()) - 1.0f) * thick);
                pos = dir * d;
                break;
            }
            case ShapeType::Cone: {
                float a = Rand() * 2.0f * Mathf::PI;
                // The square root does for a disc what the cube root does for a ball. A draw of
                // 0.25 at thick 1 lands at half the radius; at thick 0.36 the smallest result is
                // sqrt(0.64) = 0.8, leaving a ring from 0.8 to 1.
                float rr = std::sqrt(1.0f + (Rand() - 1.0f) * thick);  // 0..1 of the radius
                Vector2 disc(std::cos(a) * rr, std::sin(a) * rr);
                pos = Vector3(disc * r, 0.0f);
                float ang = std::clamp(m_Shape.angle, 0.0f, 90.0f) * Mathf::Deg2Rad;
                // The tilt grows with the distance from the axis: the centre goes straight along
                // +z, and the rim leaves at the full angle.
                dir = Vec::Normalized(Vector3(disc * std::sin(ang), std::cos(ang)));
                break;
            }
            case ShapeType::Box: {
                // Centres the unit box on the origin before scaling, so scale is the full edge
                // length; radius and thickness play no part.
                pos = (Vector3(Rand(), Rand(), Rand()) - Vector3(0.5f)) * m_Shape.scale;
                dir = Vector3(0, 0, 1);
                break;
            }
            case ShapeType::Circle: {
                float a = Rand() * 2.0f * Mathf::PI;
                float rr = std::sqrt(1.0f + (Rand() - 1.0f) * thick);
                // Directions point outwards in the xy plane, and the position lies along the same
                // line.
                dir = Vector3(std::cos(a), std::sin(a), 0.0f);
                pos = dir * (r * rr);
                break;
            }
        }
        if (m_Shape.randomDirectionAmount > 0)
            dir = Vec::Normalized(Vec::Lerp(dir, randomUnit(), m_Shape.randomDirectionAmount));
        // Rotation comes before the offset, so position is measured in the system's own axes and
        // is not turned by the shape's rotation.
        if (m_Shape.rotation != Vector3(0.0f)) {
            Quaternion q = Quat::Euler(m_Shape.rotation);
            pos = q * pos;
            dir = q * dir;
        }
        pos += m_Shape.position;
    }
    // The start values are drawn in this order from the stream: speed, lifetime, size, rotation,
    // colour, spin.
    const float speed = m_Main.startSpeed.Evaluate(Rand());
    Vector4 position, velocity;
    if (m_Main.simulationSpace == SimulationSpace::World) {
        // Filled on first use, so a step that emits nothing asks for neither. The pointer refers
        // to the transform's own matrix and must not outlive the batch.
        if (!space.toWorld) {
            space.toWorld = &transform()->localToWorldMatrix();
            space.scale = ScaleFactor();
        }
        const Matrix4x4& m = *space.toWorld;
        // The fourth component is 0, not 1: Move keeps it at 0, and Collect's vector path adds 0.5
        // to that lane to make a texture coordinate.
        position = Vector4(Vector3(m * Vector4(pos, 1.0f)), 0.0f);
        // Normalising removes the matrix's uneven scale from the direction; the mean scale then
        // goes into the speed. A local system skips both, because the matrix scales its motion
        // when it is drawn.
        velocity = Vector4(Vec::Normalized(Vector3(m * Vector4(dir, 0.0f))) * speed * space.scale, 0.0f);
    } else {
        position = Vector4(pos, 0.0f);
        velocity = Vector4(dir * speed, 0.0f);
    }
    // Kept above zero because drawing divides age by lifetime.
    const float lifetime = std::max(m_Main.startLifetime.Evaluate(Rand()), 1e-3f);
    const float size = m_Main.startSize.Evaluate(Rand());
    const float rotation = m_Main.startRotation.Evaluate(Rand());
    const Color color = m_Main.startColor.Evaluate(Rand());
    // The spin is drawn only while the module is on, so toggling it shifts the random stream for
    // later particles.
    const float spin =
        m_RotationOverLifetime.enabled ? m_RotationOverLifetime.angularVelocity.Evaluate(Rand()) : 0.0f;
    m_Particles.Add(position, velocity, lifetime, size, rotation, color, spin);
    // One turning particle is enough to make Advance run its rotation loop; the flag drops again
    // when the system is empty.
    if (spin != 0.0f) m_Turning = true;
}

void ParticleSystem::Simulate(float dt) {
    if (!m_Running) return;
    // A negative speed counts as 0, so time does not run backwards. At 0 nothing is emitted, but
    // the bounds below are still refreshed.
    dt *= std::max(m_Main.simulationSpeed, 0.0f);
    EmitSpace space;
    if (m_Emitting && dt > 0) {
        float step = dt;
        // The delay uses up the front of the step: with 0.1 left and a step of 0.25, emission gets
        // the remaining 0.15.
        if (m_Delay > 0) {
            float used = std::min(m_Delay, step);
            m_Delay -= used;
            step -= used;
        }
        float duration = std::max(m_Main.duration, 1e-3f);
        // Splits the step at the end of each cycle. With duration 1, time 0.9 and a step of 0.25,
        // the first piece is 0.1 and the next 0.15 from time 0. The small threshold stops a
        // rounding remainder from costing another pass.
        while (step > 1e-7f && m_Emitting) {
            float seg = std::min(step, duration - m_Time);
            float a = m_Time, b = m_Time + seg;
            if (m_Emission.enabled) {
                // Fractions carry over between steps: a rate of 10 over 0.25 seconds makes 2.5, so
                // 2 particles come now and 0.5 waits. A random rate is drawn afresh for each
                // piece.
                m_EmitAccumulator += std::max(m_Emission.rateOverTime.Evaluate(Rand()), 0.0f) * seg;
                int n = static_cast<int>(m_EmitAccumulator);
                m_EmitAccumulator -= static_cast<float>(n);
                for (int i = 0; i < n; ++i)
                    EmitOne(space);
                // Bursts may have been added or removed since Play; added ones start with no
                // cycles used.
                m_BurstCycles.resize(m_Emission.bursts.size(), 0);
                for (size_t i = 0; i < m_Emission.bursts.size(); ++i) {
                    const Burst& burst = m_Emission.bursts[i];
                    int& cycles = m_BurstCycles[i];
                    float interval = std::max(burst.repeatInterval, 1e-3f);
                    // A count of 0 or less sets no limit; the time test below then ends the loop,
                    // which works because the interval is kept above zero.
                    while (burst.cycleCount <= 0 || cycles < burst.cycleCount) {
                        // Cycle times follow from the count, not a running sum: time 0.2 with
                        // interval 0.5 fires at 0.2, 0.7 and 1.2.
                        float t = burst.time + static_cast<float>(cycles) * interval;
                        // A burst due exactly at b waits for the next piece, but a system that
                        // does not loop has none after its end. Its last piece therefore also
                        // takes bursts at the end time, such as one at 1 with duration 1.
                        bool last = !m_Main.loop && b >= duration - 1e-6f;
                        if (t >= b && !(last && t <= b + 1e-6f)) break;
                        (void)a;
                        // Counted before the roll, so a burst that fails its probability uses up
                        // the cycle and is not tried again.
                        ++cycles;
                        // A probability of 1 passes without fail, since Rand stays below 1.
                        if (Rand() <= burst.probability) {
                            int count = static_cast<int>(std::lround(burst.count.Evaluate(Rand())));
                            for (int k = 0; k < count; ++k)
                                EmitOne(space);
                        }
                    }
                }
            }
            m_Time = b;
            step -= seg;
            if (m_Time >= duration - 1e-6f) {
                if (m_Main.loop) {
                    m_Time = 0;
                    // The counts start over with the clock, so the bursts fire again in the next
                    // cycle.
                    std::fill(m_BurstCycles.begin(), m_BurstCycles.end(), 0);
                } else {
                    m_Time = duration;
                    // Ends emission and, through the loop condition, drops the rest of the step.
                    // The particles already out live on.
                    m_Emitting = false;
                }
            }
        }
    }

    Particles& ps = m_Particles;
    // Particles emitted above are already in the arrays, so they too age and move by the full
    // step; one whose lifetime is no longer than dt is gone before it is drawn.
    if (!ps.empty()) Advance(dt);
    if (ps.empty()) m_Turning = false;
    // Runs once per run, as Finish clears m_Running and the test at the top then returns early.
    if (!m_Emitting && ps.empty()) Finish();
}

namespace {

// Moves particles by their velocities (after gravity's pull on them) and takes the box around them.
void Move(Vector4* pos, Vector4* vel, size_t n, bool pulled, const Vector3& pull, float dt, Vector3& lo,
          Vector3& hi) {
#if defined(__SSE2__)
    const __m128 step = _mm_set1_ps(dt), g = _mm_setr_ps(pull.x, pull.y, pull.z, 0.0f);
    // Reads the first particle, so n must be at least 1. The box starts from its place before the
    // move, which can make it a little larger than the moved particles need, not smaller.
    __m128 mn = _mm_loadu_ps(&pos[0].x), mx = mn;
    if (pulled) {
        for (size_t i = 0; i < n; ++i) {
            // The velocity changes first and the new one moves the particle. Falling from rest
            // with dt 0.1, pull is -0.981 and the first step moves y by -0.0981. The fourth lane
            // of g is 0, so that component stays untouched.
            const __m128 v = _mm_add_ps(_mm_loadu_ps(&vel[i].x), g);
            _mm_storeu_ps(&vel[i].x, v);
            const __m128 p = _mm_add_ps(_mm_loadu_ps(&pos[i].x), _mm_mul_ps(v, step));
            _mm_storeu_ps(&pos[i].x, p);
            mn = _mm_min_ps(mn, p);
            mx = _mm_max_ps(mx, p);
        }
    } else {
        for (size_t i = 0; i < n; ++i) {
            const __m128 p = _mm_add_ps(_mm_loadu_ps(&pos[i].x), _mm_mul_ps(_mm_loadu_ps(&vel[i].x), step));
            _mm_storeu_ps(&pos[i].x, p);
            mn = _mm_min_ps(mn, p);
            mx = _mm_max_ps(mx, p);
        }
    }
    alignas(16) float l[4], h[4];
    _mm_store_ps(l, mn);
    _mm_store_ps(h, mx);
    lo = Vector3(l[0], l[1], l[2]);
    hi = Vector3(h[0], h[1], h[2]);
#else
    lo = hi = Vector3(pos[0]);
    for (size_t i = 0; i < n; ++i) {
        if (pulled) vel[i] += Vector4(pull, 0.0f);
        pos[i] += vel[i] * dt;
        lo = glm::min(lo, Vector3(pos[i]));
        hi = glm::max(hi, Vector3(pos[i]));
    }
#endif
}

// The largest |x| of n values.
float LargestMagnitude(const float* x, size_t n) {
    // The result for an empty array.
    float most = 0.0f;
    size_t i = 0;
#if defined(__SSE2__)
    // Clears the sign bit of each lane, which is fabs on four floats at once.
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    __m128 m4 = _mm_setzero_ps();
    for (; i + 4 <= n; i += 4)
        m4 = _mm_max_ps(m4, _mm_and_ps(_mm_loadu_ps(x + i), magnitude));
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, m4);
    most = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
#endif
    // Takes what the groups of four left over: of 10 values, the last 2. Without SSE2 it takes
    // them all.
    for (; i < n; ++i)
        most = std::max(most, std::fabs(x[i]));
    return most;
}

}  // namespace

void ParticleSystem::Advance(float dt) {
    Particles& ps = m_Particles;
    // Age, and retire the dead: each one's place goes to the last particle (aged when its turn comes).
    size_t n = ps.count();
    // These pointers stay valid through the removals below, since popping from a vector does not
    // reallocate it.
    float* ages = ps.ages.data();
    const float* lifetimes = ps.lifetimes.data();
    size_t i = 0;
    // Ages particle i, or retires it in place (the next one to age is then the one moved there).
    auto ageOne = [&] {
        // After a removal i stays put, because slot i now holds a particle that has not been aged.
        // Dying at age >= lifetime keeps the ratio used for drawing below 1.
        ages[i] += dt;
        if (ages[i] >= lifetimes[i]) {
            ps.Remove(i);
            --n;
        } else {
            ++i;
        }
    };
#if defined(__SSE2__)
    // Four at a time where none of them dies; four with a death among them go one by one (the one
    // moved into a dead one's place is aged there), then four at a time again.
    const __m128 step = _mm_set1_ps(dt);
    while (i + 4 <= n) {
        const __m128 aged = _mm_add_ps(_mm_loadu_ps(ages + i), step);
        // The aged values are stored only when no lane has reached its lifetime; otherwise they
        // are thrown away and the group is aged again one by one, so nobody ages twice.
        if (_mm_movemask_ps(_mm_cmpge_ps(aged, _mm_loadu_ps(lifetimes + i))) == 0) {
            _mm_storeu_ps(ages + i, aged);
            i += 4;
            continue;
        }
        // i advances for survivors only, so this may age more than four particles when
        // replacements move in. The second test ends it when the removals leave fewer than the
        // group.
        for (const size_t end = i + 4; i < end && i < n;)
            ageOne();
    }
#endif
    while (i < n)
        ageOne();
    // Move needs at least one particle. The old bounds may remain, as bounds() ignores them while
    // the system is empty.
    if (n == 0) return;

    // Move the rest. Gravity points down the world; a local system feels it in its own axes.
    Vector3 pull(0.0f);
    const bool pulled = m_Main.gravityModifier != 0.0f;
    if (pulled) {
        Vector3 gravity(0.0f, -9.81f * m_Main.gravityModifier, 0.0f);
        // The inverse also undoes the scale: under a scale of 2, local gravity is -4.905, and
        // drawing doubles it back to -9.81. The 0 in the fourth component leaves the translation
        // out.
        if (m_Main.simulationSpace == SimulationSpace::Local)
            gravity = Vector3(glm::inverse(transform()->localToWorldMatrix()) * Vector4(gravity, 0.0f));
        pull = gravity * dt;
    }
    Vector3 lo, hi;
    Move(ps.positions.data(), ps.velocities.data(), n, pulled, pull, dt, lo, hi);
    if (m_Turning) {
        float* rot = ps.rotations.data();
        const float* spin = ps.angularVelocities.data();
        for (size_t i = 0; i < n; ++i)
            rot[i] += spin[i] * dt;
    }

    // The bounds of the living particles, for culling: the box around them in the simulation space,
    // carried into the world when the system is local, widened by the largest quad.
    const float maxSize = LargestMagnitude(ps.sizes.data(), n);
    // Kept for Collect, which estimates from it how many pixels the largest particle covers.
    m_LargestSize = maxSize;
    Vector3 center = (lo + hi) * 0.5f, extents = (hi - lo) * 0.5f;
    if (m_Main.simulationSpace == SimulationSpace::Local) {
        const Matrix4x4& m = transform()->localToWorldMatrix();
        const Vector3 c0(m[0]), c1(m[1]), c2(m[2]);
        center = (c0 * center.x + c1 * center.y) + (c2 * center.z + Vector3(m[3]));
        // Absolute axes give the world box that encloses the turned local one: extents (1, 1, 0)
        // turned 45 degrees about z become about (1.41, 1.41, 0).
        extents = glm::abs(c0) * extents.x + glm::abs(c1) * extents.y + glm::abs(c2) * extents.z;
    }
    // Half of the pad falls on each side, a full quad edge at start size. A quad of that size
    // reaches at most half its diagonal, about 0.71 of an edge, whichever way it is turned.
    const float pad = maxSize * ScaleFactor() * 2.0f;
    m_Bounds = Bounds(center, extents * 2.0f + Vector3(pad));
}

void ParticleSystem::Finish() {
    // Cleared before the action runs, so a listener that calls Play sets it again and is not
    // overruled here.
    m_Running = false;
    switch (m_Main.stopAction) {
        case StopAction::None:
            break;
        case StopAction::Callback:
            OnSystemStopped.Invoke(this);
            break;
        case StopAction::Disable:
            gameObject()->SetActive(false);
            break;
        case StopAction::Destroy:
            Object::Destroy(gameObject());
            break;
    }
}

Bounds ParticleSystem::bounds() const {
    // The stored box belongs to particles that are gone, so an empty system is a point at its
    // transform.
    if (m_Particles.empty()) return Bounds(transform()->position(), Vector3(0.0f));
    return m_Bounds;
}

namespace {

// The colour a x b x c as bytes, each channel clamped to 0..1 and rounded as Color32(Color) rounds
// (to the nearest byte, halves to even).
#if defined(__SSE2__)
inline uint32_t PackProduct(const Color& a, __m128 b, __m128 c) {
    // Loads four floats from a.r on, which relies on r, g, b and a lying next to each other in
    // Color.
    __m128 x = _mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(&a.r), b), c);
    x = _mm_min_ps(_mm_max_ps(x, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    __m128i bytes = _mm_cvtps_epi32(_mm_mul_ps(x, _mm_set1_ps(255.0f)));  // nearest, halves to even
    // Narrows 32 bits to 16 and then to 8, leaving the four channels in the lowest four bytes. The
    // values are already within 0..255, so the saturation changes nothing.
    bytes = _mm_packs_epi32(bytes, bytes);
    bytes = _mm_packus_epi16(bytes, bytes);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));  // r in the lowest byte
}
#endif

// A point of a local system in the world: the sums in the order of the full matrix product.
inline Vector3 ToWorld(const Vector3& c0, const Vector3& c1, const Vector3& c2, const Vector3& c3,
                       const Vector3& p) {
    return (c0 * p.x + c1 * p.y) + (c2 * p.z + c3);
}

}  // namespace

void ParticleSystem::Collect(RenderCollector& out) {
    RenderSystem* rs = RenderSystem::Current();
    const Particles& ps = m_Particles;
    const size_t n = ps.count();
    if (n == 0 || !rs) return;
    const Material* mat = MaterialAt(0);
    const Shader& shader = mat ? *mat->shader() : *Shader::Find("Particles/Alpha");
    const Texture* tex = mat ? mat->mainTexture().get() : nullptr;
    // A system without a material, or with one that has no texture, draws the soft disc.
    if (!tex) tex = rs->softDiscTexture().get();
    const Color tint = mat ? mat->color() : Color::White();
    const Matrix4x4& m = transform()->localToWorldMatrix();
    const bool local = m_Main.simulationSpace == SimulationSpace::Local;
    // Half the scale, so right and up reach from a quad's centre to its edges for a particle of
    // size 1.
    const float half = ScaleFactor() * 0.5f;
    const Vector3 right = out.cameraRight() * half, up = out.cameraUp() * half;
    const bool sizeOn = m_SizeOverLifetime.enabled, colorOn = m_ColorOverLifetime.enabled;
    // Must come before the size estimate and both vertex loops, which read the tables.
    m_Tables.Update(sizeOn, m_SizeOverLifetime.size, colorOn, m_ColorOverLifetime.color);
    const bool overAge = sizeOn || colorOn;  // the tables are 1 and white for a module switched off
    uint32_t firstIndex = 0;

    // Decided for the whole system from its largest particle at the nearest point of its bounds.
    const float across = m_LargestSize * m_Tables.largestSize() * half * 2.0f * out.PixelsPerUnitNear(m_Bounds);
    // Small particles stay quads, as cutting their corners saves few pixels for twice the
    // vertices. The estimate takes the largest start size and the largest multiplier together, so
    // it errs towards outlines.
    if (across >= kOutlinePixels) {
        const ParticleOutline& outline = OutlineOf(tex);
        // A square outline cuts nothing away and falls through to the quads.
        if (!outline.square()) {
            WriteOutlines(out.AllocateOctagons(static_cast<int>(n), firstIndex), outline, right, up, tint, overAge);
            // The vertices are already in world space with the tint multiplied in, hence the
            // identity matrix and white. Eight corners make six triangles, which is 18 indices
            // each.
            out.AddDynamic(shader, mat, tex, Matrix4x4(1.0f), Color::White(), firstIndex,
                           static_cast<uint32_t>(n * 18), shader.renderQueue(), sortingOrder(),
                           out.DepthOf(transform()->position()));
            return;
        }
    }

    DynamicVertex* v = out.AllocateQuads(static_cast<int>(n), firstIndex);
    // The corner offsets of an upright quad of size 1: bottom-left is -diag, top-left -anti.
    const Vector3 diag = right + up, anti = right - up;

    const Vector4* pos = ps.positions.data();
    const Color* colors = ps.colors.data();
    const float* sizes = ps.sizes.data();
    const float* rotations = ps.rotations.data();
    const float* lifetimes = ps.lifetimes.data();
    const float* ages = ps.ages.data();
#if defined(__SSE2__)
    // A corner is written as x, y, z, u in one 16-byte store, then v and the colour in one 8-byte
    // store. The fourth lane carries u: the centre holds 0.5 there and each offset 0.5, so the corners
    // behind the centre (-diag, -anti) get u = 0 and those ahead (+diag, +anti) u = 1.
    static_assert(sizeof(DynamicVertex) == 24 && offsetof(DynamicVertex, uv) == 12 &&
                  offsetof(DynamicVertex, color) == 20);
    // Masks off the fourth lane of the matrix columns, so that only halfU puts anything into the
    // lane that carries u.
    const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    const __m128 halfU = _mm_setr_ps(0.0f, 0.0f, 0.0f, 0.5f);
    const __m128 c0 = _mm_and_ps(_mm_loadu_ps(&m[0][0]), xyz), c1 = _mm_and_ps(_mm_loadu_ps(&m[1][0]), xyz),
                 c2 = _mm_and_ps(_mm_loadu_ps(&m[2][0]), xyz);
    // The translation column brings the centre's u of 0.5 with it, so the matrix sum for a local
    // particle needs no separate step.
    const __m128 c3 = _mm_add_ps(_mm_and_ps(_mm_loadu_ps(&m[3][0]), xyz), halfU);
    const __m128 r4 = _mm_setr_ps(right.x, right.y, right.z, 0.0f), u4 = _mm_setr_ps(up.x, up.y, up.z, 0.0f);
    const __m128 d4 = _mm_setr_ps(diag.x, diag.y, diag.z, 0.0f), a4 = _mm_setr_ps(anti.x, anti.y, anti.z, 0.0f);
    const __m128 tint4 = _mm_loadu_ps(&tint.r);
    constexpr uint64_t kOneV = 0x3F800000u;  // v = 1 (the float's bits), under the colour
    for (size_t i = 0; i < n; ++i, v += 4) {
        float grow = 1.0f;
        __m128 fade = _mm_set1_ps(1.0f);
        if (overAge) {
            size_t at = 0;
            float f = 0.0f;
            // Places the age once for both tables; this is what Sample does, spelled out to keep
            // the colour in a register.
            ParticleCurveTable::Place(ages[i] / lifetimes[i], at, f);
            const float s0 = m_Tables.SizeSample(at);
            grow = s0 + (m_Tables.SizeSample(at + 1) - s0) * f;
            const __m128 f0 = _mm_loadu_ps(&m_Tables.ColorSample(at).r);
            fade = _mm_add_ps(f0, _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&m_Tables.ColorSample(at + 1).r), f0),
                                             _mm_set1_ps(f)));
        }
        const __m128 p = _mm_loadu_ps(&pos[i].x);
        __m128 w;
        if (local) {
            w = _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, _mm_shuffle_ps(p, p, _MM_SHUFFLE(0, 0, 0, 0))),
                                      _mm_mul_ps(c1, _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1)))),
                           _mm_add_ps(_mm_mul_ps(c2, _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2))), c3));
        } else {
            // World positions hold 0 in the fourth lane, so this sets it to 0.5.
            w = _mm_add_ps(p, halfU);
        }
        const __m128 h = _mm_set1_ps(sizes[i] * grow);
        __m128 a, b;
        // The shortcut equals the general form with cosine 1 and sine 0, and saves the
        // trigonometry.
        if (rotations[i] == 0.0f) {  // most particles never turn
            a = _mm_add_ps(_mm_mul_ps(d4, h), halfU);
            b = _mm_add_ps(_mm_mul_ps(a4, h), halfU);
        } else {
            // Turns the axes to r' = r cs + u sn and u' = u cs - r sn; a is r' + u' and b is r' -
            // u', multiplied out. At 90 degrees a becomes up - right, so the top-right corner
            // moves to the top left: positive angles turn anticlockwise on screen.
            const float rad = rotations[i] * Mathf::Deg2Rad;
            const float cs = std::cos(rad), sn = std::sin(rad);
            a = _mm_add_ps(
                _mm_mul_ps(_mm_add_ps(_mm_mul_ps(r4, _mm_set1_ps(cs - sn)), _mm_mul_ps(u4, _mm_set1_ps(sn + cs))), h),
                halfU);
            b = _mm_add_ps(
                _mm_mul_ps(_mm_add_ps(_mm_mul_ps(r4, _mm_set1_ps(cs + sn)), _mm_mul_ps(u4, _mm_set1_ps(sn - cs))), h),
                halfU);
        }
        // On this little-endian target the low half lands first in memory: v, here 0, and then the
        // colour.
        const uint64_t below = static_cast<uint64_t>(PackProduct(colors[i], tint4, fade)) << 32;
        const uint64_t above = below | kOneV;
        char* bytes = reinterpret_cast<char*>(v);
        // Corners go bottom-left, top-left, top-right, bottom-right, as in the scalar loop below;
        // the quad indices depend on that order. The 16-byte store fits the first four floats, so
        // it does not touch the next vertex.
        _mm_storeu_ps(reinterpret_cast<float*>(bytes), _mm_sub_ps(w, a));
        std::memcpy(bytes + 16, &below, 8);
        _mm_storeu_ps(reinterpret_cast<float*>(bytes + 24), _mm_sub_ps(w, b));
        std::memcpy(bytes + 40, &above, 8);
        _mm_storeu_ps(reinterpret_cast<float*>(bytes + 48), _mm_add_ps(w, a));
        std::memcpy(bytes + 64, &above, 8);
        _mm_storeu_ps(reinterpret_cast<float*>(bytes + 72), _mm_add_ps(w, b));
        std::memcpy(bytes + 88, &below, 8);
    }
#else
    const Vector3 c0(m[0]), c1(m[1]), c2(m[2]), c3(m[3]);
    for (size_t i = 0; i < n; ++i, v += 4) {
        float grow = 1.0f;
        Color fade = Color::White();
        // With both modules off the tables are skipped, as they would yield 1 and white anyway.
        if (overAge) m_Tables.Sample(ages[i] / lifetimes[i], grow, fade);
        const Vector3 p(pos[i]);
        const Vector3 w = local ? ToWorld(c0, c1, c2, c3, p) : p;
        const float h = sizes[i] * grow;
        Vector3 a, b;
        if (rotations[i] == 0.0f) {  // most particles never turn
            a = diag * h;
            b = anti * h;
        } else {
            const float rad = rotations[i] * Mathf::Deg2Rad;
            const float cs = std::cos(rad), sn = std::sin(rad);
            a = (right * (cs - sn) + up * (sn + cs)) * h;
            b = (right * (cs + sn) + up * (sn - cs)) * h;
        }
        const Color32 c(colors[i] * tint * fade);
        v[0] = {w - a, {0, 0}, c};
        v[1] = {w - b, {0, 1}, c};
        v[2] = {w + a, {1, 1}, c};
        v[3] = {w + b, {1, 0}, c};
    }
#endif
    // One draw for the whole system, at six indices per quad, sorted by the depth of the transform
    // and not of single particles.
    out.AddDynamic(shader, mat, tex, Matrix4x4(1.0f), Color::White(), firstIndex, static_cast<uint32_t>(n * 6),
                   shader.renderQueue(), sortingOrder(), out.DepthOf(transform()->position()));
}

const ParticleOutline& ParticleSystem::OutlineOf(const Texture* texture) {
    const int id = texture ? texture->GetInstanceID() : 0;
    const uint64_t version = texture ? texture->version() : 0;
    // Compares the version as well as the id, so a texture whose pixels changed is measured again.
    if (id != m_OutlineTexture || version != m_OutlineVersion) {
        // Keeps a copy, because Of hands out entries of a shared ring of 16 that later textures
        // overwrite.
        m_Outline = ParticleOutline::Of(texture);
        m_OutlineTexture = id;
        m_OutlineVersion = version;
    }
    return m_Outline;
}

// Writes eight vertices per particle in the outline's corner order; v must have room for eight
// times the particle count. Relies on Collect having updated the tables when overAge is set.
void ParticleSystem::WriteOutlines(DynamicVertex* v, const ParticleOutline& outline, const Vector3& right,
                                   const Vector3& up, const Color& tint, bool overAge) const {
    const Particles& ps = m_Particles;
    const size_t n = ps.count();
    const Matrix4x4& m = transform()->localToWorldMatrix();
    const bool local = m_Main.simulationSpace == SimulationSpace::Local;
    const Vector3 c0(m[0]), c1(m[1]), c2(m[2]), c3(m[3]);
    // A corner at (u, v) of the texture sits at the centre + (2u - 1) x the quad's half right
    // + (2v - 1) x its half up, as the quad's own corners do.
    float across[ParticleOutline::kCorners], along[ParticleOutline::kCorners];
    for (int k = 0; k < ParticleOutline::kCorners; ++k) {
        // Maps texture coordinates from 0..1 to -1..1 around the centre: 0.25 becomes -0.5, half
        // of the way to the left edge.
        across[k] = outline.corners()[static_cast<size_t>(k)].x * 2.0f - 1.0f;
        along[k] = outline.corners()[static_cast<size_t>(k)].y * 2.0f - 1.0f;
    }
    // Particle i's centre in the world, its half axes (turned by its rotation) and its fade colour.
    auto place = [&](size_t i, Vector3& w, Vector3& r, Vector3& u, Color& fade) {
        float grow = 1.0f;
        fade = Color::White();
        if (overAge) m_Tables.Sample(ps.ages[i] / ps.lifetimes[i], grow, fade);
        const Vector3 p(ps.positions[i]);
        w = local ? ToWorld(c0, c1, c2, c3, p) : p;
        const float h = ps.sizes[i] * grow;
        r = right * h;
        u = up * h;
        if (ps.rotations[i] != 0.0f) {
            const float rad = ps.rotations[i] * Mathf::Deg2Rad;
            const float cs = std::cos(rad), sn = std::sin(rad);
            // The same turn as in the quads' loop, but with the two axes kept apart, because an
            // outline corner can lie anywhere between them.
            r = (right * cs + up * sn) * h;
            u = (up * cs - right * sn) * h;
        }
    };
#if defined(__SSE2__)
    // Each corner as in the quads' loop: x, y, z, u in one 16-byte store, then v and the colour.
    const __m128 tint4 = _mm_loadu_ps(&tint.r);
    __m128 s4[ParticleOutline::kCorners], t4[ParticleOutline::kCorners], u4[ParticleOutline::kCorners];
    uint64_t vBits[ParticleOutline::kCorners];
    for (int k = 0; k < ParticleOutline::kCorners; ++k) {
        const Vector2& uv = outline.corners()[static_cast<size_t>(k)];
        s4[k] = _mm_set1_ps(across[k]);
        t4[k] = _mm_set1_ps(along[k]);
        // The position and axis vectors hold 0 in the fourth lane, so adding this puts the
        // corner's u there unchanged.
        u4[k] = _mm_setr_ps(0.0f, 0.0f, 0.0f, uv.x);
        uint32_t bits = 0;
        // Copies the bits of v once per corner, ready to be combined with each particle's colour.
        // A memcpy reads a float as an integer without breaking the aliasing rules.
        std::memcpy(&bits, &uv.y, 4);
        vBits[k] = bits;
    }
    for (size_t i = 0; i < n; ++i, v += ParticleOutline::kCorners) {
        Vector3 w, r, u;
        Color fade;
        place(i, w, r, u, fade);
        const __m128 w4 = _mm_setr_ps(w.x, w.y, w.z, 0.0f), r4 = _mm_setr_ps(r.x, r.y, r.z, 0.0f),
                     up4 = _mm_setr_ps(u.x, u.y, u.z, 0.0f);
        const uint64_t color = static_cast<uint64_t>(PackProduct(ps.colors[i], tint4, _mm_loadu_ps(&fade.r))) << 32;
        char* bytes = reinterpret_cast<char*>(v);
        for (int k = 0; k < ParticleOutline::kCorners; ++k, bytes += sizeof(DynamicVertex)) {
            const __m128 at =
                _mm_add_ps(_mm_add_ps(w4, u4[k]), _mm_add_ps(_mm_mul_ps(r4, s4[k]), _mm_mul_ps(up4, t4[k])));
            _mm_storeu_ps(reinterpret_cast<float*>(bytes), at);
            // The colour fills the upper half and v the lower, so the two combine without overlap.
            const uint64_t rest = color | vBits[k];
            std::memcpy(bytes + 16, &rest, 8);
        }
    }
#else
    for (size_t i = 0; i < n; ++i, v += ParticleOutline::kCorners) {
        Vector3 w, r, u;
        Color fade;
        place(i, w, r, u, fade);
        // Converting to Color32 clamps and rounds as PackProduct does, so both paths give the same
        // bytes for the same product.
        const Color32 c(ps.colors[i] * tint * fade);
        for (int k = 0; k < ParticleOutline::kCorners; ++k)
            v[k] = {w + (r * across[k] + u * along[k]), outline.corners()[static_cast<size_t>(k)], c};
    }
#endif
}

}  // namespace eng
