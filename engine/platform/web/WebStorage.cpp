// The browser's storage of the data folder; only the web build has one.
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebStorage.h"

#include "engine/app/Engine.h"

#include <emscripten.h>

namespace eng {

MR_REGISTER_SUBSYSTEM(WebStorage, 990)

namespace {
// Asks the page to copy its storage folders to IndexedDB (Module.mrPersist in web/pre.js).
// clang-format off
EM_JS(void, mr_persist, (), {
    if (Module['mrPersist']) Module['mrPersist']();
});
// clang-format on
}  // namespace

WebStorage::WebStorage(Engine& engine) : m_Watch(engine.persistentDataPath) {
    m_Watch.Changed();  // what the page read in at start is already stored
}

void WebStorage::AudioStep() {
    if (!m_Watch.Changed()) return;
    ++m_Copies;
    mr_persist();
}

}  // namespace eng
#endif  // __EMSCRIPTEN__
