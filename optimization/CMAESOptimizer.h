#pragma once

#include <functional>
#include <vector>

// A simple (mu, lambda) evolution strategy: isotropic Gaussian samples around
// `mean`, equal-weight recombination of the better half, and a fixed 0.99
// step-size decay per generation. Minimises.
class CMAESOptimizer {
public:
    using Objective = std::function<double(const std::vector<double>&)>;

    int dimension;
    // Offspring per generation; callers may overwrite it before optimize().
    int lambda;
    double sigma;
    // Kept between calls: a second optimize() continues from here.
    std::vector<double> mean;
    // n x n identity; optimize() does not read it.
    std::vector<std::vector<double>> covariance;

    // lambda = (int)(3 ln dimension) + 4. A dimension <= 0 is an empty
    // problem: dimension 0, lambda 4, no mean.
    CMAESOptimizer(int dimension, double sigma);

    // Evaluates the mean once, then `generations` generations of `lambda`
    // offspring; returns the best point evaluated. NaN values rank below
    // every number.
    std::vector<double> optimize(const Objective& objective, int generations);
};
