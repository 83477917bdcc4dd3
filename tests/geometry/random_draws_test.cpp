#include "geometry/RandomDraws.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A generator that gives one chosen word.
struct OneWord {
    using result_type = uint32_t;
    static constexpr uint32_t min() { return 0; }
    static constexpr uint32_t max() { return 0xffffffffu; }
    uint32_t word;
    uint32_t operator()() const { return word; }
};

// The words a run of draws hardly ever meets: where the conversion to float
// rounds, crosses 2^31, or reaches 1 (kept below it). There the float draw
// gives what the standard distribution gives from the same word.
TEST(RandomDraws, UniformFloatIsTheStandardDistributionOnRoundingEdges)
{
    struct Interval {
        float a, b;
    };
    const Interval intervals[] = {{-5.0f, 5.0f}, {0.0f, 1.0f}, {-1e-3f, 3.0f}, {0.0f, 1e30f}};

    std::vector<uint32_t> words = {0u,          1u,          0xffffffu,   0x1000001u,  0x2000003u,
                                   0x7fffffbfu, 0x7fffffffu, 0x80000000u, 0x80000001u, 0x80000080u,
                                   0x80000081u, 0x80000180u, 0xffffff7fu, 0xffffff80u, 0xffffffffu};
    for (uint32_t w = 0x7fffff00u; w < 0x80000100u; ++w)
        words.push_back(w);
    for (uint32_t w = 0xffffff00u; w != 0u; ++w)
        words.push_back(w);

    for (const Interval& in : intervals) {
        int wrong = 0;
        for (const uint32_t w : words) {
            OneWord g{w};
            std::uniform_real_distribution<float> standard(in.a, in.b);
            const float ours = draws::uniformFloat(g, in.a, in.b);
            wrong += sameBits(ours, standard(g)) ? 0 : 1;
            EXPECT_LT(ours, in.b) << w;
        }
        EXPECT_EQ(wrong, 0) << in.a << " to " << in.b;
    }
}

} // namespace
