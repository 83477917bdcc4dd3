#pragma once

// Angles are formed in double precision and rounded once to float, so that
// the single-precision sine and cosine see the same argument everywhere. The
// steps 2π·i/n and π·i/n are in Steps.h, guarded against a count of 0.
namespace angles {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;

// degrees·π/180
inline float radians(float degrees)
{
    return static_cast<float>(static_cast<double>(degrees) * kPi / 180.0);
}

} // namespace angles
