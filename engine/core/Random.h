#pragma once
// The engine's seedable random source (one per engine; a run is reproducible from its seed).
#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    // Integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    // Float in [min, max].
    static float Range(float min, float max);
    // Float in [0, 1].
    static float value();
    static void InitState(uint64_t seed);

    // The generator behind the facade.
    struct Source {
        std::mt19937_64 engine{12345};
    };
};

}  // namespace eng
