// The ten meshing methods on a full 2000-point working list, the density
// and metaball sums beside the literal sum, the point-cloud samplers with
// every slider at its maximum, and their dart throwing beside the literal
// scan.
#include "algorithms/AlgorithmLibrary.h"
#include "algorithms/DartBoard.h"
#include "bench/GeneratorBench.h"
#include "geometry/MeshGenerator.h"
#include "geometry/PointCloudMeshing.h"
#include "geometry/SDFEngine.h"
#include "literal/LiteralDarts.h"
#include "literal/LiteralPointSum.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using PCM = PointCloudMeshing;

std::vector<Vec3> ballOfPoints(size_t n)
{
    std::mt19937 g(7u);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<Vec3> points;
    while (points.size() < n) {
        const Vec3 p(u(g), u(g), u(g));
        if (p.length() <= 1.0f)
            points.push_back(p);
    }
    return points;
}

// Arguments: the method, at Method Param 0.5.
void meshMethodOn2000PointBall(benchmark::State& state)
{
    const std::vector<Vec3> points = ballOfPoints(2000);
    const auto method = static_cast<PCM::MeshingMethod>(state.range(0));
    size_t triangles = 0;
    for (auto _ : state) {
        Mesh mesh = PCM::pointsToMesh(points, method, 0.5f);
        triangles = mesh.triangles.size();
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(meshMethodOn2000PointBall)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond);

// The vector code of the sums from a benchmark argument: 1 four lanes, 2 eight (AVX2).
bool chooseFieldCode(benchmark::State& state, int64_t code)
{
    if (PCM::useFieldCode(static_cast<PCM::FieldCode>(code)))
        return true;
    state.SkipWithError("this processor lacks the vector code");
    return false;
}

// Arguments: method 6 or 7, Method Param in tenths (20, the slider's
// maximum: most of the 500 points summed are within reach of most samples),
// the vector code.
void densityOn2000PointBall(benchmark::State& state)
{
    const std::vector<Vec3> points = ballOfPoints(2000);
    const auto method = static_cast<PCM::MeshingMethod>(state.range(0));
    const float param = static_cast<float>(state.range(1)) / 10.0f;
    if (!chooseFieldCode(state, state.range(2)))
        return;
    size_t triangles = 0;
    for (auto _ : state) {
        Mesh mesh = PCM::pointsToMesh(points, method, param);
        triangles = mesh.triangles.size();
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    PCM::useFieldCode(PCM::FieldCode::Widest);
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(densityOn2000PointBall)
    ->ArgsProduct({{6}, {5}, {1, 2}})
    ->ArgsProduct({{7}, {5, 20}, {1, 2}})
    ->Unit(benchmark::kMicrosecond);

// The same density field summed literally over the first 500 points for
// every sample, through MeshGenerator::marchingCubes: the reference for
// densityOn2000PointBall. Arguments: method, Method Param in tenths.
void densityLiteralSumOn2000PointBall(benchmark::State& state)
{
    const std::vector<Vec3> points = ballOfPoints(2000);
    const float radius = state.range(0) == 6 ? 0.2f : static_cast<float>(state.range(1)) / 10.0f;
    const float R = radius * 3.0f;
    const SDFEngine field = literal::pointSumField(points, 500, R, R, literal::densityKernel, radius);
    size_t triangles = 0;
    for (auto _ : state) {
        Mesh mesh = MeshGenerator::marchingCubes(field, 24);
        triangles = mesh.triangles.size();
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(densityLiteralSumOn2000PointBall)->Args({6, 5})->Args({7, 5})->Args({7, 20})->Unit(benchmark::kMicrosecond);

// Arguments: the sampler's type; every value at the top of its range (Mesh
// Method 9, the metaballs).
void samplerAtMaximum(benchmark::State& state)
{
    AlgorithmLibrary library;
    const auto type = static_cast<AlgorithmLibrary::AlgorithmType>(state.range(0));
    generatorbench::runGenerator(state, library, type, generatorbench::atMaximums(library, type));
}
BENCHMARK(samplerAtMaximum)
    ->DenseRange(AlgorithmLibrary::PCRandomScatter, AlgorithmLibrary::PCICPAlign)
    ->Unit(benchmark::kMillisecond);

// The density sums at their worst, through the whole generator: every value
// at the top of its range but Mesh Method, 6 or 7 (with Method Param 2.0).
// Arguments: the sampler's type, the method, the vector code.
void samplerAtMaximumWithDensity(benchmark::State& state)
{
    AlgorithmLibrary library;
    const auto type = static_cast<AlgorithmLibrary::AlgorithmType>(state.range(0));
    std::vector<AlgorithmParameter> params = generatorbench::atMaximums(library, type);
    params[params.size() - 2].value = static_cast<float>(state.range(1));
    if (!chooseFieldCode(state, state.range(2)))
        return;
    generatorbench::runGenerator(state, library, type, params);
    PCM::useFieldCode(PCM::FieldCode::Widest);
}
BENCHMARK(samplerAtMaximumWithDensity)
    ->ArgsProduct({benchmark::CreateDenseRange(AlgorithmLibrary::PCRandomScatter, AlgorithmLibrary::PCICPAlign, 1),
                   {6, 7},
                   {1, 2}})
    ->Unit(benchmark::kMillisecond);

// Dart throwing at the sliders' maximum, from one seed: Poisson Disk (0:
// 5000 points 1 apart in the cube of half-side 5, 30 candidates per point,
// after the first point) and Sphere Packing (1: 500 spheres of radius 0.3 in
// the same cube, 100 candidates per point).
struct Darts {
    float extent, d;
    int64_t n, attempts;
    bool first;
};
Darts dartsAtMaximum(const benchmark::State& state)
{
    return state.range(0) == 0 ? Darts{5.0f, 1.0f, 5000, 150000, true} : Darts{5.0f, 0.6f, 500, 50000, false};
}

void dartsBoardAtMaximum(benchmark::State& state)
{
    const Darts s = dartsAtMaximum(state);
    size_t kept = 0;
    for (auto _ : state) {
        std::mt19937 g(11u);
        auto next = [&] { return literal::candidateInCube(g, s.extent); };
        DartBoard board(s.extent, s.d);
        if (s.first)
            board.tryAdd(next());
        board.throwDarts(next, s.n, s.attempts);
        kept = board.points().size();
        benchmark::DoNotOptimize(board.points().data());
    }
    state.counters["points"] = static_cast<double>(kept);
}
BENCHMARK(dartsBoardAtMaximum)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void dartsLiteralScanAtMaximum(benchmark::State& state)
{
    const Darts s = dartsAtMaximum(state);
    size_t kept = 0;
    for (auto _ : state) {
        std::mt19937 g(11u);
        auto next = [&] { return literal::candidateInCube(g, s.extent); };
        std::vector<Vec3> first;
        if (s.first)
            first.push_back(next());
        const std::vector<Vec3> points = literal::dartScan(next, s.d, s.n, s.attempts, first);
        kept = points.size();
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["points"] = static_cast<double>(kept);
}
BENCHMARK(dartsLiteralScanAtMaximum)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Drawing the candidates alone: the floor under both.
void dartsCandidateDrawsAtMaximum(benchmark::State& state)
{
    const Darts s = dartsAtMaximum(state);
    for (auto _ : state) {
        std::mt19937 g(11u);
        Vec3 sum;
        for (int64_t t = 0; t < s.attempts + (s.first ? 1 : 0); ++t)
            sum += literal::candidateInCube(g, s.extent);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(dartsCandidateDrawsAtMaximum)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
