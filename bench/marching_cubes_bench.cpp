#include "geometry/MeshGenerator.h"
#include "geometry/SDFEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The catalogue's gyroid: Scale 2, level 0, one period per axis.
SDFEngine gyroidField()
{
    const float s = 2.0f;
    const auto L = static_cast<float>(3.141592653589793 * static_cast<double>(s));
    return SDFEngine(
        [s](const Vec3& p) {
            const float X = p.x / s, Y = p.y / s, Z = p.z / s;
            return std::sin(X) * std::cos(Y) + std::sin(Y) * std::cos(Z) + std::cos(X) * std::sin(Z);
        },
        Vec3(-L, -L, -L), Vec3(L, L, L));
}

// Sampling and contouring together, as a generator call does it.
void BM_GyroidMarchingCubes(benchmark::State& state)
{
    const SDFEngine field = gyroidField();
    const int resolution = static_cast<int>(state.range(0));
    size_t triangles = 0;
    for (auto _ : state) {
        const Mesh mesh = MeshGenerator::marchingCubes(field, resolution);
        triangles = mesh.triangles.size();
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_GyroidMarchingCubes)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_GyroidSurfels(benchmark::State& state)
{
    const SDFEngine field = gyroidField();
    const int resolution = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const Mesh mesh = MeshGenerator::surfels(field, resolution);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
}
BENCHMARK(BM_GyroidSurfels)->Arg(64)->Unit(benchmark::kMillisecond);

} // namespace
