// Every registered generator with the values the window's sliders hold when
// it is first selected: each default truncated to its slider position. The
// first mesh of a selection should come within one 60 Hz frame (16.7 ms);
// the per-run counter frames says how many it takes.
#include "bench/GeneratorBench.h"

#include <string>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

std::vector<AlgorithmParameter> asSliders(std::vector<AlgorithmParameter> params)
{
    for (AlgorithmParameter& p : params)
        p.value = sliderValue(sliderPosition(p.value, p.min, p.max), p.min, p.max);
    return params;
}

void BM_GenerateAtWindowDefaults(benchmark::State& state, AlgorithmLibrary::AlgorithmType type)
{
    AlgorithmLibrary library;
    generatorbench::runGenerator(state, library, type, asSliders(library.getAlgorithm(type).parameters));
    state.counters["frames"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrameSeconds,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const bool registered = [] {
    const AlgorithmLibrary library;
    for (const auto type : library.getAllRegisteredTypes()) {
        std::string name = "BM_GenerateAtWindowDefaults/" + std::to_string(static_cast<int>(type)) + "/" +
                           library.getAlgorithm(type).name;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        benchmark::RegisterBenchmark(name.c_str(), BM_GenerateAtWindowDefaults, type)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
