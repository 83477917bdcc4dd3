#pragma once

// e^x of eight floats in [-1, 0] at once, on processors with AVX2 and fused
// multiply-add, each lane either exactly the float that std::exp(float)
// gives or marked unsure, for fields that must sum the library's exp bit for
// bit but take millions of them.
//
// Our value is a double within 8e-12 of e^x. The library rounds a double of
// its own that lies within 0.002 ulp of the float result; where every double
// within both errors of ours rounds to the same float, the library's does too.
// Elsewhere (under 1 % of the arguments) and for any argument outside
// [-1, 0] or NaN, the lane is unsure and the caller asks std::exp.

#include <bit>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#define QUICKEXP_WIDE 1

namespace quickexp {

struct Lanes8 {
    typedef float Floats __attribute__((vector_size(32)));
    typedef std::int32_t Ints __attribute__((vector_size(32)));
    typedef double Doubles __attribute__((vector_size(32))); // four of them
    typedef std::uint32_t Words __attribute__((vector_size(32)));
};

namespace detail {

// e^-1/2 / k!, rounded to double.
constexpr double c0 = 0x1.368b2fc6f960ap-1, c2 = 0x1.368b2fc6f960ap-2, c3 = 0x1.9e0eea5ea1d63p-4,
                 c4 = 0x1.9e0eea5ea1d63p-6, c5 = 0x1.4b3f21e54e44fp-8, c6 = 0x1.b9a9828713069p-11,
                 c7 = 0x1.f8c1b9bef12c1p-14, c8 = 0x1.f8c1b9bef12c1p-17, c9 = 0x1.c0ac33546498fp-20,
                 c10 = 0x1.66f02910507a6p-23;

// A double's low 29 bits place it between two floats of its binade: 2^28 is
// the midpoint. Our error (at most 144 k units of those bits, 8e-12 at 0.37)
// plus the library's (0.002 ulp, 1.07 M units) stays within 2^21 of ours.
constexpr std::uint32_t kMid = 1u << 28, kSlack = 1u << 21;
// Where a double's low word sits among the two words of its bits.
constexpr int kLow = std::endian::native == std::endian::little ? 0 : 1;

// r = a b + c in one rounding, which only tightens the error bound. (Results
// go out by reference: a 256-bit vector returned by value would pass
// differently with and without the wide target.)
__attribute__((target("avx2,fma"))) inline void mulAdd(const Lanes8::Doubles& a, const Lanes8::Doubles& b,
                                                       const Lanes8::Doubles& c, Lanes8::Doubles& r)
{
    r = _mm256_fmadd_pd(a, b, c);
}

// e^x in double for x in [-1, 0]: e^x = e^-1/2 e^t with t = x + 1/2, and
// e^t from its Taylor series to t^10 (remainder under 8e-12), in Estrin's order.
__attribute__((target("avx2,fma"))) inline void series(const Lanes8::Doubles& x, Lanes8::Doubles& v)
{
    using Doubles = Lanes8::Doubles;
    const Doubles t = x + 0.5;
    const Doubles t2 = t * t, t4 = t2 * t2, t8 = t4 * t4;
    const double c[11] = {c0, c0, c2, c3, c4, c5, c6, c7, c8, c9, c10};
    Doubles pair[5]; // c[2i] + c[2i + 1] t
    for (int i = 0; i < 5; ++i)
        mulAdd(t, Doubles{} + c[2 * i + 1], Doubles{} + c[2 * i], pair[i]);
    Doubles q0, q1, low, high;
    mulAdd(t2, pair[1], pair[0], q0);
    mulAdd(t2, pair[3], pair[2], q1);
    mulAdd(t4, q1, q0, low);
    mulAdd(t2, Doubles{} + c[10], pair[4], high);
    mulAdd(t8, high, low, v);
}

// Lanes whose low bits lie clear of the midpoint, and whose argument is in [-1, 0].
__attribute__((target("avx2"))) inline void certain(const Lanes8::Words& low, const Lanes8::Floats& x,
                                                    Lanes8::Ints& sure)
{
    using Words = Lanes8::Words;
    using Ints = Lanes8::Ints;
    const Words place = low & ((kMid << 1) - 1u);
    const Ints clear = (place - (kMid - kSlack)) > 2u * kSlack; // unsigned: both sides of the midpoint
    sure = clear & (x >= -1.0f) & (x <= 0.0f);
}

} // namespace detail

// e[i] = std::exp(x[i]) wherever sure[i] is set (-1); other lanes hold a
// near value. Check the processor before calling.
__attribute__((target("avx2,fma"))) inline void exp(const Lanes8::Floats& x, Lanes8::Floats& e, Lanes8::Ints& sure)
{
    using namespace detail;
    using L = Lanes8;
    L::Doubles v0, v1;
    series(_mm256_cvtps_pd(_mm256_castps256_ps128(x)), v0);
    series(_mm256_cvtps_pd(_mm256_extractf128_ps(x, 1)), v1);
    // The low words of the eight doubles, in lane order.
    const __m256 words = _mm256_shuffle_ps(_mm256_castpd_ps(v0), _mm256_castpd_ps(v1), kLow ? 0xdd : 0x88);
    const __m256i place = _mm256_permute4x64_epi64(_mm256_castps_si256(words), 0xd8);
    certain(__builtin_bit_cast(L::Words, place), x, sure);
    e = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(v0)), _mm256_cvtpd_ps(v1), 1);
}

} // namespace quickexp

#endif
