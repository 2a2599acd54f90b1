#pragma once
// StagingBase: a short scripted sequence played between the end of a run and the result screen. The
// caller starts it and polls InStaging every frame until it is false; Revert puts the staging back
// before a play.
#include "engine/core/Component.h"

class StagingBase : public eng::Component {
    MR_TYPE(StagingBase, eng::Component)

    // Undoes what a staging changed (called before every play).
    virtual void Revert() = 0;
    // Begins the sequence; InStaging is true from here until it has finished.
    virtual void StartStaging() = 0;

    // The staging is running.
    bool InStaging() const { return m_InStaging; }

protected:
    void SetInStaging(bool inStaging) { m_InStaging = inStaging; }

private:
    bool m_InStaging = false;
};
