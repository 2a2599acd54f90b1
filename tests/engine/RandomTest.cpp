// The random source maps its raw draws itself, so a seed gives the same play on every platform: the raw
// generator is the standard's fully specified 64-bit Mersenne twister, and the mappings are ours.
#include "engine/core/Random.h"

#include "tests/EngineFixture.h"

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Hands out the given draws in order.
struct Script {
    std::vector<uint64_t> draws;
    size_t next = 0;
    uint64_t operator()() { return draws.at(next++); }
};

TEST(RandomMapping, IntegersRejectTheBiasedLowDrawsAndFloatsUseTheTopBits) {
    struct Case {
        uint64_t n;
        std::vector<uint64_t> draws;
        uint64_t expected;
        size_t used;
    };
    const Case cases[] = {
        {3, {0, 5}, 2, 2},                 // 2^64 mod 3 = 1: the draw 0 would favour 0 and is drawn again
        {3, {1}, 1, 1},                    // the first draw kept
        {8, {0}, 0, 1},                    // a power of two rejects nothing
        {10, {UINT64_MAX}, 5, 1},          // 2^64 - 1 = 18446744073709551615
        {1, {12345}, 0, 1},                // a range of one value
        {1000, {0, 615, 616}, 616, 3},     // 2^64 mod 1000 = 616
    };
    for (const Case& c : cases) {
        Script s{c.draws};
        EXPECT_EQ(eng::Random::MapBelow(c.n, s), c.expected) << "n " << c.n;
        EXPECT_EQ(s.next, c.used) << "n " << c.n;
    }
    EXPECT_EQ(eng::Random::MapUnit(0), 0.0f);
    EXPECT_EQ(eng::Random::MapUnit(UINT64_MAX), 1.0f);
    EXPECT_EQ(eng::Random::MapUnit((1ull << 40) - 1), 0.0f) << "only the top 24 bits count";
    EXPECT_FLOAT_EQ(eng::Random::MapUnit(1ull << 63), 8388608.0f / 16777215.0f);
}

class RandomSourceTest : public test::EngineTest {};

TEST_F(RandomSourceTest, ASeedGivesTheStandardGeneratorsSequenceThroughOurMappings) {
    // The 10000th output of the default-seeded generator is fixed by the C++ standard.
    std::mt19937_64 reference;
    reference.discard(9999);
    ASSERT_EQ(reference(), 9981545732273789042ull);

    eng::Random::InitState(42);
    std::mt19937_64 raw(42);
    for (int i = 0; i < 200; ++i) {
        const int lo = -7 + i % 5, hi = lo + 1 + i % 13;
        const int expected = lo + static_cast<int>(eng::Random::MapBelow(static_cast<uint64_t>(hi - lo),
                                                                         [&raw] { return raw(); }));
        const int got = eng::Random::Range(lo, hi);
        ASSERT_EQ(got, expected) << "draw " << i;
        ASSERT_GE(got, lo);
        ASSERT_LT(got, hi);
        const float f = eng::Random::Range(2.0f, 3.0f);
        ASSERT_FLOAT_EQ(f, 2.0f + eng::Random::MapUnit(raw()));
    }
    EXPECT_EQ(eng::Random::Range(INT_MIN, INT_MAX), INT_MIN + static_cast<int>(eng::Random::MapBelow(
                                                                  UINT32_MAX, [&raw] { return raw(); })));
    EXPECT_EQ(eng::Random::Range(5, 5), 5) << "an empty range gives its lower end without a draw";
    EXPECT_EQ(eng::Random::Range(1, 2), 1);
    raw();  // a range of one value still takes its draw
    EXPECT_EQ(eng::Random::Range(1.0f, 2.0f), 1.0f + eng::Random::MapUnit(raw()))
        << "the empty range drew nothing";
}

}  // namespace
