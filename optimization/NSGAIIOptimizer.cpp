/*
 * Runs a minimising multi-objective genetic search. optimize fills populationSize individuals with
 * uniform draws inside the bounds. Each generation then appends populationSize / 2 midpoint
 * children of two random parents, ranks the combined set with fastNonDominatedSort, and keeps the
 * first populationSize after sorting by rank and then by crowding distance. dominates is the
 * pairwise test that the front sort relies on. It reads a missing or NaN objective, through
 * objectiveAt and better, as worse than any number.
 */
#include "optimization/NSGAIIOptimizer.h"

#include "optimization/OptimizerSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using optimizer_support::better;

namespace {

constexpr double defaultLower = -5.0;
constexpr double defaultUpper = 5.0;
// NaN rather than a sentinel number, because better already ranks NaN below every value.
constexpr double missing = std::numeric_limits<double>::quiet_NaN();

// Objective m, with a missing entry read as NaN (worse than every number).
double objectiveAt(const NSGAIIOptimizer::Individual& ind, size_t m)
{
    // For example, with objectives {1, 2}, m = 1 gives 2 and m = 2 gives NaN.
    return m < ind.objectives.size() ? ind.objectives[m] : missing;
}

} // namespace

// Only the variable count is clamped; a numObjectives of 0 or less just makes
// calculateCrowdingDistance's objective loop run zero times.
NSGAIIOptimizer::NSGAIIOptimizer(int numVariables_, int numObjectives_)
    : numVariables(numVariables_ > 0 ? numVariables_ : 0),
      numObjectives(numObjectives_),
      lowerBounds(static_cast<size_t>(numVariables), defaultLower),
      upperBounds(static_cast<size_t>(numVariables), defaultUpper)
{
}

// Copied as given, with no length or order check. Shorter vectors fall back to ±5 per missing
// entry, and lo > hi still draws through uniformIn.
void NSGAIIOptimizer::setBounds(const std::vector<double>& lower, const std::vector<double>& upper)
{
    lowerBounds = lower;
    upperBounds = upper;
}

bool NSGAIIOptimizer::dominates(const Individual& a, const Individual& b) const
{
    // Walks the longer of the two lengths so a missing entry counts as NaN. Example: a = {1, 2}, b
    // = {1}. At i = 1, a has 2 and b has NaN, so a is better there and a dominates b.
    const size_t count = std::max(a.objectives.size(), b.objectives.size());
    bool somewhereBetter = false;
    for (size_t i = 0; i < count; ++i) {
        const double ai = objectiveAt(a, i);
        const double bi = objectiveAt(b, i);
        // A single objective where b wins rules out dominance, so the loop can stop at once.
        if (better(bi, ai))
            return false;
        if (better(ai, bi))
            somewhereBetter = true;
    }
    // Equal vectors are better nowhere, so they give false and identical individuals land in the
    // same front.
    return somewhereBetter;
}

void NSGAIIOptimizer::fastNonDominatedSort(std::vector<Individual>& population) const
{
    const size_t n = population.size();
    for (Individual& ind : population) {
        ind.crowdingDistance = 0.0;
        ind.rank = -1;
    }

    // Domination counts: an individual joins the next front once every
    // individual that dominates it sits in an earlier front.
    std::vector<std::vector<size_t>> dominatedBy(n);
    std::vector<size_t> dominatorCount(n, 0);
    std::vector<size_t> front;
    // Compares all n(n - 1) ordered pairs, so the sort costs O(n^2) dominance tests.
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            if (j == i)
                continue;
            // else-if is enough: two individuals can't dominate each other, since that would need
            // each to be better somewhere the other is nowhere worse.
            if (dominates(population[i], population[j]))
                dominatedBy[i].push_back(j);
            else if (dominates(population[j], population[i]))
                ++dominatorCount[i];
        }
        if (dominatorCount[i] == 0) {
            population[i].rank = 0;
            front.push_back(i);
        }
    }

    int rank = 0;
    while (!front.empty()) {
        std::vector<size_t> next;
        for (size_t p : front) {
            for (size_t q : dominatedBy[p]) {
                // The count reaches 0 only when q's last dominator has been placed. Example: A
                // dominates B and C, and B dominates C. A gets front 0. Processing A takes B's
                // count to 0, giving it rank 1, and C's count from 2 to 1. Processing B then gives
                // C rank 2.
                if (--dominatorCount[q] == 0) {
                    population[q].rank = rank + 1;
                    next.push_back(q);
                }
            }
        }
        ++rank;
        // The loop ends when a front frees no one, which happens after the deepest front.
        front = std::move(next);
    }
}

