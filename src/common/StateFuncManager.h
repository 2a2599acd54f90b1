#pragma once
// StateFuncManager<T>: the state machine behind the game manager, the player group, each player and the boss:
// one function per state, called each step, whose return value says which state comes next.
//
//   StateFuncManager<int>::FuncList funcs;
//   funcs[static_cast<int>(State::None)] = nullptr;                  // idle until Change()
//   funcs[static_cast<int>(State::IdleInit)] = [this] { return IdleInit(); };
//   funcs[static_cast<int>(State::Idle)] = [this] { return Idle(); };
//   m_State.emplace(static_cast<int>(State::None), std::move(funcs));
//   ...
//   m_State->Update();                                                // once per frame
//   m_State->Change(static_cast<int>(State::IdleInit), true);         // from an outside event
//
// Rules the owners rely on:
// - A function returning the current state or the none state keeps the machine where it is.
// - A function returning another state switches to it; that state's function first runs at the next
//   Update, so a function runs at most once per Update.
// - Change(s, true) runs the function of s inside the call (the usual way to enter an "...Init" state
//   from an event); the state it returns takes effect at the next Update.
// - Change to a state missing from the table changes CurrentState() but keeps the previous function
//   running.
#include <functional>
#include <map>
#include <utility>

template <class T>
class StateFuncManager {
public:
    // The function of one state: no arguments, returns the next state.
    using STATE_FUNC = std::function<T()>;
    // The state table. A key may map to an empty function (a state that does nothing).
    using FuncList = std::map<T, STATE_FUNC>;

    // Takes the complete table built by the owner and starts in the none state.
    StateFuncManager(T noneState, FuncList funcList)
        : NONE_STATE(std::move(noneState)), m_FuncList(std::move(funcList)) {
        Change(NONE_STATE, false);
    }

    // The machine points into its own table; a copy would point into the original's.
    StateFuncManager(const StateFuncManager&) = delete;
    StateFuncManager& operator=(const StateFuncManager&) = delete;
    // Moving hands the table's entries over as they are, so the current function stays valid; the
    // moved-from machine is left without a function.
    StateFuncManager(StateFuncManager&& other)
        : NONE_STATE(std::move(other.NONE_STATE)),
          m_FuncList(std::move(other.m_FuncList)),
          m_CurrentFunc(std::exchange(other.m_CurrentFunc, nullptr)),
          m_BeforeState(std::move(other.m_BeforeState)),
          m_BeforeFrameState(std::move(other.m_BeforeFrameState)),
          m_CurrentState(std::move(other.m_CurrentState)) {}
    StateFuncManager& operator=(StateFuncManager&& other) {
        if (this != &other) {
            NONE_STATE = std::move(other.NONE_STATE);
            m_FuncList = std::move(other.m_FuncList);
            m_CurrentFunc = std::exchange(other.m_CurrentFunc, nullptr);
            m_BeforeState = std::move(other.m_BeforeState);
            m_BeforeFrameState = std::move(other.m_BeforeFrameState);
            m_CurrentState = std::move(other.m_CurrentState);
        }
        return *this;
    }

    // One step: runs the current function and follows the state it returns. Called once per frame.
    void Update() { UpdateState(); }

    // Goes to nextState; with immediately, its function is called right away inside this call.
    void Change(const T& nextState, bool immediately = false) {
        m_BeforeState = m_CurrentState;
        m_BeforeFrameState = m_CurrentState;
        m_CurrentState = nextState;

        auto it = m_FuncList.find(nextState);
        if (it == m_FuncList.end()) return;  // unknown state: the previous function keeps running

        m_CurrentFunc = &it->second;
        if (immediately) UpdateState();
    }

    const T& CurrentState() const { return m_CurrentState; }
    // What CurrentState() was before the most recent Change.
    const T& BeforeState() const { return m_BeforeState; }
    // What CurrentState() was before the most recent step or Change; it only differs from CurrentState() on a
    // state's first run after being entered.
    const T& BeforeFrameState() const { return m_BeforeFrameState; }
    const T& NoneState() const { return NONE_STATE; }

private:
    void UpdateState() {
        if (m_CurrentFunc == nullptr || !*m_CurrentFunc) return;

        // The function is called through the table entry, never a copy held by the machine, so a
        // function that calls Change on its own machine does not destroy itself while running.
        T next = (*m_CurrentFunc)();
        m_BeforeFrameState = m_CurrentState;

        if (next == NONE_STATE) return;
        if (!(next == m_CurrentState)) Change(next, false);
    }

    T NONE_STATE;
    FuncList m_FuncList;
    const STATE_FUNC* m_CurrentFunc = nullptr;  // entry of m_FuncList, or null before the first match
    T m_BeforeState{};
    T m_BeforeFrameState{};
    T m_CurrentState{};
};
