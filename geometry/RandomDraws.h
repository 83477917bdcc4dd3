#pragma once

// Uniform draws over MT19937 written out by hand, so that a fixed seed gives
// the same numbers with every standard library: the float draw, the integer
// draw and the shuffle give exactly what the standard distributions and
// std::shuffle give over a 32-bit twister.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <utility>
#include <vector>

namespace draws {

// The block kernels below run on vectors of four words, or of eight where
// the processor has AVX2 (chosen once, at run time); both give the same
// words and floats, whole-number and exact steps alike.
namespace lanes {

template <size_t L>
struct Vectors;
template <>
struct Vectors<4> {
    using Words = uint32_t __attribute__((vector_size(16)));
    using Ints = int32_t __attribute__((vector_size(16)));
    using Floats = float __attribute__((vector_size(16)));
};
template <>
struct Vectors<8> {
    using Words = uint32_t __attribute__((vector_size(32)));
    using Ints = int32_t __attribute__((vector_size(32)));
    using Floats = float __attribute__((vector_size(32)));
};

constexpr size_t kState = 624, kShift = 397;

inline uint32_t twist(uint32_t here, uint32_t after, uint32_t far)
{
    const uint32_t y = (here & 0x80000000u) | (after & 0x7fffffffu);
    return far ^ (y >> 1) ^ ((0u - (y & 1u)) & 0x9908b0dfu);
}

// Words k .. k + L - 1 twisted, from their old values, their neighbours'
// and those at `far` on (pointers only: vectors of eight are not passed
// where the caller may lack AVX).
template <size_t L>
[[gnu::always_inline]] inline void twistRun(uint32_t* x, size_t k, const uint32_t* far)
{
    using W = typename Vectors<L>::Words;
    W here, after, f;
    std::memcpy(&here, x + k, sizeof here);
    std::memcpy(&after, x + k + 1, sizeof after);
    std::memcpy(&f, far, sizeof f);
    const W y = (here & 0x80000000u) | (after & 0x7fffffffu);
    const W v = f ^ (y >> 1) ^ ((0u - (y & 1u)) & 0x9908b0dfu);
    std::memcpy(x + k, &v, sizeof v);
}

// Each word takes its neighbour's old value and one 397 on (or, past the
// end, the new value 227 back), so runs of L go together in order; then
// every word is tempered into out.
template <size_t L>
[[gnu::always_inline]] inline void twistAndTemper(uint32_t* x, uint32_t* out)
{
    using W = typename Vectors<L>::Words;
    constexpr size_t kFirst = kState - kShift; // 227 words take an old far value
    constexpr size_t kRuns = kFirst / L * L, kLastRuns = kFirst + (kState - 1 - kFirst) / L * L;
    for (size_t k = 0; k < kRuns; k += L)
        twistRun<L>(x, k, x + k + kShift);
    for (size_t k = kRuns; k < kFirst; ++k)
        x[k] = twist(x[k], x[k + 1], x[k + kShift]);
    for (size_t k = kFirst; k < kLastRuns; k += L)
        twistRun<L>(x, k, x + k - kFirst);
    for (size_t k = kLastRuns; k < kState - 1; ++k)
        x[k] = twist(x[k], x[k + 1], x[k - kFirst]);
    x[kState - 1] = twist(x[kState - 1], x[0], x[kShift - 1]);
    static_assert(kState % L == 0);
    for (size_t k = 0; k < kState; k += L) {
        W y;
        std::memcpy(&y, x + k, sizeof y);
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        y ^= y >> 18;
        std::memcpy(out + k, &y, sizeof y);
    }
}

// What uniformFloat gives in [a, b) for each of n words (a multiple of L).
// A word's high and low 16 bits convert exactly; their sum rounds once, as
// the whole word would. Scaling by 2^-32 is exact, and the largest float
// below 1 is the least of it and every smaller value. Then the float steps
// of uniformFloat.
template <size_t L>
[[gnu::always_inline]] inline void toFloats(const uint32_t* words, size_t n, float a, float b, float* out)
{
    using W = typename Vectors<L>::Words;
    using I = typename Vectors<L>::Ints;
    using F = typename Vectors<L>::Floats;
    const float span = b - a;
    for (size_t k = 0; k < n; k += L) {
        W v;
        std::memcpy(&v, words + k, sizeof v);
        const F high = __builtin_convertvector(__builtin_bit_cast(I, v >> 16), F) * 65536.0f;
        const F low = __builtin_convertvector(__builtin_bit_cast(I, v & 0xffffu), F);
        F u = (high + low) * 2.3283064365386963e-10f;
        u = u < 0.99999994f ? u : F{} + 0.99999994f;
        const F r = span * u + a;
        std::memcpy(out + k, &r, sizeof r);
    }
}

[[gnu::target("avx2")]] inline void twistAndTemperWide(uint32_t* x, uint32_t* out)
{
    twistAndTemper<8>(x, out);
}
[[gnu::target("avx2")]] inline void toFloatsWide(const uint32_t* words, size_t n, float a, float b, float* out)
{
    toFloats<8>(words, n, a, b, out);
}

inline bool wideByDefault()
{
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
}

} // namespace lanes

// MT19937 word for word as std::mt19937 gives it from the same seed, the
// state twisted and tempered a whole state at a time: dart throwing draws
// millions of words. `wide` picks the eight-word kernels (AVX2 only).
class Twister {
public:
    using result_type = uint32_t;
    static constexpr size_t kState = lanes::kState;

