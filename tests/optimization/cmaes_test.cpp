/*
 * Tests CMAESOptimizer through its public state (dimension, lambda, mean, covariance, sigma) and
 * through the points optimize passes to the objective. A Recorder wraps an objective and keeps
 * each point and value in call order, so a test can compare the returned best point or the new
 * mean against what was evaluated. The cases fix the population size for each dimension and the
 * call count of one evaluation at the mean plus lambda per generation. They also fix how NaN
 * values rank, the 0.99 shrink of sigma per generation, and the state a second call continues
 * from.
 */
#include "optimization/CMAESOptimizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace {

using Point = std::vector<double>;

// Records every evaluated point and value.
struct Recorder {
    std::vector<Point> points;
    std::vector<double> values;
    // The returned objective captures this, so the Recorder must outlive every call made through
    // it; f is captured by value.
    CMAESOptimizer::Objective wrap(std::function<double(const Point&)> f)
    {
        return [this, f](const Point& x) {
            points.push_back(x);
            values.push_back(f(x));
            return values.back();
        };
    }
};

double sphere(const Point& x)
{
    return std::inner_product(x.begin(), x.end(), x.begin(), 0.0);
}

TEST(CMAESOptimizer, PopulationFollowsDimension)
{
    // Expected population sizes per dimension, e.g. 3 gives 7 and 100 gives 17, with an identity
    // covariance and a zero mean in every case.
    const struct { int dimension; int lambda; } cases[] = {
        {1, 4}, {2, 6}, {3, 7}, {4, 8}, {6, 9}, {8, 10}, {16, 12}, {100, 17}};
    for (const auto& c : cases) {
        const CMAESOptimizer opt(c.dimension, 0.3);
        EXPECT_EQ(opt.lambda, c.lambda) << "dimension " << c.dimension;
        EXPECT_EQ(opt.mean, Point(static_cast<size_t>(c.dimension), 0.0));
        ASSERT_EQ(opt.covariance.size(), static_cast<size_t>(c.dimension));
        for (int i = 0; i < c.dimension; ++i)
            for (int j = 0; j < c.dimension; ++j)
                EXPECT_EQ(opt.covariance[i][j], i == j ? 1.0 : 0.0);
    }
}

TEST(CMAESOptimizer, NonPositiveDimensionIsAnEmptyProblem)
{
    // Non-positive dimensions clamp to 0 but still run generations of the default 4 offspring: 1 +
    // 3 * 4 = 13 calls, each on an empty point.
    for (int dimension : {0, -1, -50}) {
        CMAESOptimizer opt(dimension, 0.3);
        EXPECT_EQ(opt.dimension, 0);
        EXPECT_EQ(opt.lambda, 4);
        EXPECT_TRUE(opt.mean.empty());
        EXPECT_TRUE(opt.covariance.empty());
        int calls = 0;
        const Point best = opt.optimize([&](const Point& x) { ++calls; return double(x.size()); }, 3);
        EXPECT_TRUE(best.empty());
        EXPECT_EQ(calls, 1 + 3 * 4);
    }
}

TEST(CMAESOptimizer, ObjectiveCallsAreOnePlusGenerationsTimesLambda)
{
    // Zero or negative generations give only the mean's call; lambda 0 gives 1 call over any
    // generations; 4 generations of 10 give 1 + 40 = 41.
    const struct { int generations; int lambda; int calls; } cases[] = {
        {0, 10, 1}, {-4, 10, 1}, {1, 1, 2}, {3, 5, 16}, {5, 0, 1}, {4, 10, 41}};
    for (const auto& c : cases) {
        CMAESOptimizer opt(8, 0.3);
        opt.lambda = c.lambda;
        Recorder rec;
        const Point best = opt.optimize(rec.wrap(sphere), c.generations);
        EXPECT_EQ(static_cast<int>(rec.points.size()), c.calls)
            << "generations " << c.generations << ", lambda " << c.lambda;
        EXPECT_EQ(best.size(), 8u);
        for (const Point& p : rec.points)
            EXPECT_EQ(p.size(), 8u);
    }
}

TEST(CMAESOptimizer, ZeroGenerationsEvaluatesAndReturnsTheMean)
{
    CMAESOptimizer opt(3, 0.3);
    opt.mean = {1.0, -2.0, 0.5};
    Recorder rec;
    EXPECT_EQ(opt.optimize(rec.wrap(sphere), 0), opt.mean);
    ASSERT_EQ(rec.points.size(), 1u);
    EXPECT_EQ(rec.points[0], opt.mean);
    // With no generation run, sigma keeps its constructed value.
    EXPECT_EQ(opt.sigma, 0.3);
}

TEST(CMAESOptimizer, ReturnsTheFirstBestPointEvaluated)
{
    CMAESOptimizer opt(4, 0.5);
    opt.lambda = 12;
    Recorder rec;
    const Point best = opt.optimize(rec.wrap(sphere), 6);
    // min_element returns the first of equal minima, matching the optimizer's rule of keeping the
    // first best point.
    const auto it = std::min_element(rec.values.begin(), rec.values.end());
    EXPECT_EQ(best, rec.points[it - rec.values.begin()]);

    // Equal values keep the first point: here the mean itself.
    CMAESOptimizer flat(4, 0.5);
    // A constant objective never beats the mean's value strictly, so the mean evaluated first
    // stays the best.
    EXPECT_EQ(flat.optimize([](const Point&) { return 1.0; }, 3), Point(4, 0.0));
}

