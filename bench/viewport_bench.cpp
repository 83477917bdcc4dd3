#include "app/GLViewport.h"
#include "geometry/Mesh.h"
#include "tests/support/ReferenceDrawArray.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <map>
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
    const auto w = static_cast<uint32_t>(cells + 1);
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            const uint32_t a = static_cast<uint32_t>(i) * w + static_cast<uint32_t>(j);
            mesh.triangles.push_back({a, a + w, a + 1});
            mesh.triangles.push_back({a + 1, a + w, a + w + 1});
        }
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

void report(benchmark::State& state, const Mesh& mesh)
{
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(mesh.triangles.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(drawArrayBytes(mesh)));
}

// Rebuilding the draw array, as after every new mesh of the same size; the
// array keeps its storage between rebuilds, as the viewport's does, so the
// first build that touches its pages runs before the timing.
void BM_RebuildDrawArray(benchmark::State& state)
{
    const Mesh& mesh = grid(state.range(0));
    GLViewport::DrawArray data;
    GLViewport::buildVertexData(mesh, data);
    for (auto _ : state) {
        GLViewport::buildVertexData(mesh, data);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    report(state, mesh);
}
BENCHMARK(BM_RebuildDrawArray)->Arg(kMillion)->Arg(kTwentyMillion)->Unit(benchmark::kMillisecond);

// The first build for a larger mesh: fresh storage, every page touched anew.
void BM_RebuildDrawArrayFresh(benchmark::State& state)
{
    const Mesh& mesh = grid(state.range(0));
    for (auto _ : state) {
        GLViewport::DrawArray data;
        GLViewport::buildVertexData(mesh, data);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    report(state, mesh);
}
BENCHMARK(BM_RebuildDrawArrayFresh)->Arg(kMillion)->Arg(kTwentyMillion)->Unit(benchmark::kMillisecond);

// The builder it replaced, on the same mesh, reused and fresh.
void BM_RebuildDrawArrayOld(benchmark::State& state)
{
    const Mesh& mesh = grid(state.range(0));
    std::vector<float> data;
    reference::buildVertexData(mesh, data);
    for (auto _ : state) {
        reference::buildVertexData(mesh, data);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    report(state, mesh);
}
BENCHMARK(BM_RebuildDrawArrayOld)->Arg(kMillion)->Unit(benchmark::kMillisecond);

void BM_RebuildDrawArrayOldFresh(benchmark::State& state)
{
    const Mesh& mesh = grid(state.range(0));
    for (auto _ : state) {
        std::vector<float> data;
        reference::buildVertexData(mesh, data);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    report(state, mesh);
}
BENCHMARK(BM_RebuildDrawArrayOldFresh)->Arg(kMillion)->Unit(benchmark::kMillisecond);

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
    report(state, mesh);
}
BENCHMARK(BM_CopySameBytes)->Arg(kMillion)->Unit(benchmark::kMillisecond);

// The vertex markers of the mode that shows vertices, rebuilt in place.
void BM_RebuildMarkers(benchmark::State& state)
{
    const Mesh& mesh = grid(state.range(0));
    GLViewport::DrawArray data;
    GLViewport::buildMarkerData(mesh, data);
    for (auto _ : state) {
        GLViewport::buildMarkerData(mesh, data);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(mesh.vertices.size()));
}
BENCHMARK(BM_RebuildMarkers)->Arg(kMillion)->Unit(benchmark::kMillisecond);

} // namespace
