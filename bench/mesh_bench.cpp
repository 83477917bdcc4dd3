#include "algorithms/AlgorithmLibrary.h"
#include "bench/GeneratorBench.h"
#include "geometry/GridTriangles.h"
#include "geometry/Mesh.h"
#include "geometry/MeshGenerator.h"
#include "literal/LiteralSubdivide.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace {

// Subdivision as it stood before the per-vertex edge slices, kept word for
// word to time the fast one against: a hash map of edges, midpoints pushed
// as they are found.
namespace hashmap {

Vertex midpointVertex(const Vertex& a, const Vertex& b)
{
    Vertex m;
    m.position = (a.position + b.position) * 0.5f;
    m.color = (a.color + b.color) * 0.5f;
    m.uv[0] = (a.uv[0] + b.uv[0]) * 0.5f;
    m.uv[1] = (a.uv[1] + b.uv[1]) * 0.5f;
    const Vec3 s = a.normal + b.normal;
    const float len = s.length();
    m.normal = len > 0.0f ? Vec3(s.x / len, s.y / len, s.z / len) : Vec3(0.0f, 0.0f, 0.0f);
    return m;
}

void subdivide(Mesh& mesh, int iterations)
{
    for (int iter = 0; iter < iterations; ++iter) {
        // Shared edges get one midpoint; keyed by (smaller, larger) index.
        // The order of the map is never observed (indices follow the order
        // of creation), so a hash map serves.
        std::unordered_map<uint64_t, uint32_t> midpoints;
        midpoints.reserve(mesh.triangles.size() * 2);
        auto midpoint = [&](uint32_t u, uint32_t w) {
            const auto key = std::minmax(u, w);
            const uint64_t packed = (static_cast<uint64_t>(key.first) << 32) | key.second;
            const auto [it, inserted] = midpoints.try_emplace(packed, 0u);
            if (inserted) {
                it->second = static_cast<uint32_t>(mesh.vertices.size());
                // Build before pushing: push_back may reallocate what the arguments refer to.
                const Vertex m = midpointVertex(mesh.vertices[u], mesh.vertices[w]);
                mesh.vertices.push_back(m);
            }
            return it->second;
        };

        std::vector<Triangle> next;
        next.reserve(mesh.triangles.size() * 4);
        for (const Triangle& t : mesh.triangles) {
            const uint32_t ab = midpoint(t.i0, t.i1);
            const uint32_t bc = midpoint(t.i1, t.i2);
            const uint32_t ca = midpoint(t.i2, t.i0);
            next.push_back({t.i0, ab, ca});
            next.push_back({t.i1, bc, ab});
            next.push_back({t.i2, ca, bc});
            next.push_back({ab, bc, ca});
        }
        mesh.triangles = std::move(next);
    }
}

} // namespace hashmap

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

// Passes over the grid (range 1), the copy of the input outside the timing;
// beside them the same passes done with the hash map the edge slices
// replaced and with an ordered map. One pass at about a million triangles; three
// passes, as the stack's Subdivide step at its largest setting takes them,
// from 3 200, 20 000 and 125 000 triangles.
template <void (*Subdivide)(Mesh&, int)>
void BM_SubdivideGrid(benchmark::State& state)
{
    const Mesh base = gridMesh(static_cast<int>(state.range(0)));
    const auto passes = static_cast<int>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        Mesh mesh = base;
        state.ResumeTiming();
        Subdivide(mesh, passes);
        benchmark::DoNotOptimize(mesh.triangles.data());
        state.PauseTiming();
        mesh = Mesh();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(base.triangles.size()));
}
// One pass at the largest grid, three from each of the smaller.
void subdivideSettings(benchmark::internal::Benchmark* b)
{
    b->Args({700, 1})->Args({40, 3})->Args({100, 3})->Args({250, 3})->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_SubdivideGrid<MeshGenerator::subdivide>)->Name("BM_SubdivideGrid")->Apply(subdivideSettings);
BENCHMARK(BM_SubdivideGrid<hashmap::subdivide>)->Name("BM_SubdivideGridByHashMap")->Apply(subdivideSettings);
BENCHMARK(BM_SubdivideGrid<literal::subdivide>)
    ->Name("BM_SubdivideGridByOrderedMap")
    ->Args({700, 1})
    ->Args({100, 3})
    ->Unit(benchmark::kMillisecond);

// The catalogue's Subdivide demonstration and the generators built on
// subdivision, every slider at its maximum.
void BM_SubdivisionGeneratorAtMaximum(benchmark::State& state, AlgorithmLibrary::AlgorithmType type)
{
    AlgorithmLibrary library;
    generatorbench::runGenerator(state, library, type, generatorbench::atMaximums(library, type));
}
BENCHMARK_CAPTURE(BM_SubdivisionGeneratorAtMaximum, Subdivide, AlgorithmLibrary::ModSubdivide)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SubdivisionGeneratorAtMaximum, GeoSphere, AlgorithmLibrary::PrimGeosphere)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SubdivisionGeneratorAtMaximum, GeodesicDome, AlgorithmLibrary::GeodesicDome)
    ->Unit(benchmark::kMicrosecond);

} // namespace
