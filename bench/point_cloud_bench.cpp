// The ten meshing methods on a full 2000-point working list, and the
// point-cloud samplers with every slider at its maximum, where the dart
// throwing of Poisson Disk and Sphere Packing is at its slowest.
#include "algorithms/AlgorithmLibrary.h"
#include "geometry/PointCloudMeshing.h"

#include <benchmark/benchmark.h>

#include <random>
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

void sampleAtMaximum(benchmark::State& state)
{
    AlgorithmLibrary library;
    const auto type = static_cast<AlgorithmLibrary::AlgorithmType>(state.range(0));
    auto params = library.getAlgorithm(type).parameters;
    for (AlgorithmParameter& p : params)
        p.value = p.max;
    size_t vertices = 0;
    for (auto _ : state) {
        Mesh mesh = library.generate(type, params);
        vertices = mesh.vertices.size();
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(sampleAtMaximum)
    ->DenseRange(AlgorithmLibrary::PCRandomScatter, AlgorithmLibrary::PCICPAlign)
    ->Unit(benchmark::kMillisecond);

} // namespace
