/*
 * Turns queued state requests into running states, and those into a pose for the model. A request
 * waits in its layer until Update applies it, advances the state times and calls Evaluate, which
 * either takes the base pose from the shared cache or mixes the weighted layers itself. Two setups
 * are made on demand and redone when the controller pointer or its version changes: EnsureStates
 * for the layers, EnsureParts for the clip bindings. Bindings must be up to date before anything
 * is mixed, since states reach their clips through them.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/serialize/Reflect.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace eng {

MR_DEFINE_TYPE(Animator, m_Controller, m_ApplyRootMotion, m_KeepAnimatorStateOnDisable, m_SharePoses)

namespace {

// Builds the byte-wise table of the reflected CRC-32 at compile time; each entry is the remainder
// of one byte after eight shift steps.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// Where a state's clip (of `length`, the state's length()) stands after `normalizedTime` passes.
float ClipSeconds(const AnimatorController::State& s, float length, double normalizedTime) {
    // For a length of 2 s and 1.25 passes the product is 2.5 s: a looping state wraps to 0.5 s, a
    // one-shot stays at 2 s.
    const float t = static_cast<float>(normalizedTime * length);
    return s.loop ? Mathf::Repeat(t, length) : Mathf::Clamp(t, 0.0f, length);
}
float ClipSeconds(const AnimatorController::State& s, double normalizedTime) {
    return ClipSeconds(s, s.length(), normalizedTime);
}

}  // namespace

int Animator::StringToHash(std::string_view name) {
    if (name.empty()) return 0;
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : name)
        c = kCrcTable[(c ^ static_cast<uint8_t>(ch)) & 0xFFu] ^ (c >> 8);
    // Hashes with the top bit set come out negative, so a negative hash is valid; only 0 stands
    // for no name.
    return static_cast<int>(c ^ 0xFFFFFFFFu);
}

Animator::Animator() = default;

Animator::~Animator() {
    // The slot is -1 once the animator has left the module or the module is gone, so no lookup is
    // made then.
    if (m_SystemSlot >= 0)
        if (AnimationSystem* s = AnimationSystem::Current()) s->Remove(this);
}

void Animator::Awake() {
    EnsureStates();
}

void Animator::OnEnable() {
    EnsureStates();
    if (AnimationSystem* s = AnimationSystem::Current()) s->Add(this);
}

void Animator::OnDisable() {
    if (AnimationSystem* s = AnimationSystem::Current()) s->Remove(this);
    // Leaving the module comes first in either case. The rest pose is written only if parts were
    // bound, because before that the mixer has not been set up for this model.
    if (!m_KeepAnimatorStateOnDisable) {
        ResetStates();
        if (m_PartsBound) m_Mixer.WriteRest();
    }
}

void Animator::OnDestroy() {
    if (AnimationSystem* s = AnimationSystem::Current()) s->Remove(this);
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    m_Controller = std::move(controller);
    m_StatesFor = nullptr;
    // Parts are not looked up here but at the next Evaluate, so changing the controller does not
    // walk the model at once.
    m_PartsBound = false;
    EnsureStates();
}

// ---- Layers ----

int Animator::layerCount() const {
    EnsureStates();
    return static_cast<int>(m_Layers.size());
}

int Animator::GetLayerIndex(std::string_view name) const {
    if (!m_Controller) return -1;
    const auto& layers = m_Controller->layers();
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return static_cast<int>(i);
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    EnsureStates();
    if (layer < 0 || layer >= static_cast<int>(m_Layers.size())) return 0.0f;
    return m_Layers[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    EnsureStates();
    if (layer < 0 || layer >= static_cast<int>(m_Layers.size())) return;
    m_Layers[static_cast<size_t>(layer)].weight = weight;
}

// ---- Requests ----

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
    // Negative infinity is only a marker for "no time given". It is replaced by 0 in the request
    // so that it cannot end up in a state's time.
    const bool carryOn = std::isinf(normalizedTime) && normalizedTime < 0.0f;
    Enqueue(layer, stateNameHash, 0.0f, carryOn ? Start::CarryOn : Start::Normalized,
            carryOn ? 0.0f : normalizedTime);
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float duration, int layer,
                                    float fixedTimeOffset) {
    CrossFadeInFixedTime(StringToHash(stateName), duration, layer, fixedTimeOffset);
}

void Animator::CrossFadeInFixedTime(int stateNameHash, float duration, int layer, float fixedTimeOffset) {
    Enqueue(layer, stateNameHash, duration, Start::Seconds, fixedTimeOffset);
}

bool Animator::HasState(int layer, int stateNameHash) const {
    if (!m_Controller || stateNameHash == 0) return false;
    const auto& layers = m_Controller->layers();
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return false;
    return layers[static_cast<size_t>(layer)].FindState(stateNameHash) >= 0;
}

int Animator::ResolveLayer(int layer, int hash) const {
    if (!m_Controller) return -1;
    const int count = static_cast<int>(m_Controller->layers().size());
    // A given layer is never swapped for another one that has the state; only a negative layer
    // searches, from layer 0 upwards.
    if (layer >= 0) return HasState(layer, hash) ? layer : -1;
    for (int l = 0; l < count; ++l)
        if (HasState(l, hash)) return l;
    return -1;
}

void Animator::Enqueue(int layer, int hash, float duration, Start start, float offset) {
    if (hash == 0) return;  // the empty state name: nothing to play, and nothing to report
    // Brings m_Layers in line with the controller first, so that the layer index found in the
    // controller also fits m_Layers below.
    EnsureStates();
    const int l = ResolveLayer(layer, hash);
    if (l < 0) {
        if (m_Controller)
            Log::Warning("Animator on '{}': no state with name hash {} on {}", gameObject()->name(), hash,
                         layer < 0 ? std::string("any layer") : "layer " + std::to_string(layer));
        return;
    }
    LayerRuntime& L = m_Layers[static_cast<size_t>(l)];
    const auto& state = m_Controller->layers()[static_cast<size_t>(l)];
    Request r;
    r.state = state.FindState(hash);
    r.duration = duration;
    r.carryOn = start == Start::CarryOn;
    // State times are kept in passes, so seconds are divided by the state's length: an offset of
    // 0.5 s into a 2 s state becomes 0.25. A carry-on request leaves the time at 0.
    if (start == Start::Seconds)
        r.normalizedTime = static_cast<double>(offset) / state.states[static_cast<size_t>(r.state)].length();
    else if (start == Start::Normalized)
        r.normalizedTime = offset;
    // Each layer holds one request; a later call before the next update replaces the earlier one.
    L.request = r;
    L.hasRequest = true;
}

// ---- Stepping ----

void Animator::EnsureStates() const {
    const AnimatorController* c = m_Controller.get();
    // Comparing the version as well as the pointer catches a controller whose content was changed
    // in place. The layer fields are mutable so that const getters can run this check before they
    // read.
    if (c == m_StatesFor && (!c || c->version() == m_StatesVersion)) return;
    m_StatesFor = c;
    m_StatesVersion = c ? c->version() : 0;
    ResetStates();
}

void Animator::ResetStates() const {
    const AnimatorController* c = m_Controller.get();
    const size_t count = c ? c->layers().size() : 0;
    // Everything at runtime is dropped: pending requests, running fades and weights set through
    // SetLayerWeight, which fall back to the controller's values.
    m_Layers.assign(count, LayerRuntime{});
    for (size_t i = 0; i < count; ++i) {
        m_Layers[i].current.state = c->layers()[i].defaultState;
        m_Layers[i].weight = c->layers()[i].weight;
    }
}

void Animator::EnsureParts() {
    EnsureStates();
    const AnimatorController* c = m_Controller.get();
    // Tracked apart from the layer setup, because Rebind must renew the bindings without
    // restarting the states.
    if (m_PartsBound && m_PartsFor == c && (!c || m_PartsVersion == c->version())) return;
    m_PartsBound = true;
    m_PartsFor = c;
    m_PartsVersion = c ? c->version() : 0;
    m_Mixer.Reset(transform());
    m_StateBinding.clear();
    m_LayerStateBase.clear();
    if (!c) return;
    const char* owner = gameObject()->name().c_str();
    for (const auto& layer : c->layers()) {
        // The states of all layers lie in one flat list. With layers of 3 and 2 states the bases
        // are 0 and 3, so state 1 of layer 1 is at index 4. A state without a clip still takes a
        // place, as -1, to keep these indices right.
        m_LayerStateBase.push_back(static_cast<int>(m_StateBinding.size()));
        for (const auto& state : layer.states)
            m_StateBinding.push_back(state.clip ? m_Mixer.Bind(state.clip, owner) : -1);
    }
}

void Animator::Rebind() {
    m_PartsBound = false;
    EnsureParts();
}

void Animator::Update(float deltaTime) {
    EnsureStates();
    if (m_Layers.empty()) return;
    const auto& layers = m_Controller->layers();
    const double d = static_cast<double>(deltaTime) * m_Speed;
    for (size_t li = 0; li < m_Layers.size(); ++li) {
        LayerRuntime& L = m_Layers[li];
        const auto& states = layers[li].states;
        // Requests are applied before the times advance, so Update(0) makes a switch visible
        // without moving anything, while a normal update also advances the new state by this
        // frame's time.
        if (L.hasRequest) {
            L.hasRequest = false;
            const Request& r = L.request;
            if (r.duration <= 0.0f) {
                // Carrying on into the destination of a running fade ends the fade at once and
                // keeps the destination's time. Carrying on into the current state leaves its time
                // alone and only drops the fade. Any other request starts the state at the
                // requested time.
                if (r.carryOn && L.next.state == r.state) {
                    L.current = L.next;
                } else if (!(r.carryOn && L.current.state == r.state)) {
                    L.current = {r.state, r.normalizedTime};
                }
                L.next = {};
            } else {
                // A fade requested during another fade replaces the destination and restarts the
                // fade clock; the current state stays the source and the old destination is
                // dropped.
                L.next = {r.state, r.carryOn ? 0.0 : r.normalizedTime};
                L.transitionDuration = r.duration;
                L.transitionTime = 0.0f;
            }
        }
        auto advance = [&](Playing& p) {
            if (p.state < 0) return;
            const auto& s = states[static_cast<size_t>(p.state)];
            // Seconds become passes: 0.1 s at state speed 2 in a 4 s state adds 0.05. A negative
            // speed makes the time run backwards.
            p.normalizedTime += d * s.speed / s.length();
        };
        advance(L.current);
        if (L.next.state >= 0) {
            advance(L.next);
            // The fade clock takes the size of the step, so a fade also finishes when the animator
            // plays backwards. It follows the animator's speed but not the states' speeds, and
            // stands still at speed 0.
            L.transitionTime += static_cast<float>(std::fabs(d));
            if (L.transitionTime >= L.transitionDuration) {
                // The destination keeps the time it gathered during the fade, so the clip does not
                // jump when it becomes current.
                L.current = L.next;
                L.next = {};
            }
        }
    }
    Evaluate();
}

bool Animator::EvaluateShared() {
    // Both records are cleared before the early returns, so that a pose mixed for this animator
    // alone is never reported as shared or held. The old stamp is kept aside for the held check
    // below.
    m_SharedEntry = -1;
    const uint64_t heldStamp = m_HeldStamp;
    m_HeldStamp = 0;
    if (!m_SharePoses || m_Mixer.partCount() == 0) return false;
    AnimationSystem* system = m_System;
    if (!system) return false;
    // Only a base layer playing a single state can be shared; an upper layer with weight, or a
    // fade, makes the pose this animator's own.
    for (size_t li = 1; li < m_Layers.size(); ++li)
        if (m_Layers[li].weight > 0.0f) return false;
    const LayerRuntime& L = m_Layers[0];
    if (L.next.state >= 0 || L.current.state < 0) return false;
    const int binding = m_StateBinding[static_cast<size_t>(m_LayerStateBase[0] + L.current.state)];
    if (binding < 0) return false;
    const auto& s = m_Controller->layers()[0].states[static_cast<size_t>(L.current.state)];
    const float length = s.length();
    // The rounded time is both the cache key and the time sampled, so the result does not depend
    // on which animator fills the entry first.
    const float seconds = SharedPoseCache::BucketTime(ClipSeconds(s, length, L.current.normalizedTime), length, s.loop);
    SharedPoseCache& cache = system->poseCache();
    const SharedPoseCache::Layout* layout = m_Mixer.layout(cache);
    const uint32_t count = static_cast<uint32_t>(m_Mixer.partCount());
    int entry = cache.Find(layout, binding, seconds);
    // Still in the pose the parts were left holding (a one-shot held at its end, a unit standing): when
    // nothing has set a part since, there is nothing to copy or write.
    // (The time first: a running unit is in another bucket at every frame.)
    const bool held = std::bit_cast<uint32_t>(seconds) == std::bit_cast<uint32_t>(m_HeldSeconds) &&
                      heldStamp != 0 && entry >= 0 && layout == m_HeldLayout && binding == m_HeldBinding &&
                      m_Mixer.bindSerial() == m_HeldBind && m_Mixer.Stamp(m_ApplyRootMotion) == heldStamp;
    if (held) {
        m_SharedEntry = entry;
        // The cache is renewed each step, so the entry and serial are recorded again even though
        // no part is written.
        m_SharedSerial = cache.entry(entry).serial;
        m_HeldStamp = heldStamp;
        return true;
    }
    // On a hit the cached pose is copied into the mixer, which keeps poseMixer() in step with the
    // model. On a miss this animator samples the clip and stores the result for those that follow.
    if (entry >= 0) {
        m_Mixer.SetPose(cache.poses(entry), count);
    } else {
        m_Mixer.Begin();
        m_Mixer.Add(binding, seconds, 1.0f);
        m_Mixer.Resolve(1.0f, L.weight, true);
        entry = cache.Add(layout, binding, seconds, count);
        cache.SetPoses(entry, m_Mixer.pose().data());
    }
    m_SharedEntry = entry;
    m_SharedSerial = cache.entry(entry).serial;
    // Parts that hold this pose already (the same bucket as last frame, a one-shot held at its end) are
    // left alone.
    uint64_t stamp = 0;
    // The held record is made only when Write reports success; otherwise the stamp stays 0 and the
    // next update writes the parts again.
    if (m_Mixer.Write(m_ApplyRootMotion, cache.poses(entry) + count, &stamp)) {
        m_HeldStamp = stamp;
        m_HeldBind = m_Mixer.bindSerial();
        m_HeldLayout = layout;
        m_HeldBinding = binding;
        m_HeldSeconds = seconds;
    }
    return true;
}

SharedPoseCache::View Animator::sharedPose() const {
    // The serial goes along with the index because the index alone could name an entry of a later
    // step.
    if (m_SharedEntry < 0 || !m_System) return {};
    return m_System->poseCache().Get(m_SharedEntry, m_SharedSerial);
}

void Animator::Evaluate() {
    // Called by Update, which has brought the states up to date: only the parts may be due.
    const AnimatorController* c = m_Controller.get();
    if (!(m_PartsBound && m_PartsFor == c && (!c || m_PartsVersion == c->version()))) EnsureParts();
    if (EvaluateShared()) return;
    const auto& layers = m_Controller->layers();
    for (size_t li = 0; li < m_Layers.size(); ++li) {
        const LayerRuntime& L = m_Layers[li];
        const bool base = li == 0;
        // Written as a negated test so that a NaN weight skips the layer too. The base layer is
        // mixed at any weight.
        if (!base && !(L.weight > 0.0f)) continue;
        const auto& states = layers[li].states;
        const int first = m_LayerStateBase[li];
        // After 0.05 s of a 0.2 s fade this is 0.25, so the current state weighs 0.75 and the next
        // 0.25. Outside a fade it stays 0, and the empty next state adds nothing.
        float fade = 0.0f;
        if (L.next.state >= 0)
            fade =
                L.transitionDuration > 0.0f ? Mathf::Clamp01(L.transitionTime / L.transitionDuration) : 1.0f;
        m_Mixer.Begin();
        auto add = [&](const Playing& p, float weight) {
            if (p.state < 0) return;
            const auto& s = states[static_cast<size_t>(p.state)];
            m_Mixer.Add(m_StateBinding[static_cast<size_t>(first + p.state)],
                        ClipSeconds(s, p.normalizedTime), weight);
        };
        add(L.current, 1.0f - fade);
        add(L.next, fade);
        m_Mixer.Resolve(1.0f, L.weight, base);
    }
    // The parts are written once, after the last layer, so the model never shows a half-layered
    // pose.
    m_Mixer.Write(m_ApplyRootMotion);
}

// ---- State ----

AnimatorStateInfo Animator::InfoOf(int layer, const Playing& p) const {
    AnimatorStateInfo info;
    // An empty slot gives the default info, which is what GetNextAnimatorStateInfo returns outside
    // a fade.
    if (p.state < 0 || !m_Controller) return info;
    const auto& s = m_Controller->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(p.state)];
    info.shortNameHash = s.nameHash;
    info.fullPathHash = s.fullPathHash;
    info.normalizedTime = static_cast<float>(p.normalizedTime);
    info.length = s.length();
    info.speed = s.speed;
    info.speedMultiplier = m_Speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    EnsureStates();
    if (layer < 0 || layer >= static_cast<int>(m_Layers.size())) return {};
    return InfoOf(layer, m_Layers[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    EnsureStates();
    if (layer < 0 || layer >= static_cast<int>(m_Layers.size())) return {};
    return InfoOf(layer, m_Layers[static_cast<size_t>(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
    EnsureStates();
    if (layer < 0 || layer >= static_cast<int>(m_Layers.size())) return false;
    // A fade that was requested but not yet applied by Update does not count.
    return m_Layers[static_cast<size_t>(layer)].next.state >= 0;
}

}  // namespace eng
