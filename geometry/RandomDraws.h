#pragma once

// Uniform draws over MT19937 written out by hand, so that a fixed seed gives
// the same numbers with every standard library: the float draw, the integer
// draw and the shuffle give exactly what libstdc++'s distributions and
// std::shuffle give over a 32-bit twister; other libraries draw differently.

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace draws {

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
