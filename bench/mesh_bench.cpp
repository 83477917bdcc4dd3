#include "geometry/GridTriangles.h"
#include "geometry/Mesh.h"
#include "geometry/MeshGenerator.h"
#include "tests/geometry/LiteralSubdivide.h"

#include <benchmark/benchmark.h>

namespace {

// A wavy grid of 2·cells² triangles (cells = 700: about one million).
Mesh gridMesh(int cells)
{
    Mesh mesh;
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j)
            mesh.vertices.emplace_back(Vec3(static_cast<float>(i), std::sin(0.1f * i * j), static_cast<float>(j)));
    appendGridTriangles(mesh, cells, cells);
    return mesh;
}

void BM_ComputeNormals(benchmark::State& state)
{
    Mesh mesh = gridMesh(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        mesh.computeNormals();
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(mesh.triangles.size()));
}
BENCHMARK(BM_ComputeNormals)->Arg(100)->Arg(700);

// One pass over the grid, the copy of the input outside the timing; beside
// it the same pass done with an ordered map of edges.
template <void (*Subdivide)(Mesh&, int)>
void BM_Subdivide(benchmark::State& state)
{
    const Mesh base = gridMesh(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Mesh mesh = base;
        state.ResumeTiming();
        Subdivide(mesh, 1);
        benchmark::DoNotOptimize(mesh.triangles.data());
        state.PauseTiming();
        mesh = Mesh();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(base.triangles.size()));
}
BENCHMARK(BM_Subdivide<MeshGenerator::subdivide>)->Name("BM_Subdivide")->Arg(100)->Arg(700)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Subdivide<literal::subdivide>)->Name("BM_SubdividePlainMap")->Arg(100)->Arg(700)->Unit(benchmark::kMillisecond);

} // namespace
