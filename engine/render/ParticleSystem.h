#pragma once
// eng::ParticleSystem: CPU-simulated particles drawn as camera-facing quads with the material of slot 0
// ("Particles/Alpha" or "Particles/Additive"; a soft round spot when the material has no texture).
// Particles large on screen are drawn as the eight-sided outline of their texture's visible part
// instead (ParticleOutline), which leaves out the quad's clear corners and looks the same.
//
// Modules, as usual particle engines have them: main (duration, looping, start lifetime / speed /
// size / rotation / colour as a constant or random between two values, gravity, simulation space,
// scaling, max particles, stop action), emission (rate over time and bursts), shape (sphere,
// hemisphere, cone, box, circle), colour, size and rotation over lifetime.
//
// Play() starts (or restarts after Stop) emission, Stop() ends emission and lets living particles
// finish (StopEmittingAndClear also removes them), Clear() removes particles. Restart = Stop, Clear,
// Play. Once a system has stopped emitting and its last particle is gone it has stopped: the stop
// action runs then, once ("Callback" raises OnSystemStopped). Play, Stop and Clear also reach the
// particle systems of the child objects unless told otherwise. With scaling "Hierarchy" (the default)
// the shape, speed and size follow the object's world scale at run time.
//
// JSON: start values take a number (constant) or [min, max]; colours a colour, {"min": c, "max": c}
// or {"gradient": {...}} (a random point of the gradient).
//   "m_Main": {"duration": 1, "loop": false, "startLifetime": [0.5, 1], "startColor": "#FFD040"},
//   "m_Emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 30}]},
//   "m_Shape": {"shapeType": 0, "radius": 0.5}
#include "engine/core/AnimationCurve.h"
#include "engine/core/Event.h"
#include "engine/core/Gradient.h"
#include "engine/render/ParticleCurveTable.h"
#include "engine/render/ParticleOutline.h"
#include "engine/render/RenderFrame.h"
#include "engine/core/Math.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Renderer.h"
#include "engine/serialize/Reflect.h"

#include <cstdint>
#include <vector>

namespace eng {

class ParticleSystem : public Renderer {
    MR_TYPE(ParticleSystem, Renderer)

    // A number given as a constant or as random between two constants.
    struct MinMaxCurve {
        MR_RECORD(MinMaxCurve)
        enum class Mode { Constant = 0, TwoConstants = 1 };
        Mode mode = Mode::Constant;
        float constantMin = 0.0f;  // the constant in Constant mode
        float constantMax = 0.0f;
        MinMaxCurve() = default;
        MinMaxCurve(float constant) : constantMin(constant), constantMax(constant) {}
        MinMaxCurve(float min, float max) : mode(Mode::TwoConstants), constantMin(min), constantMax(max) {}
        float constant() const { return constantMin; }
        // The value for a random number in 0..1.
        float Evaluate(float random01) const {
            return mode == Mode::Constant ? constantMin
                                          : constantMin + (constantMax - constantMin) * random01;
        }
    };

    // A colour given as a constant, random between two colours, or a random point of a gradient.
    struct MinMaxGradient {
        MR_RECORD(MinMaxGradient)
        enum class Mode { Color = 0, TwoColors = 1, RandomColor = 2 };
        Mode mode = Mode::Color;
        Color colorMin = Color::White();  // the colour in Color mode
        Color colorMax = Color::White();
        Gradient gradient;
        MinMaxGradient() = default;
        MinMaxGradient(const Color& c) : colorMin(c), colorMax(c) {}
        MinMaxGradient(const Color& a, const Color& b) : mode(Mode::TwoColors), colorMin(a), colorMax(b) {}
        MinMaxGradient(const Gradient& g) : mode(Mode::RandomColor), gradient(g) {}
        const Color& color() const { return colorMin; }
        Color Evaluate(float random01) const;
    };

    enum class SimulationSpace { Local = 0, World = 1 };
    enum class ScalingMode { Hierarchy = 0, Local = 1 };
    enum class StopAction { None = 0, Disable = 1, Destroy = 2, Callback = 3 };
    enum class ShapeType { Sphere = 0, Hemisphere = 1, Cone = 2, Box = 3, Circle = 4 };
    enum class StopBehavior { StopEmitting = 0, StopEmittingAndClear = 1 };

