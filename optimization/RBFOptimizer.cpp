/*
 * Minimises by pure random sampling inside the bounds box. optimize evaluates up to ten points
 * drawn from its own generator, then fills the remaining evaluations through selectNextPoint,
 * which seeds a new twister on each call. The index of the best value is tracked with better, so a
 * NaN value loses to any number. rbfKernel is a standalone Gaussian similarity that optimize does
 * not call.
 */
#include "optimization/RBFOptimizer.h"

#include "optimization/OptimizerSupport.h"

#include <algorithm>
#include <cmath>
#include <random>

using optimizer_support::better;

namespace {

constexpr double defaultLower = -5.0;
constexpr double defaultUpper = 5.0;

// Each coordinate is uniform in its own bounds, or in [-5, 5) when the bound vectors are too
// short.
std::vector<double> drawPoint(std::mt19937& gen, int dimension, const std::vector<double>& lower,
                              const std::vector<double>& upper)
{
    std::vector<double> point(static_cast<size_t>(dimension));
    for (int i = 0; i < dimension; ++i) {
        const double lo = optimizer_support::boundAt(lower, static_cast<size_t>(i), defaultLower);
        const double hi = optimizer_support::boundAt(upper, static_cast<size_t>(i), defaultUpper);
        point[i] = optimizer_support::uniformIn(gen, lo, hi);
    }
    return point;
}

} // namespace

// A negative dimension is clamped before it sizes the bound vectors.
RBFOptimizer::RBFOptimizer(int dimension_)
    : dimension(dimension_ > 0 ? dimension_ : 0),
      lowerBounds(static_cast<size_t>(dimension), defaultLower),
      upperBounds(static_cast<size_t>(dimension), defaultUpper)
{
}

void RBFOptimizer::setBounds(const std::vector<double>& lower, const std::vector<double>& upper)
{
    lowerBounds = lower;
    upperBounds = upper;
}

double RBFOptimizer::rbfKernel(const std::vector<double>& a, const std::vector<double>& b) const
{
    const size_t shared = std::min(a.size(), b.size());
    if (shared == 0)
        return 1.0;
    double sum = 0.0;
    for (size_t i = 0; i < shared; ++i) {
        const double d = a[i] - b[i];
        sum += d * d;
    }
    // Example: dimension 2, a = (0, 0), b = (1, 1). The squared distance is 2, so the result is
    // exp(-2 / 4), about 0.607.
    const double width = dimension > 0 ? static_cast<double>(dimension) : static_cast<double>(a.size());
    return std::exp(-sum / (2.0 * width));
}

std::vector<double> RBFOptimizer::selectNextPoint(const std::vector<std::vector<double>>& /*samples*/) const
{
    // Reseeded on every call, so successive points don't share one random stream.
    std::mt19937 gen = optimizer_support::seededGenerator();
    return drawPoint(gen, dimension, lowerBounds, upperBounds);
}

std::vector<double> RBFOptimizer::optimize(const Objective& objective, int maxEvaluations)
{
    std::mt19937 gen = optimizer_support::seededGenerator();
    if (maxEvaluations < 1)
        return {};

    // Example: maxEvaluations = 4 gives four initial draws and no calls to selectNextPoint.
    const int initial = std::min(maxEvaluations, 10);
    std::vector<std::vector<double>> samples;
    std::vector<double> values;

    for (int c = 0; c < initial; ++c) {
        samples.push_back(drawPoint(gen, dimension, lowerBounds, upperBounds));
        values.push_back(objective(samples.back()));
    }
    size_t best = 0;
    // A strict better keeps the earliest of equal values.
    for (size_t i = 1; i < values.size(); ++i)
        if (better(values[i], values[best]))
            best = i;

    // Counting starts at the number already evaluated, so the total stays at maxEvaluations.
    for (int c = static_cast<int>(samples.size()); c < maxEvaluations; ++c) {
        std::vector<double> point = selectNextPoint(samples);
        const double value = objective(point);
        samples.push_back(std::move(point));
        values.push_back(value);
        // The newest sample's index is size() - 1, because it was pushed just above.
        if (better(value, values[best]))
            best = samples.size() - 1;
    }
    return samples[best];
}
