#pragma once

#include <functional>
#include <vector>

// Uniform random search inside a box; the radial-basis kernel is offered for
// callers but no surrogate model is built. Minimises.
class RBFOptimizer {
public:
    using Objective = std::function<double(const std::vector<double>&)>;

    // Number of variables; also the kernel's width term.
    int dimension;
    // -5.0 and +5.0 per variable after construction. A variable without an
    // entry (shorter vectors) uses those defaults.
    std::vector<double> lowerBounds;
    std::vector<double> upperBounds;

    // A dimension < 0 is treated as 0.
    explicit RBFOptimizer(int dimension);

    void setBounds(const std::vector<double>& lower, const std::vector<double>& upper);

    // exp(-|a - b|^2 / (2 dimension)) over the entries both vectors have;
    // 1.0 when they share none. With dimension <= 0 the width is a's length.
    double rbfKernel(const std::vector<double>& a, const std::vector<double>& b) const;

    // A uniform point inside the bounds from a freshly seeded generator; the
    // samples are not consulted.
    std::vector<double> selectNextPoint(const std::vector<std::vector<double>>& samples) const;

    // Exactly maxEvaluations objective calls (the first ten from this call's
    // own generator, the rest from selectNextPoint); returns the earliest best
    // sample, or an empty vector when maxEvaluations < 1.
    std::vector<double> optimize(const Objective& objective, int maxEvaluations);
};
