#include "app/GLViewport.h"
#include "geometry/GridTriangles.h"
#include "geometry/Mesh.h"
#include "literal/ReferenceDrawArray.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

// A wavy grid of 2 * cells * cells triangles with vertex normals and colours.
Mesh wavyGrid(int cells)
{
    Mesh mesh;
    mesh.vertices.reserve(static_cast<size_t>(cells + 1) * static_cast<size_t>(cells + 1));
    mesh.triangles.reserve(2 * static_cast<size_t>(cells) * static_cast<size_t>(cells));
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j) {
            const auto x = static_cast<float>(i);
            const auto z = static_cast<float>(j);
            Vertex v(Vec3(x, std::sin(0.05f * x) * std::cos(0.05f * z), z), Vec3(0.0f, 1.0f, 0.0f));
            v.color = Vec3(x / static_cast<float>(cells), 0.5f, z / static_cast<float>(cells));
            mesh.vertices.push_back(v);
        }
    appendGridTriangles(mesh, cells, cells);
    return mesh;
}

// Built once per size: benchmark functions run several times.
const Mesh& grid(int64_t cells)
{
    static std::map<int64_t, Mesh> meshes;
    auto found = meshes.find(cells);
    if (found == meshes.end())
        found = meshes.emplace(cells, wavyGrid(static_cast<int>(cells))).first;
    return found->second;
}

constexpr int kMillion = 708;        // about one million triangles
constexpr int kTwentyMillion = 3163; // about twenty million triangles

size_t drawArrayBytes(const Mesh& mesh)
{
    return mesh.triangles.size() * 3 * GLViewport::floatsPerCorner * sizeof(float);
}

// Triangles read and bytes written per second.
void report(benchmark::State& state, const Mesh& mesh, size_t bytes)
{
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(mesh.triangles.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

// What is rebuilt: the draw array, by the viewport's builder and by the
// builder it replaced, and the vertex markers of the mode that shows them.
struct DrawArray {
    using Array = GLViewport::DrawArray;
    static void build(const Mesh& mesh, Array& out) { GLViewport::buildVertexData(mesh, out); }
};
struct ReplacedDrawArray {
    using Array = std::vector<float>;
    static void build(const Mesh& mesh, Array& out) { reference::buildVertexData(mesh, out); }
};
struct Markers {
    using Array = GLViewport::DrawArray;
    static void build(const Mesh& mesh, Array& out) { GLViewport::buildMarkerData(mesh, out); }
};

// Rebuilding for every new mesh of the same size: the array keeps its
// storage between rebuilds, as the viewport's does, so the first build,
// which touches every page, runs before the timing.
template <typename Built>
void BM_Rebuild(benchmark::State& state)
{
    const Mesh& mesh = grid(state.range(0));
    typename Built::Array data;
    Built::build(mesh, data);
    for (auto _ : state) {
        Built::build(mesh, data);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    report(state, mesh, data.size() * sizeof(float));
}
BENCHMARK_TEMPLATE(BM_Rebuild, DrawArray)->ArgName("cells")->Arg(kMillion)->Arg(kTwentyMillion)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Rebuild, ReplacedDrawArray)->ArgName("cells")->Arg(kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Rebuild, Markers)->ArgName("cells")->Arg(kMillion)->Unit(benchmark::kMillisecond);

// The first build for a larger mesh: fresh storage, every page touched anew.
template <typename Built>
void BM_RebuildFresh(benchmark::State& state)
{
    const Mesh& mesh = grid(state.range(0));
    size_t bytes = 0;
    for (auto _ : state) {
        typename Built::Array data;
        Built::build(mesh, data);
        bytes = data.size() * sizeof(float);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    report(state, mesh, bytes);
}
BENCHMARK_TEMPLATE(BM_RebuildFresh, DrawArray)->ArgName("cells")->Arg(kMillion)->Arg(kTwentyMillion)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RebuildFresh, ReplacedDrawArray)->ArgName("cells")->Arg(kMillion)->Unit(benchmark::kMillisecond);

// The points of a sampler left unmeshed: the grid's vertices without triangles.
const Mesh& pointSet(int64_t cells)
{
    static std::map<int64_t, Mesh> meshes;
    auto found = meshes.find(cells);
    if (found == meshes.end()) {
        Mesh points;
        points.vertices = grid(cells).vertices;
        found = meshes.emplace(cells, std::move(points)).first;
    }
    return found->second;
}

// The point array of a mesh without triangles, rebuilt into kept storage;
// items are points.
void BM_RebuildPoints(benchmark::State& state)
{
    const Mesh& mesh = pointSet(state.range(0));
    GLViewport::DrawArray data;
    GLViewport::buildPointData(mesh, data);
    for (auto _ : state) {
        GLViewport::buildPointData(mesh, data);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(mesh.vertices.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size() * sizeof(float)));
}
BENCHMARK(BM_RebuildPoints)->ArgName("cells")->Arg(kMillion)->Arg(kTwentyMillion)->Unit(benchmark::kMillisecond);

// The floor: copying as many bytes as the rebuild writes.
void BM_CopySameBytes(benchmark::State& state)
{
    const Mesh& mesh = grid(state.range(0));
    const size_t floats = drawArrayBytes(mesh) / sizeof(float);
    const std::vector<float> source(floats, 1.0f);
    std::vector<float> target(floats);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), floats * sizeof(float));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    report(state, mesh, floats * sizeof(float));
}
BENCHMARK(BM_CopySameBytes)->ArgName("cells")->Arg(kMillion)->Unit(benchmark::kMillisecond);

} // namespace
