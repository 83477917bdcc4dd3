#pragma once

#include "geometry/Angles.h"

// Angle and fraction steps of i over a count n. A count of 0 would make the
// step 0/0 and put NaN into every position built from it; there the step is
// taken as 0, so the vertices collapse onto the first step but stay finite
// and the counts stay what the loops give.
namespace steps {

// 2π·i/n, rounded once from double.
inline float fullTurn(int i, int n)
{
    return n == 0 ? 0.0f : static_cast<float>(angles::kTwoPi * static_cast<double>(i) / static_cast<double>(n));
}

// π·i/n, rounded once from double.
inline float halfTurn(int i, int n)
{
    return n == 0 ? 0.0f : static_cast<float>(angles::kPi * static_cast<double>(i) / static_cast<double>(n));
}

// i / n in single precision.
inline float fraction(int i, int n)
{
    return n == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(n);
}

// a / b in single precision, 0 where b is 0.
inline float ratio(float a, float b)
{
    return b == 0.0f ? 0.0f : a / b;
}

} // namespace steps
