#include "app/GLViewport.h"
#include "geometry/Mesh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A wavy grid of 2 * cells * cells triangles with vertex normals and colours.
Mesh wavyGrid(int cells)
{
    Mesh mesh;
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

constexpr int kCells = 708; // about one million triangles

size_t drawArrayFloats(const Mesh& mesh)
{
    return mesh.triangles.size() * 3 * GLViewport::floatsPerCorner;
}

// Rebuilding the draw array, as after every new mesh; the array keeps its
// storage between rebuilds, as the viewport's does.
void BM_BuildVertexData(benchmark::State& state)
{
    const Mesh mesh = wavyGrid(kCells);
    std::vector<float> data;
    for (auto _ : state) {
        GLViewport::buildVertexData(mesh, data);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(mesh.triangles.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size() * sizeof(float)));
}
BENCHMARK(BM_BuildVertexData)->Unit(benchmark::kMillisecond);

// The floor: copying as many bytes as the rebuild writes.
void BM_CopySameBytes(benchmark::State& state)
{
    const size_t floats = drawArrayFloats(wavyGrid(kCells));
    const std::vector<float> source(floats, 1.0f);
    std::vector<float> target(floats);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), floats * sizeof(float));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(floats * sizeof(float)));
}
BENCHMARK(BM_CopySameBytes)->Unit(benchmark::kMillisecond);

} // namespace
