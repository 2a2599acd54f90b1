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

    // The mappings from raw 64-bit draws, our own so a seed plays the same with every standard library
    // (the standard's distributions are free to differ between implementations).
    // Integer in [0, n) without modulo bias: draws below 2^64 mod n are rejected and drawn again.
    template <class Draw>
    static uint64_t MapBelow(uint64_t n, Draw&& draw) {
        const uint64_t reject = (0 - n) % n;  // 2^64 mod n
        uint64_t x = draw();
        while (x < reject) x = draw();
        return x % n;
    }
    // Float in [0, 1] from the top 24 bits of one draw (every value a float holds exactly).
    static float MapUnit(uint64_t x) { return static_cast<float>(x >> 40) / 16777215.0f; }

    // The generator behind the facade.
    struct Source {
        std::mt19937_64 engine{12345};
    };
};

}  // namespace eng
