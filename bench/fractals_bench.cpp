// The fractal generators whose size grows fastest with their sliders, up to
// the top of their ranges: the Menger sponge (20^n cubes), the branching tree
// (up to 5^7 branches) and the fern (one sphere per point).
#include "bench/GeneratorBench.h"
#include "geometry/MeshGenerator.h"
#include "literal/LiteralSponge.h"

namespace {

using generatorbench::runGenerator;

using T = AlgorithmLibrary::AlgorithmType;

// The catalogue defaults with parameter `position` set to the benchmark's argument.
void runWithArgument(benchmark::State& state, T type, size_t position)
{
    AlgorithmLibrary library;
    auto params = library.getAlgorithm(type).parameters;
    params.at(position).value = static_cast<float>(state.range(0));
    runGenerator(state, library, type, params);
}

void BM_MengerSponge(benchmark::State& state)
{
    runWithArgument(state, T::FracMengerSponge, 1);
}
BENCHMARK(BM_MengerSponge)->ArgName("iterations")->DenseRange(3, 5)->Unit(benchmark::kMillisecond);

// Beside it, the floor: a mesh of the sponge's size written once into fresh
// storage (and freed, as the generator's is); and the sponge built cube by
// cube, each with its normals recomputed.
void BM_MengerSpongeWriteOnce(benchmark::State& state)
{
    size_t cubes = 1;
    for (int k = 0; k < state.range(0); ++k)
        cubes *= 20;
    const Mesh cube = MeshGenerator::createCube(1.0f);
    for (auto _ : state) {
        Mesh mesh;
        mesh.vertices.assign(cubes * cube.vertices.size(), cube.vertices.front());
        mesh.triangles.assign(cubes * cube.triangles.size(), cube.triangles.front());
        benchmark::DoNotOptimize(mesh.vertices.data());
        benchmark::DoNotOptimize(mesh.triangles.data());
    }
}
BENCHMARK(BM_MengerSpongeWriteOnce)->ArgName("iterations")->DenseRange(3, 5)->Unit(benchmark::kMillisecond);

void BM_MengerSpongeCubeByCube(benchmark::State& state)
{
    AlgorithmLibrary library;
    const float size = library.getAlgorithm(T::FracMengerSponge).parameters.at(0).value;
    for (auto _ : state) {
        Mesh mesh = literal::mengerSponge(size, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
}
BENCHMARK(BM_MengerSpongeCubeByCube)->ArgName("iterations")->DenseRange(3, 4)->Unit(benchmark::kMillisecond);

void BM_Fern(benchmark::State& state)
{
    runWithArgument(state, T::FracFern, 1);
}
BENCHMARK(BM_Fern)->ArgName("iterations")->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_BranchingTreeAtMaximums(benchmark::State& state)
{
    AlgorithmLibrary library;
    runGenerator(state, library, T::BranchingTree, generatorbench::atMaximums(library, T::BranchingTree));
}
BENCHMARK(BM_BranchingTreeAtMaximums)->Unit(benchmark::kMillisecond);

} // namespace
