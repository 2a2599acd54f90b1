#include "src/combat/InsetActionData.h"

void InsetActionData::Invoke() {
    if (m_Invoked) return;
    // Marked first: an action that re-enters the controller must not run itself again.
    m_Invoked = true;
    if (m_Action) m_Action();
}
