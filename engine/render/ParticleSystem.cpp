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

namespace eng {

using PS = ParticleSystem;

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
    if (j.is_number()) {
        float c = 0;
        FieldTraits<float>::Read(j, c, ctx);
        v = PS::MinMaxCurve(c);
        return;
    }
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

void FieldTraits<PS::MinMaxCurve>::Write(const PS::MinMaxCurve& v, OrderedJson& out, WriteContext&) {
    if (v.mode == PS::MinMaxCurve::Mode::Constant)
        out = v.constantMin;
    else
        out = OrderedJson::array({v.constantMin, v.constantMax});
}

void FieldTraits<PS::MinMaxGradient>::Read(const Json& j, PS::MinMaxGradient& v, ReadContext& ctx) {
    if (j.is_string() || j.is_array()) {
        Color c;
        FieldTraits<Color>::Read(j, c, ctx);
        v = PS::MinMaxGradient(c);
        return;
    }
    if (!j.is_object())
        return ctx.Error(std::string("expected a colour or an object, got ") + JsonTypeName(j));
    if (j.contains("gradient") && !j.contains("mode")) {
        Gradient g;
        ctx.Push("gradient");
        FieldTraits<Gradient>::Read(j["gradient"], g, ctx);
        ctx.Pop();
        v = PS::MinMaxGradient(g);
        return;
    }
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
    return colorMin;
}

// ---- Lifecycle ----

ParticleSystem::ParticleSystem() {
    m_Rng = 0x9E3779B9u ^ (static_cast<uint32_t>(GetInstanceID()) * 2654435761u);
    if (m_Rng == 0) m_Rng = 1;
}

ParticleSystem::~ParticleSystem() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->UnregisterParticles(this);
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    if (RenderSystem* rs = RenderSystem::Current()) rs->RegisterParticles(this);
    if (m_Main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    if (RenderSystem* rs = RenderSystem::Current()) rs->UnregisterParticles(this);
    // A switched-off system starts afresh when it comes back.
    m_Emitting = false;
    m_Running = false;
    m_Particles.clear();
}

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& fn) {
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
        if (p.m_Emitting) return;
        p.m_Emitting = true;
        p.m_Running = true;
        p.m_Time = 0;
        p.m_Delay = std::max(p.m_Main.startDelay, 0.0f);
        p.m_EmitAccumulator = 0;
        p.m_BurstCycles.assign(p.m_Emission.bursts.size(), 0);
        p.m_Particles.reserve(static_cast<size_t>(std::max(p.m_Main.maxParticles, 0)));
    });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& p) {
        p.m_Emitting = false;
        if (behavior == StopBehavior::StopEmittingAndClear) p.m_Particles.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p.m_Particles.clear(); });
}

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
    if (count > 0) m_Running = true;
    for (int i = 0; i < count; ++i)
        EmitOne();
}

// ---- Simulation ----

float ParticleSystem::Rand() {
    // xorshift32: a private stream, so effects never disturb the game's random numbers.
    m_Rng ^= m_Rng << 13;
    m_Rng ^= m_Rng >> 17;
    m_Rng ^= m_Rng << 5;
    return static_cast<float>(m_Rng >> 8) / 16777216.0f;
}

