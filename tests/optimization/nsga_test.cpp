/*
 * Checks NSGAIIOptimizer through its public members: the defaults set by construction, the number
 * of objective calls that optimize makes, the order and bounds of its result, the dominance
 * relation, front ranks from fastNonDominatedSort, and crowding distances. withObjectives builds
 * individuals that carry only objective values, so dominates, the sort and the crowding step can
 * be fed fixed numbers without running optimize. twoObjectives gives optimize two objectives that
 * conflict, so a population spreads over several fronts. The last tests pin down which exceptions
 * come out of bad input.
 */
#include "optimization/NSGAIIOptimizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using Individual = NSGAIIOptimizer::Individual;
using Point = std::vector<double>;

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// Leaves variables, rank and crowding distance at their defaults; only the objectives matter to
// the methods these individuals are passed to.
Individual withObjectives(Point objectives)
{
    Individual ind;
    ind.objectives = std::move(objectives);
    return ind;
}

// The first objective is the total distance from 0.4 and the second is minus the sum of squares,
// so moving away from 0.4 trades one for the other; for example, x = {0.4, 0.4} gives {0, -0.32}.
Point twoObjectives(const Point& x)
{
    double a = 0.0, b = 0.0;
    for (double v : x) {
        a += std::fabs(v - 0.4);
        b -= v * v;
    }
    return {a, b};
}

TEST(NSGAIIOptimizer, ConstructionDefaults)
{
    const NSGAIIOptimizer opt(6, 2);
    EXPECT_EQ(opt.numVariables, 6);
    EXPECT_EQ(opt.numObjectives, 2);
    EXPECT_EQ(opt.populationSize, 100);
    EXPECT_EQ(opt.lowerBounds, Point(6, -5.0));
    EXPECT_EQ(opt.upperBounds, Point(6, 5.0));
    // A negative variable count gives empty bound vectors.
    EXPECT_TRUE(NSGAIIOptimizer(-3, 2).lowerBounds.empty());

    const Individual fresh{};
    EXPECT_EQ(fresh.rank, 0);
    EXPECT_EQ(fresh.crowdingDistance, 0.0);
}

TEST(NSGAIIOptimizer, ObjectiveCallsArePopulationPlusHalfPerGeneration)
{
    // The counts follow population + (population / 2) * generations in integer division, with no
    // generations run when the count is zero or less: {3, 10} gives 10 + 5 * 3 = 25, {2, 5} gives
    // 5 + 2 * 2 = 9, and {4, 1} stays at 1. The result always holds exactly population
    // individuals.
    const struct { int generations; int population; int calls; } cases[] = {
        {0, 10, 10}, {-2, 10, 10}, {3, 10, 25}, {2, 5, 9}, {4, 1, 1}, {3, 0, 0}, {5, 2, 7}};
    for (const auto& c : cases) {
        NSGAIIOptimizer opt(6, 2);
        opt.populationSize = c.population;
        int calls = 0;
        const auto result = opt.optimize([&](const Point& x) { ++calls; return twoObjectives(x); }, c.generations);
        EXPECT_EQ(calls, c.calls) << "generations " << c.generations << ", population " << c.population;
        EXPECT_EQ(static_cast<int>(result.size()), c.population);
    }
}

TEST(NSGAIIOptimizer, ZeroGenerationsReturnsTheInitialPopulationInOrder)
{
    NSGAIIOptimizer opt(3, 2);
    opt.populationSize = 7;
    std::vector<Point> seen;
    // The calls are recorded in order, so each result slot can be matched to the point it was
    // evaluated at.
    const auto result = opt.optimize([&](const Point& x) { seen.push_back(x); return twoObjectives(x); }, 0);
    ASSERT_EQ(result.size(), 7u);
    for (size_t i = 0; i < result.size(); ++i) {
        EXPECT_EQ(result[i].variables, seen[i]);
        EXPECT_EQ(result[i].objectives, twoObjectives(seen[i]));
        EXPECT_EQ(result[i].rank, 0);
        EXPECT_EQ(result[i].crowdingDistance, 0.0);
    }
}

