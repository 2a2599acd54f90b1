#pragma once
// StagingBase: a scripted scene between finishing a run and showing the result. Start it, poll InStaging each
// frame until it turns false; Revert resets it for the next play.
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
