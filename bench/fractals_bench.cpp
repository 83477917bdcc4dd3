// The fractal generators whose size grows fastest with their sliders, up to
// the top of their ranges: the Menger sponge (20^n cubes), the branching tree
// (up to 5^7 branches) and the fern (one sphere per point).
#include "bench/GeneratorBench.h"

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
BENCHMARK(BM_MengerSponge)->DenseRange(3, 5)->Unit(benchmark::kMillisecond);

void BM_FernIterations(benchmark::State& state)
{
    runWithArgument(state, T::FracFern, 1);
}
BENCHMARK(BM_FernIterations)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_BranchingTreeAtMaximums(benchmark::State& state)
{
    AlgorithmLibrary library;
    runGenerator(state, library, T::BranchingTree, generatorbench::atMaximums(library, T::BranchingTree));
}
BENCHMARK(BM_BranchingTreeAtMaximums)->Unit(benchmark::kMillisecond);

} // namespace
