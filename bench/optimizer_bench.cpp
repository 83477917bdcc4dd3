/*
 * Times the optimisers and voxel builders. CMA-ES works on a bowl of 8 variables, NSGA-II on two
 * objectives that disagree, a CPPN meshes at two resolutions, and a sphere is voxelised both into
 * grids sized to hold it and into a grid it overflows. Each iteration builds a fresh optimiser or
 * grid, so construction is timed along with the work.
 */
#include "geometry/MeshGenerator.h"
#include "geometry/VoxelGenerator.h"
#include "optimization/CMAESOptimizer.h"
#include "optimization/CPPNHyperNEAT.h"
#include "optimization/NSGAIIOptimizer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// The stack's evolution strategy: 8 variables, population from the argument.
void BM_CMAESOptimize(benchmark::State& state)
{
    // The sum of squared distances from 0.5 is zero only where every variable is 0.5; with 8
    // variables, x all zero scores 8 × 0.25 = 2.
    const auto target = [](const std::vector<double>& x) {
        double sum = 0.0;
        for (double v : x)
            sum += (v - 0.5) * (v - 0.5);
        return sum;
    };
    for (auto _ : state) {
        CMAESOptimizer opt(8, 0.3);
        // The population is assigned after construction, so the timed runs use the benchmark
        // argument, 10 or 50, whatever the constructor set.
        opt.lambda = static_cast<int>(state.range(0));
        benchmark::DoNotOptimize(opt.optimize(target, 50));
    }
}
BENCHMARK(BM_CMAESOptimize)->ArgName("population")->Arg(10)->Arg(50);

// The non-dominated sort is quadratic in the population.
void BM_NSGAIIOptimize(benchmark::State& state)
{
    const auto objectives = [](const std::vector<double>& x) {
        double a = 0.0, b = 0.0;
        for (double v : x) {
            // The objectives disagree: a is least when every v is 0.2, while b keeps falling as
            // |v| grows, so no single x is best in both.
            a += std::fabs(v - 0.2);
            b -= v * v;
        }
        return std::vector<double>{a, b};
    };
    for (auto _ : state) {
        NSGAIIOptimizer opt(6, 2);
        opt.populationSize = static_cast<int>(state.range(0));
        benchmark::DoNotOptimize(opt.optimize(objectives, 20));
    }
}
BENCHMARK(BM_NSGAIIOptimize)->ArgName("population")->Arg(20)->Arg(100);

void BM_CPPNGenerateMesh(benchmark::State& state)
{
    const CPPNHyperNEAT cppn(4, 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(cppn.generateMesh(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_CPPNGenerateMesh)->ArgName("resolution")->Arg(8)->Arg(32);

// Voxelize as the catalogue does it: a sphere into an N^3 grid.
void BM_VoxelizeSphere(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Mesh sphere = MeshGenerator::createSphere(2.0f, 16, 16);
    for (auto _ : state) {
        VoxelGenerator grid(n, n, n);
        // A voxel size of 4.4/n spreads the n cells over 4.4 units, just over the sphere's
        // diameter of 4; at n = 16 each cell is 0.275 wide.
        grid.fillFromMesh(sphere, 4.4f / static_cast<float>(n));
        benchmark::DoNotOptimize(grid.generateMesh(4.4f / static_cast<float>(n)));
    }
}
BENCHMARK(BM_VoxelizeSphere)->ArgName("side")->Arg(16)->Arg(32);

// A mesh far larger than the grid: the cost must stay that of the grid.
void BM_VoxelizeOversizedMesh(benchmark::State& state)
{
    // With a voxel size of 1, the 16 cells span 16 units while the sphere spans 2e6, so nearly all
    // of it lies outside the grid.
    const Mesh sphere = MeshGenerator::createSphere(1e6f, 16, 16);
    for (auto _ : state) {
        VoxelGenerator grid(16, 16, 16);
        grid.fillFromMesh(sphere, 1.0f);
        // Reading one voxel keeps the fill's result observed.
        benchmark::DoNotOptimize(grid.getVoxel(0, 0, 0));
    }
}
BENCHMARK(BM_VoxelizeOversizedMesh);

} // namespace
