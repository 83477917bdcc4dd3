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

// MT19937 word for word as std::mt19937 gives it from the same seed, the
// state twisted and tempered a whole state at a time, four words to a
// vector: dart throwing draws millions of words.
class Twister {
public:
    using result_type = uint32_t;
    static constexpr size_t kState = 624;

    explicit Twister(uint32_t seed)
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

private:
    using Words = uint32_t __attribute__((vector_size(16)));
    static constexpr size_t kShift = 397;

    template <class W>
    static W twist(const W& here, const W& after, const W& far)
    {
        const W y = (here & 0x80000000u) | (after & 0x7fffffffu);
        return far ^ (y >> 1) ^ ((0u - (y & 1u)) & 0x9908b0dfu);
    }
    static Words load(const uint32_t* at)
    {
        Words v;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    // Each word takes its neighbour's old value and one 397 on (or, past
    // the end, the new value 227 back), so runs of four go together in order.
    void refill()
    {
        uint32_t* x = state_;
        constexpr size_t kFirst = kState - kShift; // 227 words take an old far value
        constexpr size_t kWhole = kFirst / 4 * 4;
        for (size_t k = 0; k < kWhole; k += 4) {
            const Words v = twist(load(x + k), load(x + k + 1), load(x + k + kShift));
            std::memcpy(x + k, &v, sizeof v);
        }
        for (size_t k = kWhole; k < kFirst; ++k)
            x[k] = twist(x[k], x[k + 1], x[k + kShift]);
        static_assert((kState - 1 - kFirst) % 4 == 0);
        for (size_t k = kFirst; k < kState - 1; k += 4) {
            const Words v = twist(load(x + k), load(x + k + 1), load(x + k - kFirst));
            std::memcpy(x + k, &v, sizeof v);
        }
        x[kState - 1] = twist(x[kState - 1], x[0], x[kShift - 1]);
        for (size_t k = 0; k < kState; k += 4) {
            Words y = load(x + k);
            y ^= y >> 11;
            y ^= (y << 7) & 0x9d2c5680u;
            y ^= (y << 15) & 0xefc60000u;
            y ^= y >> 18;
            std::memcpy(words_ + k, &y, sizeof y);
        }
        next_ = 0;
    }

    uint32_t state_[kState];
    uint32_t words_[kState];
    size_t next_ = kState;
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
    UniformFloats(uint32_t seed, float a, float b) : g_(seed), a_(a), b_(b) {}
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
    // What uniformFloat gives in [a, b) for each of n words (a multiple of
    // 4), into out. Words below 2^31 convert as signed; larger ones halved, the lost bit
    // kept as a sticky low bit so that the halved word rounds as the whole
    // one would, then doubled. Then the float steps of uniformFloat.
    static void fromWords(const uint32_t* words, size_t n, float a, float b, float* out)
    {
        const float span = b - a;
        for (size_t k = 0; k < n; k += 4) {
            Words v;
            std::memcpy(&v, words + k, sizeof v);
            const Floats small = __builtin_convertvector(__builtin_bit_cast(Ints, v), Floats);
            const Floats large =
                __builtin_convertvector(__builtin_bit_cast(Ints, (v >> 1) | (v & 1u)), Floats) * 2.0f;
            Floats u = (__builtin_bit_cast(Ints, v) < 0 ? large : small) * 2.3283064365386963e-10f;
            u = u >= 1.0f ? Floats{} + 0.99999994f : u;
            const Floats r = span * u + a;
            std::memcpy(out + k, &r, sizeof r);
        }
    }

private:
    using Words = uint32_t __attribute__((vector_size(16)));
    using Ints = int32_t __attribute__((vector_size(16)));
    using Floats = float __attribute__((vector_size(16)));

    void refill()
    {
        fromWords(g_.block(), Twister::kState, a_, b_, values_);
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