    struct MainModule {
        MR_RECORD(MainModule)
        float duration = 5.0f;
        bool loop = true;
        float startDelay = 0.0f;
        MinMaxCurve startLifetime{5.0f};
        MinMaxCurve startSpeed{5.0f};
        MinMaxCurve startSize{1.0f};
        MinMaxCurve startRotation{0.0f};  // degrees
        MinMaxGradient startColor;
        float gravityModifier = 0.0f;  // × 9.81 m/s² downwards
        SimulationSpace simulationSpace = SimulationSpace::Local;
        ScalingMode scalingMode = ScalingMode::Hierarchy;
        float simulationSpeed = 1.0f;
        bool playOnAwake = true;
        int maxParticles = 1000;
        StopAction stopAction = StopAction::None;
    };

    struct Burst {
        MR_RECORD(Burst)
        float time = 0.0f;
        MinMaxCurve count{30.0f};
        int cycleCount = 1;  // 0: every repeatInterval for ever
        float repeatInterval = 0.01f;
        float probability = 1.0f;
    };

    struct EmissionModule {
        MR_RECORD(EmissionModule)
        bool enabled = true;
        MinMaxCurve rateOverTime{10.0f};  // particles per second
        std::vector<Burst> bursts;
    };

    struct ShapeModule {
        MR_RECORD(ShapeModule)
        bool enabled = true;
        ShapeType shapeType = ShapeType::Cone;  // cones and hemispheres open along +Z
        float radius = 1.0f;
        float radiusThickness = 1.0f;  // 1: the whole volume, 0: the surface only
        float angle = 25.0f;           // cone opening, degrees
        Vector3 scale{1.0f};           // box size
        Vector3 position{0.0f};
        Vector3 rotation{0.0f};  // Euler degrees
        float randomDirectionAmount = 0.0f;
    };

    struct ColorOverLifetimeModule {
        MR_RECORD(ColorOverLifetimeModule)
        bool enabled = false;
        Gradient color;  // multiplies the start colour over the normalised age
    };

    struct SizeOverLifetimeModule {
        MR_RECORD(SizeOverLifetimeModule)
        bool enabled = false;
        AnimationCurve size =
            AnimationCurve::Constant(0.0f, 1.0f, 1.0f);  // multiplier over the normalised age
    };

    struct RotationOverLifetimeModule {
        MR_RECORD(RotationOverLifetimeModule)
        bool enabled = false;
        MinMaxCurve angularVelocity{45.0f};  // degrees per second
    };

    ParticleSystem();
    ~ParticleSystem() override;
    void OnEnable() override;
    void OnDisable() override;

    MainModule& main() { return m_Main; }
    EmissionModule& emission() { return m_Emission; }
    ShapeModule& shape() { return m_Shape; }
    ColorOverLifetimeModule& colorOverLifetime() { return m_ColorOverLifetime; }
    SizeOverLifetimeModule& sizeOverLifetime() { return m_SizeOverLifetime; }
    RotationOverLifetimeModule& rotationOverLifetime() { return m_RotationOverLifetime; }
    const MainModule& main() const { return m_Main; }

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emits particles now (outside the emission module).
    void Emit(int count);
    // Emitting, or particles still living (with children: any of them).
    bool IsAlive(bool withChildren = true) const;
    // Emitting (between Play and Stop or the end of a non-looping run).
    bool isPlaying() const { return m_Emitting; }
    bool isEmitting() const { return m_Emitting; }
    // Played and not yet reported as stopped: what Simulate advances.
    bool isRunning() const { return m_Running; }
    // Not playing and no particles left.
    bool isStopped() const { return !m_Emitting && m_Particles.empty(); }
    int particleCount() const { return static_cast<int>(m_Particles.count()); }
    // Seconds since the current run started (wraps when looping).
    float time() const { return m_Time; }

    // Raised once each time the system has stopped, when its stop action is Callback.
    Event<void(ParticleSystem*)> OnSystemStopped;

    // Advances the simulation (the render system calls it once per frame with the frame time).
    void Simulate(float dt);

