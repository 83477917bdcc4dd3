/*
 * Minimises an objective by drawing lambda Gaussian samples of step sigma around the mean, keeping
 * the best point evaluated, then moving the mean to the plain average of the better half and
 * shrinking sigma. The constructor sets lambda from the dimension and an identity covariance.
 * optimize reads lambda, sigma and mean from the object and leaves the updated mean and sigma
 * there, so a later call continues from them.
 */
#include "optimization/CMAESOptimizer.h"

#include "optimization/OptimizerSupport.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

using optimizer_support::better;

// Example: dimension 10 gives 3 ln 10 ≈ 6.91, which truncates to 6, so lambda is 10.
CMAESOptimizer::CMAESOptimizer(int dimension_, double sigma_)
    : dimension(dimension_ > 0 ? dimension_ : 0),
      // ln of a non-positive dimension is undefined: use the population of dimension 1.
      lambda(dimension_ > 0 ? static_cast<int>(3.0 * std::log(static_cast<double>(dimension_))) + 4 : 4),
      sigma(sigma_),
      mean(static_cast<size_t>(dimension), 0.0)
{
    covariance.assign(static_cast<size_t>(dimension), std::vector<double>(static_cast<size_t>(dimension), 0.0));
    for (int i = 0; i < dimension; ++i)
        covariance[i][i] = 1.0;
}

std::vector<double> CMAESOptimizer::optimize(const Objective& objective, int generations)
{
    std::mt19937 gen = optimizer_support::seededGenerator();
    // One distribution for the whole call: the spare value of each pair feeds the next draw.
    std::normal_distribution<double> normal(0.0, 1.0);

    const int n = dimension > 0 ? dimension : 0;
    // A mean shorter than the dimension is padded with zeros so every index below n can be read.
    if (mean.size() < static_cast<size_t>(n))
        mean.resize(static_cast<size_t>(n), 0.0);

    std::vector<double> best = mean;
    double bestValue = objective(mean);
    if (generations < 1)
        return best;

    for (int g = 0; g < generations; ++g) {
        const int count = lambda;
        std::vector<std::vector<double>> samples(static_cast<size_t>(count));
        std::vector<double> values(static_cast<size_t>(count), 0.0);

        // Each offspring is evaluated before the next is drawn.
        for (int i = 0; i < count; ++i) {
            std::vector<double>& s = samples[i];
            s.resize(static_cast<size_t>(n));
            for (int k = 0; k < n; ++k)
                s[k] = mean[k] + sigma * normal(gen);
            values[i] = objective(s);
            if (better(values[i], bestValue)) {
                best = s;
                bestValue = values[i];
            }
        }

        // Example: lambda 7 gives mu 3, so the best three samples each add a third of their
        // coordinates.
        const int mu = count / 2;
        std::fill(mean.begin(), mean.end(), 0.0);

        std::vector<int> order(static_cast<size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        // Sorted so order[0] holds the best value; NaN values sort last.
        std::sort(order.begin(), order.end(), [&](int a, int b) { return better(values[a], values[b]); });

        if (count > 1) {
            for (int r = 0; r < mu; ++r) {
                const std::vector<double>& s = samples[order[r]];
                for (int k = 0; k < n; ++k)
                    mean[k] += s[k] / static_cast<double>(mu);
            }
        }
        // After 100 generations sigma is about 0.366 of its starting value.
        sigma *= 0.99;
    }
    return best;
}
