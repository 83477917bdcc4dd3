/*
 * Tests quickexp::exp on eight float lanes at a time against std::exp. Over [-1, 0] every lane the
 * call marks as sure must match the library's float bit for bit, and fewer than one lane in a
 * hundred may be unsure; for inputs outside that range, and for NaN, no lane may be sure. Tally
 * collects the counts over all batches. The test builds only when QUICKEXP_WIDE is set and skips
 * itself on CPUs without AVX2 and FMA.
 */
#include "geometry/QuickExp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

#if QUICKEXP_WIDE

using quickexp::Lanes8;
constexpr int W = 8;

struct Tally {
    long sure = 0, unsure = 0, wrong = 0;
    float firstWrong = 0.0f;
};

// Unsure lanes are counted and skipped. Sure lanes are compared by bit pattern, so even -0 against
// +0 counts as wrong. Only the first wrong input is recorded, because the post-increment is zero
// just once.
void tally(const float* xs, Tally& t)
{
    Lanes8::Floats x, e;
    Lanes8::Ints sure;
    std::memcpy(&x, xs, sizeof x);
    quickexp::exp(x, e, sure);
    for (int l = 0; l < W; ++l) {
        if (!sure[l]) {
            ++t.unsure;
            continue;
        }
        ++t.sure;
        const float want = std::exp(xs[l]);
        if (std::memcmp(&want, &e[l], sizeof want) != 0 && t.wrong++ == 0)
            t.firstWrong = xs[l];
    }
}

// Over [-1, 0], every sure lane is the library's float and few are unsure;
// outside it, and for NaN, none is sure.
TEST(QuickExp, SureLanesAreTheLibrarysFloat)
{
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma"))
        GTEST_SKIP() << "the quick exp needs AVX2 and FMA";
    Tally inside;
    float xs[W];
    int filled = 0;
    // Every 997th float of [-1, 0] by bits, and both ends.
    for (std::uint32_t bits = 0x80000000u; bits <= 0xbf800000u; bits += 997) {
        std::memcpy(&xs[filled], &bits, sizeof bits);
        // Only full batches are tallied; a short batch left at the end of the loop is dropped.
        if (++filled == W) {
            tally(xs, inside);
            filled = 0;
        }
    }
    // Alternating -1 and 0 tests both ends of the range exactly.
    for (int l = 0; l < W; ++l)
        xs[l] = l % 2 == 0 ? -1.0f : 0.0f;
    tally(xs, inside);
    EXPECT_EQ(inside.wrong, 0) << "first at " << inside.firstWrong;
    // sure / 100 is integer division, so 250 sure lanes allow at most one unsure lane.
    EXPECT_LT(inside.unsure, inside.sure / 100);

    Tally outside;
    const float beyond[W] = {std::nextafter(-1.0f, -2.0f), -1.5f, -88.0f, 1e-30f, 0.5f,
                             std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::infinity()};
    tally(beyond, outside);
    EXPECT_EQ(outside.sure, 0);
}

#endif

} // namespace
