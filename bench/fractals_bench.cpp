// The fractal generators whose size grows fastest with their sliders, up to
// the top of their ranges: the Menger sponge (20^n cubes), the branching tree
// (up to 5^7 branches) and the fern (one sphere per point).
#include "algorithms/AlgorithmLibrary.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using T = AlgorithmLibrary::AlgorithmType;

void runGenerator(benchmark::State& state, AlgorithmLibrary& library, T type,
                  const std::vector<AlgorithmParameter>& params)
{
    size_t triangles = 0;
    for (auto _ : state) {
        Mesh mesh = library.generate(type, params);
        triangles = mesh.triangles.size();
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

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
BENCHMARK(BM_MengerSponge)->DenseRange(3, 5)->Unit(benchmark::kMillisecond);

void BM_FernIterations(benchmark::State& state)
{
    runWithArgument(state, T::FracFern, 1);
}
BENCHMARK(BM_FernIterations)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_BranchingTreeAtMaximums(benchmark::State& state)
{
    AlgorithmLibrary library;
    auto params = library.getAlgorithm(T::BranchingTree).parameters;
    for (AlgorithmParameter& p : params)
        p.value = p.max;
    runGenerator(state, library, T::BranchingTree, params);
}
BENCHMARK(BM_BranchingTreeAtMaximums)->Unit(benchmark::kMillisecond);

} // namespace
