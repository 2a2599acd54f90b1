#pragma once
// eng::Animator: plays the states of an AnimatorController on the model below its object, stepped by
// the AnimationSystem once per frame after the coroutines (before LateUpdate).
//
// Requests (Play, CrossFadeInFixedTime) take effect at the animator's next update; Update(0) applies
// them at once. While a cross-fade runs, the current state stays the source state and the next state
// is the destination; the destination becomes current when the fade ends. A request for an unknown
// state is ignored (with a warning, except for the empty name, which is harmless and silent).
//
//   animator->CrossFadeInFixedTime(Animator::StringToHash("Attack"), 0.1f, 0);
//   animator->Update(0);                                           // the fade has started
//   if (animator->GetCurrentAnimatorStateInfo(0).IsName("Idle")) ...  // still the source
//
// Normalised time counts passes: it keeps growing past 1 while a looping state repeats (and while a
// one-shot state holds its last pose). Clips may drive the animated root itself (path "") only with
// root motion on; otherwise the game owns the root's pose and root curves are ignored.
// An animator whose object is deactivated resets to the default states and the rest pose, unless it
// keeps its state (keepAnimatorStateOnDisable).
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/anim/PlayableGraph.h"
#include "engine/anim/PoseMixer.h"
#include "engine/core/Component.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace eng {

class AnimatorController;
class AnimationSystem;

class Animator : public Component {
    MR_TYPE(Animator, Component)

    Animator();
    ~Animator() override;

    // Engine steps: joins the animation module while enabled; resets when disabled (unless kept).
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The hash the animator uses for state names (CRC-32 of the UTF-8 bytes; 0 for "").
    static int StringToHash(std::string_view name);

    // The controller played (null: none). Setting it restarts every layer in its default state.
    const std::shared_ptr<AnimatorController>& controller() const { return m_Controller; }
    void SetController(std::shared_ptr<AnimatorController> controller);

    // Whether clips may move the animated root itself.
    bool applyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool on) { m_ApplyRootMotion = on; }
    // Whether the state survives deactivation of the object.
    bool keepAnimatorStateOnDisable() const { return m_KeepAnimatorStateOnDisable; }
    void SetKeepAnimatorStateOnDisable(bool keep) { m_KeepAnimatorStateOnDisable = keep; }
    // Whether the model may show a pose shared with other animators playing the same clip of the same
    // model at nearly the same time (clip time rounded to SharedPoseCache's bucket). On by default;
    // fades and layers laid over the base are always mixed for the animator alone.
    bool sharePoses() const { return m_SharePoses; }
    void SetSharePoses(bool share) { m_SharePoses = share; }
    // Playback speed of the whole animator (multiplies every state's speed).
    float speed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }

    // ---- Layers ----
    int layerCount() const;
    // Index of the layer with this name, or -1.
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    // The base layer (0) always plays at full weight; the value is kept for reading back.
    void SetLayerWeight(int layer, float weight);

    // ---- Requests ----
    // Switches to a state. layer -1: the first layer that has the state. normalizedTime: where to start
    // (negative infinity: from the start, or carry on when the state is already current).
    void Play(std::string_view stateName, int layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity());
    void Play(int stateNameHash, int layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity());
    // Cross-fades to a state over `duration` seconds (0: switch at once), the destination starting at
    // `fixedTimeOffset` seconds. Fading to the current state restarts it.
    void CrossFadeInFixedTime(std::string_view stateName, float duration, int layer = -1,
                              float fixedTimeOffset = 0.0f);
    void CrossFadeInFixedTime(int stateNameHash, float duration, int layer = -1,
                              float fixedTimeOffset = 0.0f);
    // Whether a layer has a state with this name hash.
    bool HasState(int layer, int stateNameHash) const;

    // Applies pending requests, advances by `deltaTime` seconds (times speed) and poses the model.
    void Update(float deltaTime);

    // ---- State ----
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The destination of a running cross-fade (all zero when none).
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // Looks the model's parts up again (after the model below the animator was rebuilt).
    void Rebind();

    // The shared pose the model was given at the animator's last update, or null when that pose was
    // mixed for this animator alone (or is gone: a new animation step began).
    SharedPoseCache::View sharedPose() const;
    // Whether the parts still hold, bit for bit, the shared pose (sharedPose()) written at the last
    // update: it was written exactly and no part has been set since (a few loads per part).
    bool holdsSharedPose() const { return m_HeldStamp != 0 && m_Mixer.Stamp(m_ApplyRootMotion) == m_HeldStamp; }
    // The parts the animator poses and their mixed pose.
    const PoseMixer& poseMixer() const { return m_Mixer; }

private:
    friend class AnimationSystem;
    friend struct PlayableGraph::Data;

    struct Playing {
        int state = -1;
        double normalizedTime = 0.0;
    };
    struct Request {
        int state = -1;
        float duration = 0.0f;
        double normalizedTime = 0.0;  // start of the destination
        bool carryOn = false;         // Play without a time into the current state: keep its time
    };
    struct LayerRuntime {
        Playing current;
        Playing next;  // state -1 outside a cross-fade
        float transitionDuration = 0.0f;
        float transitionTime = 0.0f;
        float weight = 1.0f;
        bool hasRequest = false;
        Request request;
    };

    // Sets the layers up for the controller when it (or its content) changed.
    void EnsureStates() const;
    void ResetStates() const;
    void EnsureParts();
    int ResolveLayer(int layer, int hash) const;
    enum class Start { Normalized, Seconds, CarryOn };
    void Enqueue(int layer, int hash, float duration, Start start, float offset);
    AnimatorStateInfo InfoOf(int layer, const Playing& p) const;
    void Evaluate();
    // Poses the base layer from the shared cache; false when this frame's pose cannot be shared.
    bool EvaluateShared();
    PoseMixer& mixer() { return m_Mixer; }

    std::shared_ptr<AnimatorController> m_Controller;
    bool m_ApplyRootMotion = false;
    bool m_KeepAnimatorStateOnDisable = false;
    float m_Speed = 1.0f;
    bool m_SharePoses = true;
    int m_SharedEntry = -1;  // in the module's SharedPoseCache, with its serial; -1: not shared
    uint64_t m_SharedSerial = 0;
    // The shared pose the parts were last left holding exactly: the parts' stamp sum right after
    // (0: none), and what the pose was made of.
    uint64_t m_HeldStamp = 0;
    uint64_t m_HeldBind = 0;
    const SharedPoseCache::Layout* m_HeldLayout = nullptr;
    int m_HeldBinding = -1;
    float m_HeldSeconds = 0.0f;

    mutable std::vector<LayerRuntime> m_Layers;
    mutable const AnimatorController* m_StatesFor = nullptr;
    mutable uint32_t m_StatesVersion = 0;
    std::vector<int> m_StateBinding;    // per state of every layer, in order: binding index in the mixer
    std::vector<int> m_LayerStateBase;  // index of each layer's first state in m_StateBinding
    bool m_PartsBound = false;
    const AnimatorController* m_PartsFor = nullptr;
    uint32_t m_PartsVersion = 0;
    PoseMixer m_Mixer;
    int m_GraphOutputs = 0;  // clip-mixing graph outputs driving this animator (its own states pause)
    int32_t m_SystemSlot = -1;
    AnimationSystem* m_System = nullptr;  // the module stepping it, while it does
};

}  // namespace eng
