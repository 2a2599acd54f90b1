#pragma once
// eng::VisualEffect: an effect with named exposed parameters (4-vectors and colour gradients) that
// drive particle systems. Each parameter is bound to what it drives in the systems: a Vector4 to the
// start colour (one constant colour), a gradient to the colour over lifetime or to a random start
// colour. Parameters are found by property id (Shader::PropertyToID of the name).
//
//   "components": [{"type": "VisualEffect",
//     "m_Vector4s": [{"name": "MainColor", "value": [1, 0.5, 0, 1], "target": 1}],
//     "m_Gradients": [{"name": "Fade", "value": {...}, "target": 1}],
//     "m_ParticleSystems": [{"ref": 7}]}]     // empty: the systems on this object and its children
#include "engine/core/Component.h"
#include "engine/core/Gradient.h"
#include "engine/core/Math.h"
#include "engine/core/TypeInfo.h"

#include <string>
#include <vector>

namespace eng {

class ParticleSystem;

class VisualEffect : public Component {
    MR_TYPE(VisualEffect, Component)

    // What a Vector4 parameter drives.
    enum class Vector4Target { None = 0, StartColor = 1 };
    // What a gradient parameter drives.
    enum class GradientTarget { None = 0, ColorOverLifetime = 1, StartColor = 2 };

    struct Vector4Parameter {
        MR_RECORD(Vector4Parameter)
        std::string name;
        Vector4 value{1.0f};
        Vector4Target target = Vector4Target::StartColor;
    };
    struct GradientParameter {
        MR_RECORD(GradientParameter)
        std::string name;
        Gradient value;
        GradientTarget target = GradientTarget::ColorOverLifetime;
    };

    void Awake() override;

    bool HasVector4(int id) const { return FindVector4(id) != nullptr; }
    Vector4 GetVector4(int id) const;
    // Sets an exposed 4-vector and applies it; an id the effect does not expose is ignored.
    void SetVector4(int id, const Vector4& value);
    bool HasGradient(int id) const { return FindGradient(id) != nullptr; }
    Gradient GetGradient(int id) const;
    void SetGradient(int id, const Gradient& value);

    // Starts, stops or restarts (stop, clear, play) the driven systems.
    void Play();
    void Stop();
    void Reinit();
    // Particles alive in the driven systems.
    int aliveParticleCount() const;

    // Declares a parameter in code (the usual way is the scene file).
    void AddVector4(const std::string& name, const Vector4& value, Vector4Target target);
    void AddGradient(const std::string& name, const Gradient& value, GradientTarget target);

private:
    const Vector4Parameter* FindVector4(int id) const;
    const GradientParameter* FindGradient(int id) const;
    std::vector<ParticleSystem*> Systems() const;
    void Apply(const Vector4Parameter& p);
    void Apply(const GradientParameter& p);

    std::vector<Vector4Parameter> m_Vector4s;
    std::vector<GradientParameter> m_Gradients;
    std::vector<Ref<ParticleSystem>> m_ParticleSystems;
};

}  // namespace eng
