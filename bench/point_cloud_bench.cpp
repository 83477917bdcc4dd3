// The ten meshing methods on a full 2000-point working list, and the
// point-cloud samplers with every slider at its maximum, where the dart
// throwing of Poisson Disk and Sphere Packing is at its slowest.
#include "algorithms/AlgorithmLibrary.h"
#include "algorithms/DartBoard.h"
#include "bench/GeneratorBench.h"
#include "geometry/PointCloudMeshing.h"
#include "geometry/MeshGenerator.h"
#include "geometry/RandomDraws.h"
#include "geometry/SDFEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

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

void meshPoints(benchmark::State& state)
{
    const std::vector<Vec3> points = ballOfPoints(2000);
    const auto method = static_cast<PointCloudMeshing::MeshingMethod>(state.range(0));
    size_t triangles = 0;
    for (auto _ : state) {
        Mesh mesh = PointCloudMeshing::pointsToMesh(points, method, 0.5f);
        triangles = mesh.triangles.size();
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(meshPoints)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond);

// The radius that method 6 (always 0.2) or method 7 (its Method Param, in
// tenths in the benchmark's second argument) hands the density field.
float densityRadius(const benchmark::State& state)
{
    return state.range(0) == 6 ? 0.2f : static_cast<float>(state.range(1)) / 10.0f;
}

// Methods 6 and 7 through the mesher on the 2000-point ball; at Method Param
// 2.0 (the slider's maximum) most of the 500 points summed are within reach
// of most samples.
void densityMethod(benchmark::State& state)
{
    const std::vector<Vec3> points = ballOfPoints(2000);
    const auto method = static_cast<PointCloudMeshing::MeshingMethod>(state.range(0));
    const float param = static_cast<float>(state.range(1)) / 10.0f;
    size_t triangles = 0;
    for (auto _ : state) {
        Mesh mesh = PointCloudMeshing::pointsToMesh(points, method, param);
        triangles = mesh.triangles.size();
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(densityMethod)->Args({6, 5})->Args({7, 5})->Args({7, 20})->Unit(benchmark::kMicrosecond);

// The same density field summed literally over the first 500 points for
// every sample, through MeshGenerator::marchingCubes: the reference for
// densityMethod (and meshPoints/6 and /7, whose Method Param is 0.5).
void densityLiteral(benchmark::State& state)
{
    const std::vector<Vec3> points = ballOfPoints(2000);
    const float R = densityRadius(state) * 3.0f;
    const std::vector<Vec3> used(points.begin(), points.begin() + 500);
    Vec3 lo = used[0], hi = used[0];
    for (const Vec3& p : used) {
        lo = Vec3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    const SDFEngine field(
        [&used, R](const Vec3& q) {
            float sum = 0.0f;
            for (const Vec3& p : used) {
                const float d = (q - p).length();
                if (d < R)
                    sum += std::exp(-(d * d) / (R * R));
            }
            return 0.5f - sum;
        },
        Vec3(lo.x - R, lo.y - R, lo.z - R), Vec3(hi.x + R, hi.y + R, hi.z + R));
    size_t triangles = 0;
    for (auto _ : state) {
        Mesh mesh = MeshGenerator::marchingCubes(field, 24);
        triangles = mesh.triangles.size();
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(densityLiteral)->Args({6, 5})->Args({7, 5})->Args({7, 20})->Unit(benchmark::kMicrosecond);

void sampleAtMaximum(benchmark::State& state)
{
    AlgorithmLibrary library;
    const auto type = static_cast<AlgorithmLibrary::AlgorithmType>(state.range(0));
    generatorbench::runGenerator(state, library, type, generatorbench::atMaximums(library, type));
}
BENCHMARK(sampleAtMaximum)
    ->DenseRange(AlgorithmLibrary::PCRandomScatter, AlgorithmLibrary::PCICPAlign)
    ->Unit(benchmark::kMillisecond);

// Poisson Disk's dart throwing at its sliders' maximum: 5000 points 1 apart
// in the cube of half-side 5, up to 30 candidates per point, from one seed.
// The board, drawing in blocks, against testing every kept point with draws
// from the standard twister (the same floats), with the distance tests each
// makes.
Vec3 candidate(std::mt19937& g, float a)
{
    const float z = draws::uniformFloat(g, -a, a);
    const float y = draws::uniformFloat(g, -a, a);
    const float x = draws::uniformFloat(g, -a, a);
    return Vec3(x, y, z);
}

Vec3 candidate(draws::UniformFloats& u)
{
    const float z = u();
    const float y = u();
    const float x = u();
    return Vec3(x, y, z);
}

constexpr int64_t kDarts = 5000;
constexpr float kDartDistance = 1.0f, kDartExtent = 5.0f;

void poissonDiskLiteral(benchmark::State& state)
{
    uint64_t tests = 0;
    size_t kept = 0;
    for (auto _ : state) {
        std::mt19937 g(11u);
        std::vector<Vec3> points{candidate(g, kDartExtent)};
        tests = 0;
        for (int64_t t = 0; t < kDarts * 30 && static_cast<int64_t>(points.size()) < kDarts; ++t) {
            const Vec3 c = candidate(g, kDartExtent);
            bool keeps = true;
            for (const Vec3& p : points) {
                ++tests;
                if ((c - p).length() < kDartDistance) {
                    keeps = false;
                    break;
                }
            }
            if (keeps)
                points.push_back(c);
        }
        kept = points.size();
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["tests"] = static_cast<double>(tests);
    state.counters["points"] = static_cast<double>(kept);
}
BENCHMARK(poissonDiskLiteral)->Unit(benchmark::kMillisecond);

void poissonDiskBoard(benchmark::State& state)
{
    uint64_t tests = 0;
    size_t kept = 0;
    for (auto _ : state) {
        draws::UniformFloats u(11u, -kDartExtent, kDartExtent);
        DartBoard board(kDartExtent, kDartDistance);
        board.tryAdd(candidate(u));
        board.throwDarts(u, kDarts, kDarts * 30);
        tests = board.tests();
        kept = board.points().size();
        benchmark::DoNotOptimize(board.points().data());
    }
    state.counters["tests"] = static_cast<double>(tests);
    state.counters["points"] = static_cast<double>(kept);
}
BENCHMARK(poissonDiskBoard)->Unit(benchmark::kMillisecond);

// Drawing the candidates alone: with the standard twister, as the literal
// scan draws them, and (argument 1) in blocks, read in place as the board
// takes the same floats. The floor under each.
void poissonDiskDrawsOnly(benchmark::State& state)
{
    for (auto _ : state) {
        Vec3 sum;
        if (state.range(0) == 0) {
            std::mt19937 g(11u);
            for (int64_t t = 0; t <= kDarts * 30; ++t)
                sum += candidate(g, kDartExtent);
        } else {
            draws::UniformFloats u(11u, -kDartExtent, kDartExtent);
            for (int64_t t = 0; t <= kDarts * 30;) {
                const std::span<const float> drawn = u.pending();
                const auto whole = std::min(static_cast<int64_t>(drawn.size() / 3), kDarts * 30 + 1 - t);
                for (int64_t k = 0; k < whole; ++k)
                    sum += Vec3(drawn[3 * k + 2], drawn[3 * k + 1], drawn[3 * k]);
                u.skip(3 * static_cast<size_t>(whole));
                t += whole;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(poissonDiskDrawsOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
