#pragma once

#include <functional>
#include <vector>

// A small multi-objective genetic algorithm: random initial population,
// midpoint children of two random parents, Pareto fronts and truncation.
// All objectives are minimised.
class NSGAIIOptimizer {
public:
    using Objectives = std::function<std::vector<double>(const std::vector<double>&)>;

    struct Individual {
        std::vector<double> variables;
        std::vector<double> objectives;
        // Pareto front, 0 = non-dominated; -1 only while a sort is running.
        int rank = 0;
        double crowdingDistance = 0.0;
    };

    int numVariables;
    int numObjectives;
    // Callers overwrite it before optimize().
    int populationSize = 100;
    // -5.0 and +5.0 per variable after construction. A variable without an
    // entry (shorter vectors) uses those defaults.
    std::vector<double> lowerBounds;
    std::vector<double> upperBounds;

    // A negative variable count is treated as 0.
    NSGAIIOptimizer(int numVariables, int numObjectives);

    void setBounds(const std::vector<double>& lower, const std::vector<double>& upper);

    // a is nowhere worse and somewhere better than b. NaN, and a missing
    // entry of the shorter vector, are worse than every number.
    bool dominates(const Individual& a, const Individual& b) const;

    // Gives every individual its front (>= 0) and resets its crowding distance.
    void fastNonDominatedSort(std::vector<Individual>& population) const;

    // Crowding distance over `numObjectives` objectives; leaves the front
    // ordered by the last objective. Not used by optimize().
    void calculateCrowdingDistance(std::vector<Individual>& front) const;

    // populationSize initial evaluations plus populationSize / 2 per
    // generation; returns the final population, best fronts first.
    std::vector<Individual> optimize(const Objectives& objectives, int generations);
};
