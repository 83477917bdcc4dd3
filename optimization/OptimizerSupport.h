#pragma once

// Small pieces shared by the optimisers.

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace optimizer_support {

// Strict "a is better than b" for minimised values, with NaN worse than every
// number: keeps sorts well-defined and lets a real value replace a NaN best.
inline bool better(double a, double b)
{
    if (std::isnan(a))
        return false;
    return std::isnan(b) || a < b;
}

// Each optimize call seeds its own twister from one random-device value.
inline std::mt19937 seededGenerator()
{
    std::random_device device;
    return std::mt19937(device());
}

// lo + (hi - lo) * u, u canonical in [0, 1): the same value the standard
// uniform real distribution gives, without its lo <= hi precondition.
inline double uniformIn(std::mt19937& gen, double lo, double hi)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    return lo + (hi - lo) * unit(gen);
}

// Bound of variable i, or the fallback when the vector is too short.
inline double boundAt(const std::vector<double>& bounds, std::size_t i, double fallback)
{
    return i < bounds.size() ? bounds[i] : fallback;
}

} // namespace optimizer_support
