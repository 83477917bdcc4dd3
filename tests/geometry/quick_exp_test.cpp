#include "geometry/QuickExp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

using namespace quickexp;

// Runs one of the quick exps over x[0 .. W).
template <int W>
using QuickExp = void (*)(const typename Lanes<W>::Floats&, typename Lanes<W>::Floats&, typename Lanes<W>::Ints&);

struct Tally {
    long sure = 0, unsure = 0, wrong = 0;
    float firstWrong = 0.0f;
};

template <int W>
void tally(QuickExp<W> quick, const float* xs, Tally& t)
{
    typename Lanes<W>::Floats x, e;
    typename Lanes<W>::Ints sure;
    std::memcpy(&x, xs, sizeof x);
    quick(x, e, sure);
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
template <int W>
void checkQuickExp(QuickExp<W> quick, const char* name)
{
    Tally inside;
    float xs[W];
    int filled = 0;
    // Every 997th float of [-1, 0] by bits, and both ends.
    for (std::uint32_t bits = 0x80000000u; bits <= 0xbf800000u; bits += 997) {
        std::memcpy(&xs[filled], &bits, sizeof bits);
        if (++filled == W) {
            tally<W>(quick, xs, inside);
            filled = 0;
        }
    }
    for (int l = 0; l < W; ++l)
        xs[l] = l % 2 == 0 ? -1.0f : 0.0f;
    tally<W>(quick, xs, inside);
    EXPECT_EQ(inside.wrong, 0) << name << ", first at " << inside.firstWrong;
    EXPECT_LT(inside.unsure, inside.sure / 100) << name;

    Tally outside;
    const float beyond[] = {std::nextafter(-1.0f, -2.0f), -1.5f, -88.0f, 1e-30f, 0.5f,
                            std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::infinity()};
    for (int first = 0; first < 8; first += W) {
        std::memcpy(xs, beyond + first, sizeof xs);
        tally<W>(quick, xs, outside);
    }
    EXPECT_EQ(outside.sure, 0) << name;
}

TEST(QuickExp, SureLanesAreTheLibrarysFloatOnEveryVectorCode)
{
    checkQuickExp<4>([](const Lanes<4>::Floats& x, Lanes<4>::Floats& e, Lanes<4>::Ints& s) { exp(x, e, s); },
                     "portable");
#if QUICKEXP_WIDE
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        checkQuickExp<8>([](const Lanes<8>::Floats& x, Lanes<8>::Floats& e, Lanes<8>::Ints& s) { exp(x, e, s); },
                         "AVX2");
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        checkQuickExp<8>(
            [](const Lanes<8>::Floats& x, Lanes<8>::Floats& e, Lanes<8>::Ints& s) { expIn512(x, e, s); },
            "AVX-512");
#endif
}

} // namespace