    Bounds bounds() const override;

protected:
    void Collect(RenderCollector& out) override;

private:
    // The living particles, one array per quantity, so that each pass over them reads only what it
    // needs. Particle i is element i of every array; a particle that dies takes the last one's place.
    struct Particles {
        std::vector<Vector4> positions;  // x, y, z and a spare 0, so that each is one 4-float load
        std::vector<Vector4> velocities;
        std::vector<Color> colors;  // start colours
        std::vector<float> sizes;
        std::vector<float> rotations;  // degrees
        std::vector<float> angularVelocities;
        std::vector<float> lifetimes;
        std::vector<float> ages;

        size_t count() const { return ages.size(); }
        bool empty() const { return ages.empty(); }
        void Clear();
        void Reserve(size_t n);
        // Appends a particle of age 0.
        void Add(const Vector4& position, const Vector4& velocity, float lifetime, float size, float rotation,
                 const Color& color, float spin);
        // Removes particle i; the last particle moves into its place.
        void Remove(size_t i);
    };
    // What emitting needs of the transform, looked up at the first particle of a simulation step (the
    // transform cannot move while the step emits).
    struct EmitSpace {
        const Matrix4x4* toWorld = nullptr;
        float scale = 1.0f;
    };
    template <class F>
    void ForSelfAndChildren(bool withChildren, F&& fn);
    float Rand();
    void EmitOne(EmitSpace& space);
    float ScaleFactor() const;
    // Ages, retires and moves the living particles (at least one) and takes their bounds.
    void Advance(float dt);
    void ClearParticles();
    void Finish();

    MainModule m_Main;
    EmissionModule m_Emission;
    ShapeModule m_Shape;
    ColorOverLifetimeModule m_ColorOverLifetime;
    SizeOverLifetimeModule m_SizeOverLifetime;
    RotationOverLifetimeModule m_RotationOverLifetime;

    // Particles whose quads would be at least this many pixels across on screen are drawn as their
    // texture's outline (fewer transparent pixels to fill); smaller ones as quads (fewer triangles).
    static constexpr float kOutlinePixels = 96.0f;
    // The outline of the texture drawn with, and which texture and version it was taken from.
    const ParticleOutline& OutlineOf(const Texture* texture);
    // Writes the living particles as outlines into `v` (8 corners each).
    void WriteOutlines(DynamicVertex* v, const ParticleOutline& outline, const Vector3& right, const Vector3& up,
                       const Color& tint, bool overAge) const;

    ParticleCurveTable m_Tables;  // size and colour over the age, for drawing
    ParticleOutline m_Outline;
    int m_OutlineTexture = 0;
    uint64_t m_OutlineVersion = 0;
    float m_LargestSize = 0.0f;  // of the living particles' start sizes, as a magnitude
    Particles m_Particles;
    bool m_Turning = false;  // some living particle has an angular velocity
    std::vector<int> m_BurstCycles;
    float m_Time = 0;
    float m_Delay = 0;
    float m_EmitAccumulator = 0;
    bool m_Emitting = false;
    bool m_Running = false;  // played and not yet reported as stopped
    uint32_t m_Rng = 0;
    Bounds m_Bounds;
};

}  // namespace eng

namespace eng {

// Start values: a number, [min, max] or {"mode": .., "constantMin": .., "constantMax": ..}.
template <>
struct FieldTraits<ParticleSystem::MinMaxCurve> {
    static void Read(const Json& j, ParticleSystem::MinMaxCurve& v, ReadContext& ctx);
    static void Write(const ParticleSystem::MinMaxCurve& v, OrderedJson& out, WriteContext& ctx);
    static void Copy(ParticleSystem::MinMaxCurve& d, const ParticleSystem::MinMaxCurve& s, CopyContext&) {
        d = s;
    }
};

// Start colours: a colour, {"min": c, "max": c} or {"gradient": {...}}.
template <>
struct FieldTraits<ParticleSystem::MinMaxGradient> {
    static void Read(const Json& j, ParticleSystem::MinMaxGradient& v, ReadContext& ctx);
    static void Write(const ParticleSystem::MinMaxGradient& v, OrderedJson& out, WriteContext& ctx);
    static void Copy(ParticleSystem::MinMaxGradient& d, const ParticleSystem::MinMaxGradient& s,
                     CopyContext&) {
        d = s;
    }
};

}  // namespace eng
