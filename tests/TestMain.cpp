// Test entry point: quiet console logging unless a test asks otherwise.
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <string>

namespace {
// The window tests open and close GL contexts through SDL, which unloads the system's EGL and GL
// drivers again. What those drivers keep for the life of the process is then left with nothing pointing
// at it and reported as leaks of an unknown module. Kept loaded, they leak nothing.
void KeepGlDriversLoaded() {
    for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLESv2.so.2", "libglapi.so.0",
                            "libgallium_dri.so", "swrast_dri.so", "kms_swrast_dri.so"}) {
        (void)dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
    }
    static const char* const kDriDir = "/usr/lib/x86_64-linux-gnu/dri/";
    for (const char* dri : {"swrast_dri.so", "kms_swrast_dri.so"}) {
        const std::string path = std::string(kDriDir) + dri;
        (void)dlopen(path.c_str(), RTLD_LAZY | RTLD_NODELETE);
    }
}
}  // namespace
#endif

int main(int argc, char** argv) {
#if defined(__SANITIZE_ADDRESS__)
    KeepGlDriversLoaded();
#endif
    testing::InitGoogleTest(&argc, argv);
    eng::Log::SetConsoleLevel(eng::LogLevel::Warning);
    return RUN_ALL_TESTS();
}
