#pragma once
// StateManager<T>: the lighter state machine the fade manager uses: a map from key to function; Update calls
// the function for CurrState and stores what it returns as the new CurrState.
//
//   Common::StateManagment::StateManager<int> states;
//   states.AddState(kFadeIn, [this] { return FadeIn(); });
//   states.SetCurrState(kFadeIn);
//   states.Update();  // once per frame
//
// Until CurrState is set to some registered key other than T{}, Update has nothing to call; an unregistered
// key parks the machine the same way. With immediate execution, one Update follows state changes at once,
// giving up with an error after MAX_IMMEDIATE_CHANGES of them.
#include "engine/core/Log.h"

#include <fmt/format.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace Common::StateManagment {

template <class T>
class StateManager {
public:
    using StateFunc = std::function<T()>;
    using StateFuncMap = std::map<T, StateFunc>;

    // Consecutive state changes one Update may make with immediate execution before it gives up.
    static constexpr int MAX_IMMEDIATE_CHANGES = 10000;

    StateManager() = default;
    explicit StateManager(const StateFuncMap& stateFuncs) {
        for (const auto& [key, func] : stateFuncs)
            m_StateFuncs.emplace(key, std::make_shared<StateFunc>(func));
    }
    virtual ~StateManager() = default;

    StateManager(const StateManager&) = default;
    StateManager& operator=(const StateManager&) = default;
    StateManager(StateManager&&) = default;
    StateManager& operator=(StateManager&&) = default;

    // Registers a state. A key that is already registered keeps its first function and logs an error.
    // Registering does not touch the current function: a state registered after it became current takes
    // effect at the next change to it.
    void AddState(const T& key, StateFunc stateFunc) {
        if (ExistState(key)) {
            eng::Log::Error("既に状態が登録されています. State[{0}]", KeyText(key));
            return;
        }
        m_StateFuncs.emplace(key, std::make_shared<StateFunc>(std::move(stateFunc)));
    }
    // Removes a state if registered. The current function keeps running when its state is removed.
    void RemoveState(const T& key) { m_StateFuncs.erase(key); }
    bool ExistState(const T& key) const { return m_StateFuncs.find(key) != m_StateFuncs.end(); }
    void ClearStates() { m_StateFuncs.clear(); }

    void SetImmediateExecution(bool isImmediateExecution) { m_IsImmediateExecution = isImmediateExecution; }

    // Runs the current function and sets CurrState to its result; with immediate execution, repeats
    // while the state keeps changing.
    void Update() {
        int changes = 0;
        while (true) {
            // Held for the call, so the function survives RemoveState or SetCurrState from inside it.
            std::shared_ptr<const StateFunc> func = m_StateFunc;
            if (!func || !*func) return;

            SetCurrState((*func)());

            if (!m_IsImmediateExecution || !IsChangedState()) return;
            if (++changes >= MAX_IMMEDIATE_CHANGES) {
                eng::Log::Error(
                    "StateManager: the state changed {0} times in one update without settling; "
                    "stopping at state [{1}]",
                    changes, KeyText(m_CurrState));
                return;
            }
        }
    }

    const T& CurrState() const { return m_CurrState; }
    // PrevState always takes the old value, also when the new one is equal; a change to another state
    // picks that state's function (none when it is not registered).
    void SetCurrState(const T& value) {
        m_PrevState = m_CurrState;
        if (m_CurrState == value) return;

        m_CurrState = value;
        auto it = m_StateFuncs.find(value);
        m_StateFunc = it == m_StateFuncs.end() ? nullptr : it->second;
    }
    // The value CurrState had before its last assignment.
    const T& PrevState() const { return m_PrevState; }
    // Whether the last assignment of CurrState changed it.
    virtual bool IsChangedState() const { return !(m_CurrState == m_PrevState); }

private:
    // The key as written in messages: numbers for enumerations, fmt's text for formattable types.
    static std::string KeyText(const T& key) {
        if constexpr (std::is_enum_v<T>) {
            return fmt::format("{}", static_cast<std::underlying_type_t<T>>(key));
        } else if constexpr (fmt::is_formattable<T>::value) {
            return fmt::format("{}", key);
        } else {
            return "?";
        }
    }

    T m_CurrState{};
    T m_PrevState{};
    // Functions are shared between the table and the current state, so removing a state keeps the
    // current function alive and Update copies no callable.
    std::shared_ptr<const StateFunc> m_StateFunc;
    std::map<T, std::shared_ptr<const StateFunc>> m_StateFuncs;
    bool m_IsImmediateExecution = false;
};

}  // namespace Common::StateManagment