void NSGAIIOptimizer::calculateCrowdingDistance(std::vector<Individual>& front) const
{
    // Without this guard, front() and back() below would be undefined on an empty vector.
    if (front.empty())
        return;
    for (Individual& ind : front)
        ind.crowdingDistance = 0.0;

    const double inf = std::numeric_limits<double>::infinity();
    const size_t size = front.size();
    for (int m = 0; m < numObjectives; ++m) {
        const size_t om = static_cast<size_t>(m);
        // Ascending order, with NaN and missing objectives sorted to the end.
        std::sort(front.begin(), front.end(), [om](const Individual& a, const Individual& b) {
            return better(objectiveAt(a, om), objectiveAt(b, om));
        });
        // The extremes of every objective get infinity. With one individual, front() and back()
        // are the same element.
        front.front().crowdingDistance = inf;
        front.back().crowdingDistance = inf;
        const double range = objectiveAt(front.back(), om) - objectiveAt(front.front(), om);
        // A NaN or infinite span has no meaningful share per neighbour.
        if (!(range > 0.0) || !std::isfinite(range))
            continue;
        // Example: sorted values 0, 2, 10 give a range of 10, so the middle one gains (10 - 0) /
        // 10 = 1.
        for (size_t k = 1; k + 1 < size; ++k)
            front[k].crowdingDistance +=
                (objectiveAt(front[k + 1], om) - objectiveAt(front[k - 1], om)) / range;
    }
}

std::vector<NSGAIIOptimizer::Individual> NSGAIIOptimizer::optimize(const Objectives& objectives,
                                                                   int generations)
{
    // A fresh random-device seed per call, so two runs with the same inputs differ.
    std::mt19937 gen = optimizer_support::seededGenerator();

    const int count = populationSize;
    // Clamped again because numVariables is a public field that can change after construction.
    const int nv = std::max(numVariables, 0);
    std::vector<Individual> population(static_cast<size_t>(count));
    for (Individual& ind : population) {
        ind.variables.resize(static_cast<size_t>(nv));
        for (int k = 0; k < nv; ++k) {
            const double lo = optimizer_support::boundAt(lowerBounds, static_cast<size_t>(k), defaultLower);
            const double hi = optimizer_support::boundAt(upperBounds, static_cast<size_t>(k), defaultUpper);
            ind.variables[k] = optimizer_support::uniformIn(gen, lo, hi);
        }
        ind.objectives = objectives(ind.variables);
    }

    for (int g = 0; g < generations; ++g) {
        // Parents come from the population as it stood at the start of the generation.
        std::vector<Individual> children;
        // With count 0 or 1 no children are made; the guard also keeps pick's range from becoming
        // (0, -1).
        if (count > 1) {
            std::uniform_int_distribution<int> pick(0, count - 1);
            for (int c = 0; c < count / 2; ++c) {
                // These are references into population. They stay valid because children go into a
                // separate vector and are only inserted after the loop.
                const Individual& p1 = population[pick(gen)];
                const Individual& p2 = population[pick(gen)];
                Individual child;
                child.variables.resize(static_cast<size_t>(nv));
                for (int k = 0; k < nv; ++k)
                    child.variables[k] = (p1.variables[k] + p2.variables[k]) * 0.5;
                child.objectives = objectives(child.variables);
                children.push_back(std::move(child));
            }
        }
        // The pool now holds count + count / 2 individuals; for example, 100 becomes 150.
        population.insert(population.end(), std::make_move_iterator(children.begin()),
                          std::make_move_iterator(children.end()));

        fastNonDominatedSort(population);
        // fastNonDominatedSort sets every crowding distance to 0, so the second key ties. Order
        // within a front is whatever std::sort leaves.
        std::sort(population.begin(), population.end(), [](const Individual& a, const Individual& b) {
            if (a.rank != b.rank)
                return a.rank < b.rank;
            return a.crowdingDistance > b.crowdingDistance;
        });
        // Truncation drops the worst fronts, and part of the boundary front if it straddles the
        // cut.
        population.resize(static_cast<size_t>(count));
    }
    // With generations = 0 this is the initial population, unsorted and with the default rank 0.
    return population;
}