TEST(NSGAIIOptimizer, ResultIsOrderedByFrontAndInsideTheBounds)
{
    NSGAIIOptimizer opt(4, 2);
    opt.populationSize = 30;
    // The bound vectors are one shorter than the variable count. Equal bounds of 2.0 pin the third
    // variable, and the other ranges are half-open, [lower, upper).
    opt.setBounds({-1.0, 0.0, 2.0}, {1.0, 0.5, 2.0}); // the fourth variable keeps -5..5
    const auto result = opt.optimize(twoObjectives, 6);
    ASSERT_EQ(result.size(), 30u);
    EXPECT_EQ(result.front().rank, 0);
    for (size_t i = 0; i < result.size(); ++i) {
        const Individual& ind = result[i];
        ASSERT_EQ(ind.variables.size(), 4u);
        EXPECT_GE(ind.variables[0], -1.0);
        EXPECT_LT(ind.variables[0], 1.0);
        EXPECT_GE(ind.variables[1], 0.0);
        EXPECT_LT(ind.variables[1], 0.5);
        EXPECT_EQ(ind.variables[2], 2.0);
        EXPECT_GE(ind.variables[3], -5.0);
        EXPECT_LT(ind.variables[3], 5.0);
        EXPECT_GE(ind.rank, 0);
        if (i > 0) {
            // Fronts come out in ascending rank order.
            EXPECT_LE(result[i - 1].rank, ind.rank);
        }
    }
}

