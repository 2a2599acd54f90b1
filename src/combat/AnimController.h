#pragma once
// AnimController<T>: drives one layer of an Animator by motion values (the game uses int) instead of
// state names. It maps each motion to its state name, cross-fades to requested motions, tracks which
// motion is really showing, counts the passes of the current motion, runs timed inset actions at
// fractions of each pass and calls an end callback at the end of every pass. The owner calls Update
// once per frame.
//
//   AnimController<int> anim(animator, 0, {{0, ""}, {1, "Idle"}, {2, "Attack"}}, 0, true);
//   anim.Play(2, [this] { OnAttackEnd(); });   // current at once (no transition time)
//   ... every frame: anim.Update();
//
// A motion is requested (m_NextState) until the animator shows its state and the fixed transition time
// has passed after that; then it is current (CurrentState). A one-shot motion that ends leaves nothing
// current (NONE_STATE); a looping motion stays current and calls its end callback after every pass.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "src/combat/InsetActionData.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

template <class T>
class AnimController {
public:
    // Bounds of the random playback speed of a random start.
    static constexpr float ANIM_SPEED_RAND_RANGE_MIN = 0.95f;
    static constexpr float ANIM_SPEED_RAND_RANGE_MAX = 1.05f;

    // animator: the driven component; noneState: the value meaning no motion; stateNameList: the state
    // name of each motion, in enumeration order (a later duplicate of a motion is ignored); layer: the
    // animator layer driven; keepAnimatorStateOnDisable: keep the animator's state while its object is
    // off (every owner passes true).
    AnimController(eng::Animator* animator, T noneState, std::vector<std::pair<T, std::string>> stateNameList,
                   int layer, bool keepAnimatorStateOnDisable);

    // Requests a motion (see the file comment). Ignored while the animator's object is inactive, and for
    // the motion that is current or requested unless `force`. endCallback runs at the end of each pass;
    // with fixedTransitionDuration 0 (or `immediately`) the motion is current at once; randomStart plays
    // at a random speed in [0.95, 1.05] instead of `speed`; insetActionDataList replaces the previous
    // motion's actions, and every action of the given list can run again in the started motion.
    void Play(T state, std::function<void()> endCallback = {}, bool force = false, bool immediately = false,
              float fixedTransitionDuration = 0.0f, bool rootMotion = false, bool randomStart = false,
              float speed = 1.0f, InsetActionDataList insetActionDataList = nullptr);

    // The per-frame step: end-of-pass check, then the wait for a requested motion.
    void Update();

    // The first motion, in enumeration order, whose state name the animator shows on Layer; NONE_STATE
    // when none does.
    T GetCurrentAnimationState() const;

    // Sets the weight of Layer on the animator.
    void SetWeight(float weight);

    // A requested motion has not yet become current.
    bool IsFixedTransitionDurationWaiting() const { return m_IsFixedTransitionDurationWaiting; }
    // The motion considered current.
    T CurrentState() const { return m_CurrentState; }
    // The animator layer driven.
    int Layer() const { return m_Layer; }

    const T NONE_STATE;                                            // the value meaning no motion
    const std::vector<std::pair<T, std::string>> STATE_NAME_LIST;  // state name of each motion
    const std::vector<std::pair<T, int>> STATE_HASH_NAME_LIST;     // hash of each name

private:
    static std::vector<std::pair<T, std::string>> Unique(std::vector<std::pair<T, std::string>> list);
    static std::vector<std::pair<T, int>> Hashes(const std::vector<std::pair<T, std::string>>& list);
    const std::string* NameOf(const T& state) const;
    const int* HashOf(const T& state) const;
    // The first motion, in enumeration order, whose state name the given state info shows.
    T StateOf(const eng::AnimatorStateInfo& info) const;
    void EndCheck();

    eng::Ref<eng::Animator> m_Animator;
    T m_NextState;
    std::function<void()> m_EndCallback;
    float m_AnimationNormalizedEndTime = 1.0f;
    float m_FixedTransitionDuration = 0.0f;
    float m_FixedTransitionDurationCount = 0.0f;
    InsetActionDataList m_InsetActionDataList;
    bool m_IsFixedTransitionDurationWaiting = false;
    T m_CurrentState;
    int m_Layer = 0;
    // The last answer of StateOf (the hash list never changes): every frame asks about the same state.
    mutable bool m_StateOfKnown = false;
    mutable int m_StateOfShortHash = 0;
    mutable int m_StateOfFullHash = 0;
    mutable T m_StateOfResult;
};

// ---- Implementation ----

template <class T>
AnimController<T>::AnimController(eng::Animator* animator, T noneState,
                                  std::vector<std::pair<T, std::string>> stateNameList, int layer,
                                  bool keepAnimatorStateOnDisable)
    : NONE_STATE(noneState),
      STATE_NAME_LIST(Unique(std::move(stateNameList))),
      STATE_HASH_NAME_LIST(Hashes(STATE_NAME_LIST)),
      m_Animator(animator),
      m_NextState(noneState),
      m_CurrentState(noneState),
      m_Layer(layer),
      m_StateOfResult(noneState) {
    if (animator && keepAnimatorStateOnDisable) animator->SetKeepAnimatorStateOnDisable(true);
}

template <class T>
std::vector<std::pair<T, std::string>> AnimController<T>::Unique(
    std::vector<std::pair<T, std::string>> list) {
    std::vector<std::pair<T, std::string>> out;
    for (auto& entry : list) {
        bool seen = false;
        for (const auto& e : out)
            seen = seen || e.first == entry.first;
        if (!seen) out.push_back(std::move(entry));
    }
    return out;
}

