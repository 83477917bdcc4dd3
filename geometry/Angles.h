#pragma once

// Angle steps are formed in double precision and rounded once to float, so
// that the single-precision sine and cosine see the same argument everywhere.
namespace angles {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;

// 2π·i/n
inline float fullTurn(int i, int n)
{
    return static_cast<float>(kTwoPi * static_cast<double>(i) / static_cast<double>(n));
}

// π·i/n
inline float halfTurn(int i, int n)
{
    return static_cast<float>(kPi * static_cast<double>(i) / static_cast<double>(n));
}

// degrees·π/180
inline float radians(float degrees)
{
    return static_cast<float>(static_cast<double>(degrees) * kPi / 180.0);
}

} // namespace angles
