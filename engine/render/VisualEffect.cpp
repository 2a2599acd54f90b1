/*
 * Keeps named parameters and pushes their values into particle systems. Awake applies the stored
 * values, and later each Set or Add call stores its value and applies it at once. The systems are
 * looked up afresh for each operation, so nothing is cached between calls.
 */
#include "engine/render/VisualEffect.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/serialize/Reflect.h"

namespace eng {

MR_DEFINE_RECORD(VisualEffect::Vector4Parameter, name, value, target)
MR_DEFINE_RECORD(VisualEffect::GradientParameter, name, value, target)
MR_DEFINE_TYPE(VisualEffect, m_Vector4s, m_Gradients, m_ParticleSystems)

void VisualEffect::Awake() {
    // Vectors go first, so where both kinds drive the start colour, the gradient is the one left
    // in place.
    for (const Vector4Parameter& p : m_Vector4s)
        Apply(p);
    for (const GradientParameter& p : m_Gradients)
        Apply(p);
}

// Compares ids by converting each name in turn; with duplicate names the first entry wins. Null
// means the effect has no such parameter.
const VisualEffect::Vector4Parameter* VisualEffect::FindVector4(int id) const {
    for (const Vector4Parameter& p : m_Vector4s)
        if (Shader::PropertyToID(p.name) == id) return &p;
    return nullptr;
}

const VisualEffect::GradientParameter* VisualEffect::FindGradient(int id) const {
    for (const GradientParameter& p : m_Gradients)
        if (Shader::PropertyToID(p.name) == id) return &p;
    return nullptr;
}

Vector4 VisualEffect::GetVector4(int id) const {
    const Vector4Parameter* p = FindVector4(id);
    return p ? p->value : Vector4(0.0f);
}

Gradient VisualEffect::GetGradient(int id) const {
    const GradientParameter* p = FindGradient(id);
    return p ? p->value : Gradient();
}

void VisualEffect::SetVector4(int id, const Vector4& value) {
    // Dropping const is valid here because the entry belongs to this object's own vector and this
    // method is not const.
    auto* p = const_cast<Vector4Parameter*>(FindVector4(id));
    if (!p) return;
    p->value = value;
    Apply(*p);
}

void VisualEffect::SetGradient(int id, const Gradient& value) {
    auto* p = const_cast<GradientParameter*>(FindGradient(id));
    if (!p) return;
    p->value = value;
    Apply(*p);
}

void VisualEffect::AddVector4(const std::string& name, const Vector4& value, Vector4Target target) {
    m_Vector4s.push_back({name, value, target});
    Apply(m_Vector4s.back());
}

void VisualEffect::AddGradient(const std::string& name, const Gradient& value, GradientTarget target) {
    m_Gradients.push_back({name, value, target});
    Apply(m_Gradients.back());
}

// A non-empty list replaces the search entirely: dead references are skipped, and if all of them
// are dead the result is empty, with no fallback to the children.
std::vector<ParticleSystem*> VisualEffect::Systems() const {
    std::vector<ParticleSystem*> out;
    if (!m_ParticleSystems.empty()) {
        for (const Ref<ParticleSystem>& r : m_ParticleSystems)
            if (r) out.push_back(r.get());
        return out;
    }
    gameObject()->GetComponentsInChildren(out, true);
    return out;
}

void VisualEffect::Apply(const Vector4Parameter& p) {
    // Returning early avoids gathering the systems for an unbound parameter.
    if (p.target != Vector4Target::StartColor) return;
    // The vector's x, y, z, w are taken as red, green, blue and alpha.
    Color c(p.value.x, p.value.y, p.value.z, p.value.w);
    for (ParticleSystem* ps : Systems())
        ps->main().startColor = c;
}

void VisualEffect::Apply(const GradientParameter& p) {
    for (ParticleSystem* ps : Systems()) {
        if (p.target == GradientTarget::ColorOverLifetime) {
            // The module is switched on as well, so a system set up without colour over lifetime
            // still takes the gradient. A target of None matches neither branch.
            ps->colorOverLifetime().enabled = true;
            ps->colorOverLifetime().color = p.value;
        } else if (p.target == GradientTarget::StartColor) {
            ps->main().startColor = ParticleSystem::MinMaxGradient(p.value);
        }
    }
}

void VisualEffect::Play() {
    for (ParticleSystem* ps : Systems())
        ps->Play(false);
}
void VisualEffect::Stop() {
    for (ParticleSystem* ps : Systems())
        ps->Stop(false);
}
void VisualEffect::Reinit() {
    for (ParticleSystem* ps : Systems()) {
        // Live particles are cleared before playing again, so none from the earlier run remain.
        ps->Stop(false, ParticleSystem::StopBehavior::StopEmittingAndClear);
        ps->Play(false);
    }
}

// Sums over the driven systems; one listed twice in m_ParticleSystems is counted twice.
int VisualEffect::aliveParticleCount() const {
    int n = 0;
    for (ParticleSystem* ps : Systems())
        n += ps->particleCount();
    return n;
}

}  // namespace eng
