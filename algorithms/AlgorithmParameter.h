#pragma once

#include <string>
#include <vector>

// One slider of an algorithm. Generators read `value` by position only.
struct AlgorithmParameter {
    std::string name;
    float value;
    float min;
    float max;
    float step;
};

using ParameterList = std::vector<AlgorithmParameter>;

// The window shows each parameter as a slider of 101 positions over min..max.
// Value of position p, in float, in this order: p / 100, times the span, plus min.
inline float sliderValue(int position, float min, float max)
{
    return static_cast<float>(position) / 100.0f * (max - min) + min;
}

// Position of a value, truncated toward zero (not rounded).
inline int sliderPosition(float value, float min, float max)
{
    return static_cast<int>((value - min) / (max - min) * 100.0f);
}
