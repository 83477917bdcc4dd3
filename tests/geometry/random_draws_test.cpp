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

// The four-word kernels, and the eight-word ones where this processor runs them.
std::vector<bool> kernels()
{
    std::vector<bool> wide{false};
    if (__builtin_cpu_supports("avx2"))
        wide.push_back(true);
    return wide;
}

// Over several refills, word by word, for seeds at both ends of the range.
TEST(RandomDraws, BlockTwisterGivesTheStandardTwistersWords)
{
    for (const bool wide : kernels())
        for (uint32_t seed : {0u, 1u, 5489u, 0x7fffffffu, 0xffffffffu}) {
            const char* kernel = wide ? ", eight-word kernels" : "";
            std::mt19937 standard(seed);
            draws::Twister ours(seed, wide);
            int wrong = 0;
            for (size_t i = 0; i < 3 * draws::Twister::kState + 5; ++i)
                wrong += standard() != ours() ? 1 : 0;
            EXPECT_EQ(wrong, 0) << seed << kernel;

            // Whole blocks give the same words as calls.
            std::mt19937 again(seed);
            draws::Twister blocks(seed, wide);
            for (int b = 0; b < 2; ++b) {
                const uint32_t* w = blocks.block();
                for (size_t i = 0; i < draws::Twister::kState; ++i)
                    wrong += w[i] != again() ? 1 : 0;
            }
            EXPECT_EQ(wrong, 0) << seed << ", blocks" << kernel;
        }
}

// One word, for uniformFloat.
struct OneWord {
    uint32_t word;
    uint32_t operator()() const { return word; }
};

TEST(RandomDraws, BlockFloatsAreUniformFloatOfTheSameWords)
{
    struct Interval {
        float a, b;
    };
    const Interval intervals[] = {{-5.0f, 5.0f}, {0.0f, 1.0f}, {-1e-3f, 3.0f}, {2.0f, -2.0f}, {0.0f, 1e30f}};

    // Words where the conversion rounds, crosses 2^31 or reaches 1 (kept below it).
    std::vector<uint32_t> words = {0u,          1u,          0xffffffu,   0x1000001u,  0x2000003u,
                                   0x7fffffbfu, 0x7fffffffu, 0x80000000u, 0x80000001u, 0x80000080u,
                                   0x80000081u, 0x80000180u, 0xffffff7fu, 0xffffff80u, 0xffffffffu};
    for (uint32_t w = 0x7fffff00u; w < 0x80000100u; ++w)
        words.push_back(w);
    for (uint32_t w = 0xffffff00u; w != 0u; ++w)
        words.push_back(w);
    words.resize((words.size() + 7) / 8 * 8);

    for (const bool wide : kernels())
        for (const Interval& in : intervals) {
            const char* kernel = wide ? ", eight-word kernels" : "";
            std::vector<float> out(words.size());
            draws::UniformFloats::fromWords(words.data(), words.size(), in.a, in.b, out.data(), wide);
            int wrong = 0;
            for (size_t i = 0; i < words.size(); ++i) {
                OneWord g{words[i]};
                wrong += sameBits(out[i], draws::uniformFloat(g, in.a, in.b)) ? 0 : 1;
            }
            EXPECT_EQ(wrong, 0) << in.a << " to " << in.b << kernel;

            for (uint32_t seed : {11u, 0xffffffffu}) {
                std::mt19937 standard(seed);
                draws::UniformFloats ours(seed, in.a, in.b, wide);
                wrong = 0;
                for (size_t i = 0; i < 3 * draws::Twister::kState + 5; ++i)
                    wrong += sameBits(ours(), draws::uniformFloat(standard, in.a, in.b)) ? 0 : 1;
                EXPECT_EQ(wrong, 0) << in.a << " to " << in.b << ", seed " << seed << kernel;
            }
        }
}

} // namespace