float ParticleSystem::ScaleFactor() const {
    Vector3 s =
        m_Main.scalingMode == ScalingMode::Hierarchy ? transform()->lossyScale() : transform()->localScale();
    return (std::fabs(s.x) + std::fabs(s.y) + std::fabs(s.z)) / 3.0f;
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(m_Particles.size()) >= m_Main.maxParticles) return;
    Vector3 pos(0.0f), dir(0, 0, 1);
    if (m_Shape.enabled) {
        float r = std::max(m_Shape.radius, 0.0f);
        float thick = Mathf::Clamp01(m_Shape.radiusThickness);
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
                if (m_Shape.shapeType == ShapeType::Hemisphere) dir.z = std::fabs(dir.z);
                float d = r * (1.0f + (std::cbrt(Rand()) - 1.0f) * thick);
                pos = dir * d;
                break;
            }
            case ShapeType::Cone: {
                float a = Rand() * 2.0f * Mathf::PI;
                float rr = std::sqrt(1.0f + (Rand() - 1.0f) * thick);  // 0..1 of the radius
                Vector2 disc(std::cos(a) * rr, std::sin(a) * rr);
                pos = Vector3(disc * r, 0.0f);
                float ang = std::clamp(m_Shape.angle, 0.0f, 90.0f) * Mathf::Deg2Rad;
                dir = Vec::Normalized(Vector3(disc * std::sin(ang), std::cos(ang)));
                break;
            }
            case ShapeType::Box: {
                pos = (Vector3(Rand(), Rand(), Rand()) - Vector3(0.5f)) * m_Shape.scale;
                dir = Vector3(0, 0, 1);
                break;
            }
            case ShapeType::Circle: {
                float a = Rand() * 2.0f * Mathf::PI;
                float rr = std::sqrt(1.0f + (Rand() - 1.0f) * thick);
                dir = Vector3(std::cos(a), std::sin(a), 0.0f);
                pos = dir * (r * rr);
                break;
            }
        }
        if (m_Shape.randomDirectionAmount > 0)
            dir = Vec::Normalized(Vec::Lerp(dir, randomUnit(), m_Shape.randomDirectionAmount));
        if (m_Shape.rotation != Vector3(0.0f)) {
            Quaternion q = Quat::Euler(m_Shape.rotation);
            pos = q * pos;
            dir = q * dir;
        }
        pos += m_Shape.position;
    }
    Particle& p = m_Particles.emplace_back();
    float speed = m_Main.startSpeed.Evaluate(Rand());
    if (m_Main.simulationSpace == SimulationSpace::World) {
        const Matrix4x4& m = transform()->localToWorldMatrix();
        p.position = Vector3(m * Vector4(pos, 1.0f));
        p.velocity = Vec::Normalized(Vector3(m * Vector4(dir, 0.0f))) * speed * ScaleFactor();
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    p.lifetime = std::max(m_Main.startLifetime.Evaluate(Rand()), 1e-3f);
    p.age = 0;
    p.size = m_Main.startSize.Evaluate(Rand());
    p.rotation = m_Main.startRotation.Evaluate(Rand());
    p.color = m_Main.startColor.Evaluate(Rand());
    p.angularVelocity =
        m_RotationOverLifetime.enabled ? m_RotationOverLifetime.angularVelocity.Evaluate(Rand()) : 0.0f;
}

void ParticleSystem::Simulate(float dt) {
    if (!m_Running) return;
    dt *= std::max(m_Main.simulationSpeed, 0.0f);
    if (m_Emitting && dt > 0) {
        float step = dt;
        if (m_Delay > 0) {
            float used = std::min(m_Delay, step);
            m_Delay -= used;
            step -= used;
        }
        float duration = std::max(m_Main.duration, 1e-3f);
        while (step > 1e-7f && m_Emitting) {
            float seg = std::min(step, duration - m_Time);
            float a = m_Time, b = m_Time + seg;
            if (m_Emission.enabled) {
                m_EmitAccumulator += std::max(m_Emission.rateOverTime.Evaluate(Rand()), 0.0f) * seg;
                int n = static_cast<int>(m_EmitAccumulator);
                m_EmitAccumulator -= static_cast<float>(n);
                for (int i = 0; i < n; ++i)
                    EmitOne();
                m_BurstCycles.resize(m_Emission.bursts.size(), 0);
                for (size_t i = 0; i < m_Emission.bursts.size(); ++i) {
                    const Burst& burst = m_Emission.bursts[i];
                    int& cycles = m_BurstCycles[i];
                    float interval = std::max(burst.repeatInterval, 1e-3f);
                    while (burst.cycleCount <= 0 || cycles < burst.cycleCount) {
                        float t = burst.time + static_cast<float>(cycles) * interval;
                        bool last = !m_Main.loop && b >= duration - 1e-6f;
                        if (t >= b && !(last && t <= b + 1e-6f)) break;
                        (void)a;
                        ++cycles;
                        if (Rand() <= burst.probability) {
                            int count = static_cast<int>(std::lround(burst.count.Evaluate(Rand())));
                            for (int k = 0; k < count; ++k)
                                EmitOne();
                        }
                    }
                }
            }
            m_Time = b;
            step -= seg;
            if (m_Time >= duration - 1e-6f) {
                if (m_Main.loop) {
                    m_Time = 0;
                    std::fill(m_BurstCycles.begin(), m_BurstCycles.end(), 0);
                } else {
                    m_Time = duration;
                    m_Emitting = false;
                }
            }
        }
    }

    // Age, move and retire particles.
    Vector3 gravity(0.0f, -9.81f * m_Main.gravityModifier, 0.0f);
    if (m_Main.simulationSpace == SimulationSpace::Local && m_Main.gravityModifier != 0.0f)
        gravity = Vector3(glm::inverse(transform()->localToWorldMatrix()) * Vector4(gravity, 0.0f));
    // ... and the bounds of those left, for culling, in the same pass.
    const bool local = m_Main.simulationSpace == SimulationSpace::Local;
    const Matrix4x4& m = transform()->localToWorldMatrix();
    Vector3 lo(Mathf::MaxValue), hi(-Mathf::MaxValue);
    float maxSize = 0;
    for (size_t i = 0; i < m_Particles.size();) {
        Particle& p = m_Particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = m_Particles.back();
            m_Particles.pop_back();
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        const Vector3 w = local ? Vector3(m * Vector4(p.position, 1.0f)) : p.position;
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
        maxSize = std::max(maxSize, std::fabs(p.size));
        ++i;
    }
    if (!m_Particles.empty()) {
        float pad = maxSize * ScaleFactor() * 2.0f;
        m_Bounds = Bounds((lo + hi) * 0.5f, hi - lo + Vector3(pad));
    }

    if (!m_Emitting && m_Particles.empty()) Finish();
}

