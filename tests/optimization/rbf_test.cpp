/*
 * Checks RBFOptimizer: the default bounds, an exact budget of objective calls, samples that stay
 * inside full, pinned and short bounds, how the best point is chosen when values tie or are NaN,
 * values of rbfKernel, and an empty objective. Each test builds its own optimizer and records the
 * points that optimize passes to the objective lambda.
 */
#include "optimization/RBFOptimizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

using Point = std::vector<double>;

TEST(RBFOptimizer, ConstructionSetsDefaultBounds)
{
    const RBFOptimizer opt(3);
    EXPECT_EQ(opt.dimension, 3);
    EXPECT_EQ(opt.lowerBounds, Point(3, -5.0));
    EXPECT_EQ(opt.upperBounds, Point(3, 5.0));
    // A negative dimension becomes 0 and gives empty bounds.
    EXPECT_EQ(RBFOptimizer(-2).dimension, 0);
    EXPECT_TRUE(RBFOptimizer(-2).lowerBounds.empty());
}

TEST(RBFOptimizer, MakesExactlyMaxEvaluationsCalls)
{
    // The number of calls is maxEvaluations, with anything below 1 giving none; with no calls the
    // best point is empty.
    const struct { int maxEvaluations; int calls; } cases[] = {
        {-3, 0}, {0, 0}, {1, 1}, {5, 5}, {10, 10}, {11, 11}, {25, 25}};
    for (const auto& c : cases) {
        RBFOptimizer opt(6);
        int calls = 0;
        const Point best = opt.optimize([&](const Point&) { ++calls; return 0.0; }, c.maxEvaluations);
        EXPECT_EQ(calls, c.calls) << "maxEvaluations " << c.maxEvaluations;
        EXPECT_EQ(best.size(), c.calls > 0 ? 6u : 0u);
    }
}

TEST(RBFOptimizer, SamplesStayInsideTheBounds)
{
    RBFOptimizer opt(6);
    opt.setBounds(Point(6, -2.0), Point(6, 2.0));
    // Setting lower equal to upper pins coordinate 3, so every sample must hold exactly 0.75
    // there.
    opt.lowerBounds[3] = opt.upperBounds[3] = 0.75; // a pinned coordinate
    std::vector<Point> seen;
    const Point best = opt.optimize([&](const Point& x) { seen.push_back(x); return x[0]; }, 40);
    ASSERT_EQ(seen.size(), 40u);
    for (const Point& p : seen) {
        ASSERT_EQ(p.size(), 6u);
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_GE(p[i], -2.0);
            EXPECT_LT(p[i], 2.0);
        }
        EXPECT_EQ(p[3], 0.75);
    }
    // A point chosen from the history must keep the pin too.
    const Point next = opt.selectNextPoint(seen);
    ASSERT_EQ(next.size(), 6u);
    EXPECT_EQ(next[3], 0.75);
    // The returned point minimises x[0] over every sample.
    for (const Point& p : seen)
        EXPECT_LE(best[0], p[0]);
}

TEST(RBFOptimizer, ShortBoundsFallBackToDefaults)
{
    RBFOptimizer opt(4);
    // One lower bound and two upper bounds: only the first coordinate takes [1, 2), and the rest
    // fall back to -5..5. It is checked at two budgets.
    opt.setBounds({1.0}, {1.0, 2.0});
    for (int evaluations : {5, 15}) {
        std::vector<Point> seen;
        opt.optimize([&](const Point& x) { seen.push_back(x); return 0.0; }, evaluations);
        for (const Point& p : seen) {
            ASSERT_EQ(p.size(), 4u);
            EXPECT_GE(p[0], 1.0);
            EXPECT_LT(p[0], 2.0);
            for (size_t i = 1; i < 4; ++i) {
                EXPECT_GE(p[i], -5.0);
                EXPECT_LT(p[i], 5.0);
            }
        }
    }
}

TEST(RBFOptimizer, KeepsTheEarliestBestAndSkipsNaN)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int evaluations : {4, 14}) {
        RBFOptimizer opt(2);
        std::vector<Point> seen;
        // Equal values: the first sample wins.
        const Point flat = opt.optimize([&](const Point& x) { seen.push_back(x); return 3.0; }, evaluations);
        EXPECT_EQ(flat, seen[0]);

        // A NaN first value must not hold on to the best.
        seen.clear();
        const Point best = opt.optimize([&](const Point& x) {
            seen.push_back(x);
            return seen.size() == 1 ? nan : 3.0;
        }, evaluations);
        EXPECT_EQ(best, seen[1]);

        // All NaN: still a sample, the first.
        seen.clear();
        const Point allNaN = opt.optimize([&](const Point& x) { seen.push_back(x); return nan; }, evaluations);
        EXPECT_EQ(allNaN, seen[0]);
    }
}

TEST(RBFOptimizer, KernelValues)
{
    const RBFOptimizer two(2);
    const RBFOptimizer none(0);
    // The expected values fit exp(-d² / (2w)), where d² sums squared differences over the shared
    // entries and w is the dimension, or a's length when the dimension is 0. For example, {2, 9}
    // against {0} gives d² = 4 and w = 2, so exp(-1); three unit entries against zeros give exp(-3
    // / 4).
    const struct { const RBFOptimizer* opt; Point a, b; double expected; } cases[] = {
        {&two, {1.0, 2.0}, {1.0, 2.0}, 1.0},
        {&two, {1.0, 0.0}, {0.0, 0.0}, std::exp(-0.25)},
        {&two, {}, {3.0}, 1.0},
        {&two, {1.0, 1.0, 1.0}, {0.0, 0.0, 0.0}, std::exp(-0.75)},
        // A shorter b: only the shared entries count.
        {&two, {2.0, 9.0}, {0.0}, std::exp(-1.0)},
        // Without a dimension the width is a's length.
        {&none, {2.0, 0.0}, {0.0, 0.0}, std::exp(-1.0)},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.opt->rbfKernel(c.a, c.b), c.expected);
}

TEST(RBFOptimizer, EmptyObjectiveThrows)
{
    RBFOptimizer opt(2);
    // Calling an empty Objective throws bad_function_call.
    EXPECT_THROW(opt.optimize(RBFOptimizer::Objective{}, 3), std::bad_function_call);
}

} // namespace
