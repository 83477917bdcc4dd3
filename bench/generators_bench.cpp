// Every registered generator at its catalogue defaults. The benchmarks are
// registered from the catalogue itself, so a newly registered type joins
// without a line here.
#include "algorithms/AlgorithmLibrary.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void runGenerator(benchmark::State& state, AlgorithmLibrary::AlgorithmType type)
{
    AlgorithmLibrary library;
    const auto params = library.getAlgorithm(type).parameters;
    size_t triangles = 0;
    for (auto _ : state) {
        Mesh mesh = library.generate(type, params);
        triangles = mesh.triangles.size();
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

const bool registered = [] {
    const AlgorithmLibrary library;
    for (const auto type : library.getAllRegisteredTypes()) {
        std::string name = "Generate/" + std::to_string(static_cast<int>(type)) + "/" + library.getAlgorithm(type).name;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        benchmark::RegisterBenchmark(name.c_str(), runGenerator, type)->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
