// Every registered generator at its catalogue defaults. The benchmarks are
// registered from the catalogue itself, so a newly registered type joins
// without a line here.
#include "bench/GeneratorBench.h"

#include <string>

namespace {

void atDefaults(benchmark::State& state, AlgorithmLibrary::AlgorithmType type)
{
    AlgorithmLibrary library;
    generatorbench::runGenerator(state, library, type, library.getAlgorithm(type).parameters);
}

const bool registered = [] {
    const AlgorithmLibrary library;
    for (const auto type : library.getAllRegisteredTypes()) {
        std::string name = "Generate/" + std::to_string(static_cast<int>(type)) + "/" + library.getAlgorithm(type).name;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        benchmark::RegisterBenchmark(name.c_str(), atDefaults, type)->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
