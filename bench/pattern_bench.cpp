// The pattern builders at the largest counts the catalogue allows: the
// triangulation is quadratic in its sites, the Voronoi floor scans every
// site for each of its 10000 cells.
#include "geometry/PatternGenerator.h"

#include <benchmark/benchmark.h>

namespace {

void delaunayTriangulation(benchmark::State& state)
{
    const auto sites = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Mesh mesh = PatternGenerator::createDelaunayTriangulation(sites, 10.0f);
        benchmark::DoNotOptimize(mesh.triangles.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(delaunayTriangulation)->ArgName("sites")->Arg(25)->Arg(50)->Arg(100)->Complexity()->Unit(benchmark::kMicrosecond);

void voronoiDiagram(benchmark::State& state)
{
    const auto sites = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Mesh mesh = PatternGenerator::createVoronoi2D(sites, 10.0f, 2.0f);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
}
BENCHMARK(voronoiDiagram)->ArgName("sites")->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

void noiseSurface(benchmark::State& state)
{
    const auto resolution = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Mesh mesh = PatternGenerator::createPerlinNoiseSurface(resolution, 0.5f, 10.0f);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
}
BENCHMARK(noiseSurface)->ArgName("resolution")->Arg(128)->Unit(benchmark::kMicrosecond);

} // namespace