TEST(NSGAIIOptimizer, Dominance)
{
    const NSGAIIOptimizer opt(1, 2);
    // a dominates b only when a is no worse in every objective and strictly better in at least
    // one; {1, 3} against {1, 4} ties on the first objective and wins on the second.
    const struct { Point a, b; bool expected; } cases[] = {
        {{1, 2}, {2, 3}, true},
        {{1, 3}, {1, 4}, true},
        {{2, 3}, {1, 2}, false},
        {{1, 2}, {1, 2}, false}, // equal vectors do not dominate
        {{1, 3}, {2, 2}, false},
        {{}, {}, false},
        // NaN is worse than every number, equal to NaN.
        {{0, 1}, {nan, 1}, true},
        {{nan, 1}, {0, 1}, false},
        {{nan, 1}, {nan, 2}, true},
        {{nan, 1}, {nan, 1}, false},
        // A missing entry counts as the worst value.
        {{1, 2}, {1}, true},
        {{1}, {1, 2}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(opt.dominates(withObjectives(c.a), withObjectives(c.b)), c.expected)
            << "case a0 " << (c.a.empty() ? -1 : c.a[0]) << " b size " << c.b.size();
}

TEST(NSGAIIOptimizer, KnownFronts)
{
    const NSGAIIOptimizer opt(1, 2);
    std::vector<Individual> pop;
    // Worked fronts: (2,2) twice, (1,5), (5,1) and (nan,0) form front 0, because equal points do
    // not dominate and nothing beats 0 in the second objective. (3,3) and (6,2) form front 1,
    // (4,4) front 2 and (7,7) front 3. (nan,9) lands in front 4, below (7,7), since any number
    // beats NaN.
    const struct { Point objectives; int rank; } cases[] = {
        {{4, 4}, 2}, {{1, 5}, 0}, {{2, 2}, 0}, {{3, 3}, 1}, {{5, 1}, 0},
        {{6, 2}, 1}, {{2, 2}, 0}, {{nan, 9}, 4}, {{7, 7}, 3}, {{nan, 0}, 0},
    };
    for (const auto& c : cases) {
        pop.push_back(withObjectives(c.objectives));
        // The stale rank and crowding values check that the sort overwrites the rank and resets
        // the distance to zero.
        pop.back().crowdingDistance = 3.0;
        pop.back().rank = 42;
    }
    opt.fastNonDominatedSort(pop);
    for (size_t i = 0; i < pop.size(); ++i) {
        EXPECT_EQ(pop[i].rank, cases[i].rank) << "individual " << i;
        EXPECT_EQ(pop[i].crowdingDistance, 0.0);
    }
}

TEST(NSGAIIOptimizer, NaNObjectivesStillGetFronts)
{
    NSGAIIOptimizer opt(3, 2);
    opt.populationSize = 40;
    int calls = 0;
    const auto result = opt.optimize([&](const Point& x) {
        Point o = twoObjectives(x);
        // Every third call puts a NaN into one objective, alternating which one, so NaNs reach
        // both fronts and selection.
        if (++calls % 3 == 0)
            o[calls % 2] = nan;
        return o;
    }, 8);
    ASSERT_EQ(result.size(), 40u);
    for (size_t i = 0; i < result.size(); ++i) {
        EXPECT_GE(result[i].rank, 0);
        if (i > 0) {
            EXPECT_LE(result[i - 1].rank, result[i].rank);
        }
    }
}

TEST(NSGAIIOptimizer, CrowdingDistance)
{
    const NSGAIIOptimizer opt(1, 2);

    std::vector<Individual> empty;
    opt.calculateCrowdingDistance(empty);
    EXPECT_TRUE(empty.empty());

    // Fronts of one or two members give every member an infinite distance.
    for (size_t size : {1u, 2u}) {
        std::vector<Individual> small;
        for (size_t i = 0; i < size; ++i)
            small.push_back(withObjectives({double(i), double(i)}));
        opt.calculateCrowdingDistance(small);
        for (const Individual& ind : small)
            EXPECT_EQ(ind.crowdingDistance, inf);
    }

    std::vector<Individual> front = {withObjectives({2, 1}), withObjectives({0, 4}), withObjectives({4, 0}),
                                     withObjectives({1, 3})};
    opt.calculateCrowdingDistance(front);
    // Left ordered by the last objective.
    const Point lastObjective = {0, 1, 3, 4};
    // Each objective spans 4. Sorted on objective 0, (0,4) and (4,0) are the ends and get inf;
    // (1,3) gets (2 - 0) / 4 and (2,1) gets (4 - 1) / 4. Sorted on objective 1, (2,1) adds (3 - 0)
    // / 4 and (1,3) adds (4 - 1) / 4. The front is left in the order of that last sort.
    const Point expected = {inf, (4.0 - 1.0) / 4.0 + (3.0 - 0.0) / 4.0, (2.0 - 0.0) / 4.0 + (4.0 - 1.0) / 4.0, inf};
    for (size_t k = 0; k < front.size(); ++k) {
        EXPECT_EQ(front[k].objectives[1], lastObjective[k]);
        EXPECT_DOUBLE_EQ(front[k].crowdingDistance, expected[k]);
    }

    // One objective constant: only the ends of the other get anything more.
    std::vector<Individual> flat = {withObjectives({0, 5}), withObjectives({1, 5}), withObjectives({3, 5})};
    // The second objective has zero range. In the first, 0..3 spans 3, so the middle point gets (3
    // - 0) / 3 = 1 and the ends get inf.
    opt.calculateCrowdingDistance(flat);
    int infinite = 0;
    for (const Individual& ind : flat)
        infinite += ind.crowdingDistance == inf;
    EXPECT_GE(infinite, 2);
    for (const Individual& ind : flat)
        if (ind.crowdingDistance != inf) {
            EXPECT_DOUBLE_EQ(ind.crowdingDistance, 1.0);
        }

    // NaN values and missing objectives: no NaN distance, no read past an end.
    std::vector<Individual> odd = {withObjectives({nan, 1}), withObjectives({1}), withObjectives({0, 2}),
                                   withObjectives({2, nan}), withObjectives({1, 1})};
    opt.calculateCrowdingDistance(odd);
    for (const Individual& ind : odd)
        EXPECT_FALSE(std::isnan(ind.crowdingDistance));
}

TEST(NSGAIIOptimizer, EmptyObjectiveThrows)
{
    NSGAIIOptimizer opt(2, 2);
    opt.populationSize = 3;
    // An empty std::function throws bad_function_call when it is called.
    EXPECT_THROW(opt.optimize(NSGAIIOptimizer::Objectives{}, 1), std::bad_function_call);
}

TEST(NSGAIIOptimizer, NegativePopulationThrowsLengthError)
{
    NSGAIIOptimizer opt(2, 2);
    opt.populationSize = -1;
    // A negative population size must surface as std::length_error.
    EXPECT_THROW(opt.optimize(twoObjectives, 1), std::length_error);
}

} // namespace
