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