    explicit Twister(uint32_t seed, bool wide = lanes::wideByDefault()) : wide_(wide)
    {
        state_[0] = seed;
        for (uint32_t i = 1; i < kState; ++i)
            state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + i;
    }
    static constexpr uint32_t min() { return 0; }
    static constexpr uint32_t max() { return 0xffffffffu; }
    uint32_t operator()()
    {
        if (next_ == kState)
            refill();
        return words_[next_++];
    }
    // The next kState words at once, what as many calls would give; only
    // where a block has just been used up, as at the start.
    const uint32_t* block()
    {
        refill();
        next_ = kState;
        return words_;
    }
    bool wide() const { return wide_; }

private:
    void refill()
    {
        if (wide_)
            lanes::twistAndTemperWide(state_, words_);
        else
            lanes::twistAndTemper<4>(state_, words_);
        next_ = 0;
    }

    uint32_t state_[kState];
    uint32_t words_[kState];
    size_t next_ = kState;
    bool wide_;
};

// One output as a float in [0, 1): rounded to float, scaled by 2^-32, kept below 1.
template <class Engine>
float unitFloat(Engine& g)
{
    const float u = static_cast<float>(g()) * 2.3283064365386963e-10f;
    return u >= 1.0f ? 0.99999994f : u;
}

// Uniform float in [a, b).
template <class Engine>
float uniformFloat(Engine& g, float a, float b)
{
    return (b - a) * unitFloat(g) + a;
}

// uniformFloat(g, a, b) over a Twister, call after call, converted a whole
// block of words at a time.
class UniformFloats {
public:
    UniformFloats(uint32_t seed, float a, float b, bool wide = lanes::wideByDefault()) : g_(seed, wide), a_(a), b_(b)
    {
    }
    float operator()()
    {
        if (next_ == Twister::kState)
            refill();
        return values_[next_++];
    }
    // The floats that the next calls would give, as many as are left of the
    // current block (a new block when none are), to read in place; skip(k)
    // then counts k of them as drawn.
    std::span<const float> pending()
    {
        if (next_ == Twister::kState)
            refill();
        return {values_ + next_, Twister::kState - next_};
    }
    void skip(size_t k) { next_ += k; }
    // What uniformFloat gives in [a, b) for each of n words (a multiple of 8).
    static void fromWords(const uint32_t* words, size_t n, float a, float b, float* out,
                          bool wide = lanes::wideByDefault())
    {
        if (wide)
            lanes::toFloatsWide(words, n, a, b, out);
        else
            lanes::toFloats<4>(words, n, a, b, out);
    }

private:
    void refill()
    {
        fromWords(g_.block(), Twister::kState, a_, b_, values_, g_.wide());
        next_ = 0;
    }

    Twister g_;
    float a_, b_;
    float values_[Twister::kState];
    size_t next_ = Twister::kState;
};

// Uniform integer in [0, m), 1 <= m <= 2^32: multiply and shift with rejection.
inline uint64_t drawBelow(std::mt19937& g, uint64_t m)
{
    uint64_t product = static_cast<uint64_t>(g()) * m;
    uint32_t low = static_cast<uint32_t>(product);
    if (low < m) {
        const auto threshold = static_cast<uint32_t>((4294967296ull - m) % m);
        while (low < threshold) {
            product = static_cast<uint64_t>(g()) * m;
            low = static_cast<uint32_t>(product);
        }
    }
    return product >> 32;
}

// Fisher-Yates as the standard library's shuffle does it over a 32-bit
// generator: for small ranges two positions come from one draw.
template <class T>
void shuffle(std::vector<T>& items, std::mt19937& g)
{
    const uint64_t n = items.size();
    if (n < 2)
        return;
    if (4294967295ull / n >= n) {
        uint64_t i = 1;
        if (n % 2 == 0) {
            std::swap(items[i], items[drawBelow(g, 2)]);
            ++i;
        }
        while (i != n) {
            const uint64_t range = i + 1;
            const uint64_t r = drawBelow(g, range * (range + 1));
            std::swap(items[i], items[r / (range + 1)]);
            ++i;
            std::swap(items[i], items[r % (range + 1)]);
            ++i;
        }
        return;
    }
    for (uint64_t i = 1; i < n; ++i)
        std::swap(items[i], items[drawBelow(g, i + 1)]);
}

} // namespace draws
