/*
 * Loads the driver libraries with RTLD_NODELETE, so a later dlclose leaves them mapped; the
 * handles are dropped because nothing needs them. A library that isn't installed just fails to
 * load.
 */
#include "engine/platform/GlDriverPin.h"

#if defined(__SANITIZE_ADDRESS__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>

#include <string>
#endif

namespace eng {

void GlDriverPin::KeepLoaded() {
#if defined(__SANITIZE_ADDRESS__) && !defined(__EMSCRIPTEN__)
    for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLESv2.so.2", "libglapi.so.0",
                            "libgallium_dri.so", "swrast_dri.so", "kms_swrast_dri.so"}) {
        (void)dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
    }
    static const char* const kDriDir = "/usr/lib/x86_64-linux-gnu/dri/";
    // A full path reaches this directory without relying on the loader's search, which the bare
    // names above depend on.
    for (const char* dri : {"swrast_dri.so", "kms_swrast_dri.so"}) {
        const std::string path = std::string(kDriDir) + dri;
        (void)dlopen(path.c_str(), RTLD_LAZY | RTLD_NODELETE);
    }
#endif
}

}  // namespace eng
