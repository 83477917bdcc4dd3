// A writer should cost little more than its bytes: each format is timed
// against writing its finished content to the same file once, through the
// same file path (temporary file, then rename), and OBJ, STL and PLY against
// the plain string-stream writers the tests hold them to.
#include "export/MeshExporter.h"
#include "export/WriteFile.h"
#include "geometry/GridTriangles.h"
#include "literal/LiteralWriters.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using Writer = bool (*)(const std::string&, const Mesh&);

// A wavy grid of 2·707² ≈ 1 000 000 triangles with varied coordinates, so the
// numbers take their usual width.
const Mesh& millionTriangles()
{
    static const Mesh mesh = [] {
        Mesh m;
        constexpr uint32_t n = 708;
        m.vertices.reserve(n * n);
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t j = 0; j < n; ++j) {
                const float x = 0.0137f * static_cast<float>(i), z = 0.0113f * static_cast<float>(j);
                Vertex v(Vec3(x, std::sin(3.0f * x) * std::cos(2.0f * z), z));
                v.normal = Vec3(0.267f, 0.534f, 0.801f);
                v.color = Vec3(x / 10.0f, 0.5f, z / 8.0f);
                v.uv[0] = static_cast<float>(i) / (n - 1);
                v.uv[1] = static_cast<float>(j) / (n - 1);
                m.vertices.push_back(v);
            }
        appendGridTriangles(m, n - 1, n - 1);
        return m;
    }();
    return mesh;
}

// The same grid with the normals it has and a colour and uv of its own at
// every vertex: no field repeats from one row to the next, so no text can be
// reused.
const Mesh& millionVariedTriangles()
{
    static const Mesh mesh = [] {
        Mesh m = millionTriangles();
        m.computeNormals();
        std::mt19937 g(3);
        std::uniform_real_distribution<float> d(0.0f, 1.0f);
        for (Vertex& v : m.vertices) {
            v.color = Vec3(d(g), d(g), d(g));
            v.uv[0] = d(g);
            v.uv[1] = d(g);
        }
        return m;
    }();
    return mesh;
}

using MeshSource = const Mesh& (*)();

std::string scratchPath(const char* ext)
{
    return (std::filesystem::temp_directory_path() / ("ovolan-export-bench." + std::string(ext))).string();
}

void BM_SaveMillionTriangles(benchmark::State& state, Writer write, const char* ext,
                             MeshSource source = &millionTriangles)
{
    const Mesh& mesh = source();
    const std::string path = scratchPath(ext);
    for (auto _ : state)
        if (!write(path, mesh))
            state.SkipWithError("write failed");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}

// The floor: the same bytes, already formatted, written with one call.
void BM_SaveFinishedBytes(benchmark::State& state, Writer write, const char* ext,
                          MeshSource source = &millionTriangles)
{
    const std::string path = scratchPath(ext);
    write(path, source());
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (auto _ : state)
        if (!writeFile(path, [&](OutputBuffer& out) { out << bytes; }))
            state.SkipWithError("write failed");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    std::filesystem::remove(path);
}

// The reference: the file put together in a string stream, then written.
using LiteralWriter = std::string (*)(const Mesh&);

void BM_SaveByLiteralWriter(benchmark::State& state, LiteralWriter literal, const char* ext,
                            MeshSource source = &millionTriangles)
{
    const Mesh& mesh = source();
    const std::string path = scratchPath(ext);
    for (auto _ : state) {
        const std::string bytes = literal(mesh);
        if (!writeFile(path, [&](OutputBuffer& out) { out << bytes; }))
            state.SkipWithError("write failed");
    }
    std::filesystem::remove(path);
}

BENCHMARK_CAPTURE(BM_SaveMillionTriangles, OBJ, &MeshExporter::exportOBJ, "obj")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveFinishedBytes, OBJ, &MeshExporter::exportOBJ, "obj")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveByLiteralWriter, OBJ, &literal::obj, "obj")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveMillionTriangles, STL, &MeshExporter::exportSTL, "stl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveFinishedBytes, STL, &MeshExporter::exportSTL, "stl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveByLiteralWriter, STL, &literal::stl, "stl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveMillionTriangles, PLY, &MeshExporter::exportPLY, "ply")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveFinishedBytes, PLY, &MeshExporter::exportPLY, "ply")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveByLiteralWriter, PLY, &literal::ply, "ply")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveMillionTriangles, OBJVaried, &MeshExporter::exportOBJ, "obj", &millionVariedTriangles)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveFinishedBytes, OBJVaried, &MeshExporter::exportOBJ, "obj", &millionVariedTriangles)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveMillionTriangles, PLYVaried, &MeshExporter::exportPLY, "ply", &millionVariedTriangles)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveFinishedBytes, PLYVaried, &MeshExporter::exportPLY, "ply", &millionVariedTriangles)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveMillionTriangles, JSONVaried, &MeshExporter::exportJSON, "json", &millionVariedTriangles)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveFinishedBytes, JSONVaried, &MeshExporter::exportJSON, "json", &millionVariedTriangles)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveMillionTriangles, X3DVaried, &MeshExporter::exportX3D, "x3d", &millionVariedTriangles)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveFinishedBytes, X3DVaried, &MeshExporter::exportX3D, "x3d", &millionVariedTriangles)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveMillionTriangles, WRLVaried, &MeshExporter::exportWRL, "wrl", &millionVariedTriangles)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveFinishedBytes, WRLVaried, &MeshExporter::exportWRL, "wrl", &millionVariedTriangles)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveMillionTriangles, DXFVaried, &MeshExporter::exportDXF, "dxf", &millionVariedTriangles)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveFinishedBytes, DXFVaried, &MeshExporter::exportDXF, "dxf", &millionVariedTriangles)
    ->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The float formatter alone: the varied grid's numbers one after another
// into a block, as a row puts them, beside the library's %.6g of the same
// numbers, which gives the same bytes.
std::vector<float> variedNumbers()
{
    std::vector<float> numbers;
    for (const Vertex& v : millionVariedTriangles().vertices)
        for (const float f : {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z})
            numbers.push_back(f);
    return numbers;
}

template <char* (*Put)(char*, float)>
void BM_FormatFloats(benchmark::State& state)
{
    const std::vector<float> numbers = variedNumbers();
    std::vector<char> block(numbers.size() * OutputBuffer::kGeneralRoom);
    for (auto _ : state) {
        char* at = block.data();
        for (const float f : numbers) {
            at = Put(at, f);
            *at++ = ' ';
        }
        benchmark::DoNotOptimize(at);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(numbers.size()));
}

char* putGeneralByLibrary(char* at, float value)
{
    return std::to_chars(at, at + OutputBuffer::kGeneralLength, static_cast<double>(value), std::chars_format::general, 6)
        .ptr;
}

BENCHMARK(BM_FormatFloats<&OutputBuffer::putGeneral>)->Name("BM_FormatFloatsByHand")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatFloats<&putGeneralByLibrary>)->Name("BM_FormatFloatsByToChars")->Unit(benchmark::kMillisecond);

} // namespace
