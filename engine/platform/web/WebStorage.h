#pragma once
// eng::WebStorage: keeps the data folder (save file, event log) in the browser's storage across page
// loads. The page mounts the folder from IndexedDB (IDBFS) and reads it in before the program starts (see
// web/pre.js); this module copies the folder back after every frame in which its files changed. A copy is
// one IndexedDB transaction, so a reload in the middle of it finds the old files or the new ones, never a
// mix; the save file itself is already replaced whole (written to a temporary name, then renamed) before
// the copy starts. Copies never overlap: a change during a copy is copied right after it.
#include "engine/core/Subsystem.h"
#include "engine/platform/web/FolderWatch.h"

namespace eng {

class Engine;

class WebStorage final : public Subsystem {
public:
    explicit WebStorage(Engine& engine);

    // Last in each frame: copies the data folder to the browser's storage when it changed.
    void AudioStep() override;

    // Copies made so far (asked of the page; each may cover several frames' changes).
    int copies() const { return m_Copies; }

private:
    FolderWatch m_Watch;
    int m_Copies = 0;
};

}  // namespace eng