template <class T>
std::vector<std::pair<T, int>> AnimController<T>::Hashes(const std::vector<std::pair<T, std::string>>& list) {
    std::vector<std::pair<T, int>> out;
    out.reserve(list.size());
    for (const auto& e : list)
        out.emplace_back(e.first, eng::Animator::StringToHash(e.second));
    return out;
}

template <class T>
const std::string* AnimController<T>::NameOf(const T& state) const {
    for (const auto& e : STATE_NAME_LIST)
        if (e.first == state) return &e.second;
    return nullptr;
}

template <class T>
const int* AnimController<T>::HashOf(const T& state) const {
    for (const auto& e : STATE_HASH_NAME_LIST)
        if (e.first == state) return &e.second;
    return nullptr;
}

template <class T>
T AnimController<T>::StateOf(const eng::AnimatorStateInfo& info) const {
    if (m_StateOfKnown && info.shortNameHash == m_StateOfShortHash && info.fullPathHash == m_StateOfFullHash)
        return m_StateOfResult;
    T found = NONE_STATE;
    for (const auto& e : STATE_HASH_NAME_LIST)
        if (info.shortNameHash == e.second || info.fullPathHash == e.second) {
            found = e.first;
            break;
        }
    m_StateOfKnown = true;
    m_StateOfShortHash = info.shortNameHash;
    m_StateOfFullHash = info.fullPathHash;
    m_StateOfResult = found;
    return found;
}

template <class T>
T AnimController<T>::GetCurrentAnimationState() const {
    eng::Animator* a = m_Animator.get();
    return a ? StateOf(a->GetCurrentAnimatorStateInfo(m_Layer)) : NONE_STATE;
}

template <class T>
void AnimController<T>::Play(T state, std::function<void()> endCallback, bool force, bool immediately,
                             float fixedTransitionDuration, bool rootMotion, bool randomStart, float speed,
                             InsetActionDataList insetActionDataList) {
    eng::Animator* a = m_Animator.get();
    if (!a || !a->gameObject()->activeInHierarchy()) return;
    if (!force && (state == m_CurrentState || state == m_NextState)) return;
    if (!(GetCurrentAnimationState() == state)) m_AnimationNormalizedEndTime = 1.0f;
    if (const int* hash = HashOf(state)) {
        m_EndCallback = std::move(endCallback);
        a->SetApplyRootMotion(rootMotion);
        m_NextState = state;
        m_FixedTransitionDuration = fixedTransitionDuration;
        m_FixedTransitionDurationCount = 0.0f;
        m_IsFixedTransitionDurationWaiting = true;
        a->CrossFadeInFixedTime(*hash, fixedTransitionDuration, m_Layer);
        a->SetSpeed(randomStart ? eng::Random::Range(ANIM_SPEED_RAND_RANGE_MIN, ANIM_SPEED_RAND_RANGE_MAX)
                                : speed);
        m_InsetActionDataList = std::move(insetActionDataList);
        // A started motion runs its timed actions afresh, however the previous pass of that list ended
        // (a motion cut off by another never reached the end that clears the marks).
        if (m_InsetActionDataList)
            for (InsetActionData& entry : *m_InsetActionDataList)
                entry.Reset();
    }
    if (fixedTransitionDuration <= 0.0f || immediately) {
        a->Update(0.0f);
        m_IsFixedTransitionDurationWaiting = false;
        m_CurrentState = m_NextState;
    }
}

template <class T>
void AnimController<T>::Update() {
    EndCheck();
    if (m_CurrentState == m_NextState || !NameOf(m_NextState)) return;
    eng::Animator* a = m_Animator.get();
    if (!a) return;
    if (a->GetCurrentAnimatorStateInfo(m_Layer).IsName(*NameOf(m_NextState))) {
        if (m_FixedTransitionDuration > m_FixedTransitionDurationCount) {
            m_FixedTransitionDurationCount += eng::Time::deltaTime();
        } else {
            m_CurrentState = m_NextState;
            m_IsFixedTransitionDurationWaiting = false;
        }
    }
}

template <class T>
void AnimController<T>::SetWeight(float weight) {
    if (eng::Animator* a = m_Animator.get()) a->SetLayerWeight(m_Layer, weight);
}

template <class T>
void AnimController<T>::EndCheck() {
    eng::Animator* a = m_Animator.get();
    if (!a || m_CurrentState == NONE_STATE) return;
    // One look at the animator serves both the state check and the pass time.
    const eng::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(m_Layer);
    if (!(StateOf(info) == m_CurrentState)) return;
    const float t = info.normalizedTime;
    // Mid-pass with no timed actions: nothing to run (the common case of every frame).
    if (!m_InsetActionDataList && t < m_AnimationNormalizedEndTime) return;
    // Held for the whole check: an action or the callback may replace the controller's list.
    const InsetActionDataList list = m_InsetActionDataList;
    if (list) {
        for (size_t i = 0; i < list->size(); ++i) {
            InsetActionData& entry = (*list)[i];
            if (!entry.Invoked() && t >= entry.InvokeTime() * m_AnimationNormalizedEndTime) entry.Invoke();
        }
    }
    if (t < m_AnimationNormalizedEndTime) return;
    if (info.loop) {
        m_AnimationNormalizedEndTime += 1.0f;
    } else {
        m_NextState = NONE_STATE;
        m_CurrentState = NONE_STATE;
        m_AnimationNormalizedEndTime = 1.0f;
    }
    if (list) {
        for (size_t i = 0; i < list->size(); ++i)
            (*list)[i].Reset();
    }
    if (m_EndCallback) {
        // A copy: the callback may play a motion and so replace the stored one while it runs.
        const std::function<void()> callback = m_EndCallback;
        callback();
    }
}
