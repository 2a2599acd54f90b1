#pragma once
// InsetActionData: an action to run once at a point of a motion, given as normalised time (a fraction
// of the motion's length). The animation controller runs it when the motion reaches that point and
// clears its mark at the end of each pass, so a looping motion runs it once per pass.
//
//   auto list = std::make_shared<std::vector<InsetActionData>>();
//   list->emplace_back([this] { ThrowFireball(); }, 0.4f);
//   controller.Play(ATTACK, {}, false, false, 0, false, false, 1, list);
#include <functional>
#include <memory>
#include <vector>

class InsetActionData {
public:
    InsetActionData(std::function<void()> action, float invokeTime)
        : m_Action(std::move(action)), m_InvokeTime(invokeTime) {}

    // When to run, as normalised time of the motion.
    float InvokeTime() const { return m_InvokeTime; }
    // Already run in this pass.
    bool Invoked() const { return m_Invoked; }

    // Runs the action (if any) unless it has run in this pass, and marks it run.
    void Invoke();
    // Clears the mark for the next pass.
    void Reset() { m_Invoked = false; }

private:
    std::function<void()> m_Action;
    float m_InvokeTime = 0.0f;
    bool m_Invoked = false;
};

// A list of inset actions shared between its owner and the controller playing it (the controller marks
// and resets the entries in place).
using InsetActionDataList = std::shared_ptr<std::vector<InsetActionData>>;
