#pragma once
// Frame-stepped routines on C++20 coroutines.
//
//   eng::Coroutine Load() {
//       auto request = Resources::LoadAsync<TextAsset>("DataTable/Stage");
//       while (!request->isDone()) co_await eng::NextFrame{};
//       co_await Parse();                      // a nested routine: runs now, this one waits for it
//       co_await eng::WaitForSeconds{0.5f};
//       co_await eng::WaitUntil{[&] { return ready; }};
//   }
//   StartCoroutine(Load());                    // the first part runs inside this call
//
// A routine is lazy until started or awaited. The component that started it owns it: it is stopped
// (its frame destroyed) when the component is destroyed, its object deactivated, or StopCoroutine.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace eng {

class Component;

// The scheduling state shared by a started routine and every routine nested in it.
struct CoroutineState {
    std::coroutine_handle<> leaf;     // innermost routine, the one to resume
    std::function<bool()> waitUntil;  // resume once true
    int64_t resumeFrame = 0;          // resume at or after this frame
    double resumeTime = 0;            // resume at or after this scaled time
    bool done = false;
};

class Coroutine {
public:
    struct promise_type {
        CoroutineState* state = nullptr;
        std::coroutine_handle<> continuation;  // the routine awaiting this one
        std::exception_ptr error;

        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                promise_type& p = h.promise();
                if (p.continuation) {
                    p.state->leaf = p.continuation;
                    return p.continuation;
                }
                if (p.state) p.state->done = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : m_Handle(h) {}
    Coroutine(Coroutine&& o) noexcept : m_Handle(std::exchange(o.m_Handle, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            if (m_Handle) m_Handle.destroy();
            m_Handle = std::exchange(o.m_Handle, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() {
        if (m_Handle) m_Handle.destroy();
    }

    bool valid() const { return static_cast<bool>(m_Handle); }
    bool done() const { return !m_Handle || m_Handle.done(); }
    Handle release() { return std::exchange(m_Handle, {}); }

    // Awaiting a routine runs it at once; the awaiting routine continues when it has finished.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            promise_type& cp = child.promise();
            cp.continuation = parent;
            cp.state = parent.promise().state;
            cp.state->leaf = child;
            return child;
        }
        void await_resume() {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };
    Awaiter operator co_await() && { return Awaiter{m_Handle}; }

private:
    Handle m_Handle;
};

// Waits until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Coroutine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

// Waits until the predicate holds (tested once per frame, first at the next frame).
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Coroutine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

// Waits for a span of scaled game time.
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Coroutine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

// Identifies a started routine for StopCoroutine; 0 is none.
struct CoroutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const CoroutineHandle&) const = default;
};

}  // namespace eng
