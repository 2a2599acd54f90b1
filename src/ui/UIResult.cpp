/*
 * Forwards show, hide and status requests to a win and a lose screen, either of which may be
 * unassigned.
 */
#include "src/ui/UIResult.h"

#include "engine/serialize/Reflect.h"
#include "src/ui/UILose.h"
#include "src/ui/UIWin.h"

MR_DEFINE_TYPE(UIResult, m_UiWin, m_UiLose)

void UIResult::Show(ResultType resultType) {
    switch (resultType) {
        case ResultType::Lose:
            if (UILose* lose = m_UiLose.get()) lose->Show();
            break;
        case ResultType::Win:
            if (UIWin* win = m_UiWin.get()) win->Show();
            break;
    }
}

void UIResult::Hide() {
    // Both are hidden because the class does not record which one was shown.
    if (UIWin* win = m_UiWin.get()) win->Hide();
    if (UILose* lose = m_UiLose.get()) lose->Hide();
}

bool UIResult::IsClicked() const {
    const UIWin* win = m_UiWin.get();
    const UILose* lose = m_UiLose.get();
    // A missing screen counts as not clicked, so the result depends on the other one alone.
    return (win && win->IsClicked()) || (lose && lose->IsClicked());
}

bool UIResult::IsWaiting() const {
    const UIWin* win = m_UiWin.get();
    const UILose* lose = m_UiLose.get();
    return (win && win->IsWaiting()) || (lose && lose->IsWaiting());
}
