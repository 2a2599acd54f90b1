#pragma once
// GlDriverPin: under AddressSanitizer, keeps the system's EGL and GL drivers loaded for the life of the
// process. SDL unloads them when a GL context closes, and what the drivers keep for the whole process is
// then left with nothing pointing at it and reported as leaks of an unknown module. Kept loaded, they leak
// nothing. Elsewhere it does nothing.
namespace eng {

class GlDriverPin {
public:
    // Pins the drivers (call once, early in main).
    static void KeepLoaded();
};

}  // namespace eng