// The mean after one generation is the plain average of the better half.
void expectMeanOfBetterHalf(const std::function<double(const Point&)>& f)
{
    CMAESOptimizer opt(3, 1.0);
    opt.lambda = 40;
    Recorder rec;
    opt.optimize(rec.wrap(f), 1);

    std::vector<size_t> order(40);
    std::iota(order.begin(), order.end(), size_t{1}); // index 0 is the initial mean
    // stable_sort keeps draw order among equal values, so ties choose the same better half the
    // optimizer does.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const double va = rec.values[a], vb = rec.values[b];
        // Numbers sort before NaN and NaNs compare equal to each other, which keeps the comparison
        // a strict weak ordering.
        return !std::isnan(va) && (std::isnan(vb) || va < vb);
    });
    for (int k = 0; k < 3; ++k) {
        double expected = 0.0;
        // The better half of 40 is 20 points, each weighted 1/20.
        for (int r = 0; r < 20; ++r)
            expected += rec.points[order[r]][k] / 20.0;
        EXPECT_NEAR(opt.mean[k], expected, 1e-12) << "coordinate " << k;
    }
    // One generation from sigma 1.0 multiplies it by 0.99 once.
    EXPECT_DOUBLE_EQ(opt.sigma, 0.99);
}

TEST(CMAESOptimizer, MeanMovesToTheBetterHalf)
{
    expectMeanOfBetterHalf(sphere);
}

TEST(CMAESOptimizer, NaNValuesRankBehindEveryNumber)
{
    // Every third offspring is NaN; the sort must stay well-defined and never
    // select them while numbers remain.
    expectMeanOfBetterHalf([calls = 0](const Point& x) mutable {
        // The counter includes the mean's call, so calls 3, 6, 9 and so on are NaN: about 13 of
        // the 41, which leaves more than 20 numbered offspring to fill the better half.
        return ++calls % 3 == 0 ? std::numeric_limits<double>::quiet_NaN() : sphere(x);
    });
}

TEST(CMAESOptimizer, NaNAtTheMeanDoesNotFreezeTheBest)
{
    const auto nanAtOrigin = [](const Point& x) {
        // The mean starts at the origin, so the very first value recorded is NaN.
        return sphere(x) == 0.0 ? std::numeric_limits<double>::quiet_NaN() : sphere(x);
    };
    CMAESOptimizer opt(2, 0.3);
    Recorder rec;
    const Point best = opt.optimize(rec.wrap(nanAtOrigin), 3);
    ASSERT_EQ(rec.points.size(), 1u + 3u * 6u);
    EXPECT_FALSE(std::isnan(nanAtOrigin(best)));
    // Only offspring values are compared, since index 0 is the NaN at the mean.
    EXPECT_EQ(nanAtOrigin(best), *std::min_element(rec.values.begin() + 1, rec.values.end()));
}

TEST(CMAESOptimizer, SmallPopulationsResetTheMean)
{
    // With 0 or 1 offspring there is no better half to average and the mean ends at the origin,
    // while sigma still shrinks once per generation.
    for (int lambda : {0, 1}) {
        CMAESOptimizer opt(3, 0.3);
        opt.mean = {4.0, 4.0, 4.0};
        opt.lambda = lambda;
        Recorder rec;
        opt.optimize(rec.wrap(sphere), 3);
        EXPECT_EQ(opt.mean, Point(3, 0.0)) << "lambda " << lambda;
        EXPECT_DOUBLE_EQ(opt.sigma, 0.3 * 0.99 * 0.99 * 0.99);
        if (lambda == 1) {
            // Generations after the first draw around the origin again.
            ASSERT_EQ(rec.points.size(), 4u);
            // Index 0 is the mean (4,4,4) and index 1 the first offspring drawn around it, so the
            // check starts at index 2.
            for (size_t i = 2; i < rec.points.size(); ++i)
                for (double v : rec.points[i])
                    EXPECT_LT(std::fabs(v), 3.0);
        }
    }
}

TEST(CMAESOptimizer, SecondCallContinuesFromTheKeptState)
{
    CMAESOptimizer opt(2, 0.3);
    opt.lambda = 6;
    opt.optimize(sphere, 4);
    const Point keptMean = opt.mean;
    EXPECT_DOUBLE_EQ(opt.sigma, 0.3 * 0.99 * 0.99 * 0.99 * 0.99);
    EXPECT_NE(keptMean, Point(2, 0.0));

    Recorder rec;
    opt.optimize(rec.wrap(sphere), 1);
    // A later call evaluates first the mean kept from the earlier call, not the zero start.
    EXPECT_EQ(rec.points.front(), keptMean);
}

TEST(CMAESOptimizer, EmptyObjectiveThrows)
{
    CMAESOptimizer opt(2, 0.3);
    // Calling an empty std::function throws bad_function_call.
    EXPECT_THROW(opt.optimize(CMAESOptimizer::Objective{}, 1), std::bad_function_call);
}

TEST(CMAESOptimizer, NegativePopulationThrowsLengthError)
{
    CMAESOptimizer opt(2, 0.3);
    // The negative lambda is stored as given; optimize evaluates the mean before it fails with
    // length_error.
    opt.lambda = -1;
    int calls = 0;
    EXPECT_THROW(opt.optimize([&](const Point& x) { ++calls; return sphere(x); }, 1), std::length_error);
    EXPECT_EQ(calls, 1); // the mean only
}

} // namespace
