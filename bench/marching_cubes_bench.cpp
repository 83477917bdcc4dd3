// Marching cubes over the catalogue's gyroid (Scale 2, level 0, one period per
// axis): the generator, which tabulates the field's sines and cosines per grid
// line; the same field through SDFEngine and MeshGenerator::marchingCubes; and
// the literal corner-by-corner method, all giving the same mesh.
#include "algorithms/AlgorithmLibrary.h"
#include "algorithms/conventions.h"
#include "geometry/MeshGenerator.h"
#include "geometry/SDFEngine.h"
#include "literal/LiteralMarchingCubes.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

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

template <class Build>
void meshAt(benchmark::State& state, Build build)
{
    const int resolution = static_cast<int>(state.range(0));
    size_t triangles = 0;
    for (auto _ : state) {
        const Mesh mesh = build(resolution);
        triangles = mesh.triangles.size();
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

// Type 123 with its resolution passed straight to generate, which builds at
// most the volume limit (the slider's 64): a larger argument would time 64 again.
void BM_GyroidGenerator(benchmark::State& state)
{
    AlgorithmLibrary library;
    auto params = library.getAlgorithm(AlgorithmLibrary::GyroidSurfaceMC).parameters;
    params[0].value = 2.0f;
    params[1].value = 0.0f;
    meshAt(state, [&](int resolution) {
        params[2].value = static_cast<float>(resolution);
        return library.generate(AlgorithmLibrary::GyroidSurfaceMC, params);
    });
}
BENCHMARK(BM_GyroidGenerator)->ArgName("resolution")->Arg(32)->Arg(conventions::limits::kVolumeSide)->Unit(benchmark::kMillisecond);

void BM_GyroidMarchingCubes(benchmark::State& state)
{
    const SDFEngine field = gyroidField();
    meshAt(state, [&](int resolution) { return MeshGenerator::marchingCubes(field, resolution); });
}
BENCHMARK(BM_GyroidMarchingCubes)->ArgName("resolution")->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_GyroidLiteralMarchingCubes(benchmark::State& state)
{
    const SDFEngine field = gyroidField();
    meshAt(state, [&](int resolution) { return testmc::literalMarchingCubes(field, resolution); });
}
BENCHMARK(BM_GyroidLiteralMarchingCubes)->ArgName("resolution")->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_GyroidSurfels(benchmark::State& state)
{
    const SDFEngine field = gyroidField();
    const int resolution = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const Mesh mesh = MeshGenerator::surfels(field, resolution);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
}
BENCHMARK(BM_GyroidSurfels)->ArgName("resolution")->Arg(64)->Unit(benchmark::kMillisecond);

} // namespace