void ParticleSystem::Finish() {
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
    if (m_Particles.empty()) return Bounds(transform()->position(), Vector3(0.0f));
    return m_Bounds;
}

void ParticleSystem::Collect(RenderCollector& out) {
    RenderSystem* rs = RenderSystem::Current();
    if (m_Particles.empty() || !rs) return;
    const Material* mat = MaterialAt(0);
    const Shader& shader = mat ? *mat->shader() : *Shader::Find("Particles/Alpha");
    const Texture* tex = mat ? mat->mainTexture().get() : nullptr;
    if (!tex) tex = rs->softDiscTexture().get();
    Color tint = mat ? mat->color() : Color::White();
    const Matrix4x4& m = transform()->localToWorldMatrix();
    bool local = m_Main.simulationSpace == SimulationSpace::Local;
    float scale = ScaleFactor();
    uint32_t firstIndex = 0;
    DynamicVertex* v = out.AllocateQuads(static_cast<int>(m_Particles.size()), firstIndex);
    const Vector3& right = out.cameraRight();
    const Vector3& up = out.cameraUp();
    m_Tables.Update(m_SizeOverLifetime.enabled, m_SizeOverLifetime.size, m_ColorOverLifetime.enabled,
                    m_ColorOverLifetime.color);
    for (const Particle& p : m_Particles) {
        float t = p.age / p.lifetime;
        Vector3 w = local ? Vector3(m * Vector4(p.position, 1.0f)) : p.position;
        float size = p.size * scale * (m_SizeOverLifetime.enabled ? m_Tables.Size(t) : 1.0f);
        Color c = p.color * tint;
        if (m_ColorOverLifetime.enabled) c = c * m_Tables.ColorAt(t);
        Color32 c32(c);
        float h = size * 0.5f;
        float cs = 1.0f, sn = 0.0f;  // most particles never turn
        if (p.rotation != 0.0f) {
            const float rad = p.rotation * Mathf::Deg2Rad;
            cs = std::cos(rad);
            sn = std::sin(rad);
        }
        Vector3 r = (right * cs + up * sn) * h;
        Vector3 u = (up * cs - right * sn) * h;
        v[0] = {w - r - u, {0, 0}, c32};
        v[1] = {w - r + u, {0, 1}, c32};
        v[2] = {w + r + u, {1, 1}, c32};
        v[3] = {w + r - u, {1, 0}, c32};
        v += 4;
    }
    out.AddDynamic(shader, mat, tex, Matrix4x4(1.0f), Color::White(), firstIndex,
                   static_cast<uint32_t>(m_Particles.size() * 6), shader.renderQueue(), sortingOrder(),
                   out.DepthOf(transform()->position()));
}

}  // namespace eng
