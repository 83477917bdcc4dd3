// Every registered generator at its catalogue defaults and at the values the
// window's sliders hold when it is first selected (each default truncated to
// its slider position), which build the first mesh the user sees. That mesh
// should come within one 60 Hz frame: the counter frames says how many it
// takes. The benchmarks are registered from the catalogue itself, so a newly
// registered type joins without a line here. Then Evolutionary Shape beside
// its literal search.
#include "algorithms/EvolutionaryShape.h"
#include "bench/GeneratorBench.h"
#include "literal/LiteralEvolutionaryShape.h"

#include <cstdint>
#include <random>
#include <string>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

std::vector<AlgorithmParameter> asSliders(std::vector<AlgorithmParameter> params)
{
    for (AlgorithmParameter& p : params)
        p.value = sliderValue(sliderPosition(p.value, p.min, p.max), p.min, p.max);
    return params;
}

void atDefaults(benchmark::State& state, AlgorithmLibrary::AlgorithmType type, bool sliders)
{
    AlgorithmLibrary library;
    const auto& defaults = library.getAlgorithm(type).parameters;
    generatorbench::runGenerator(state, library, type, sliders ? asSliders(defaults) : defaults);
    state.counters["frames"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrameSeconds,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const bool registered = [] {
    const AlgorithmLibrary library;
    for (const bool sliders : {false, true})
        for (const auto type : library.getAllRegisteredTypes()) {
            std::string name = std::string(sliders ? "GenerateAtSliderDefaults/" : "GenerateAtCatalogueDefaults/") +
                               std::to_string(static_cast<int>(type)) + "/" + library.getAlgorithm(type).name;
            for (char& c : name)
                if (c == ' ')
                    c = '_';
            benchmark::RegisterBenchmark(name.c_str(), atDefaults, type, sliders)->Unit(benchmark::kMillisecond);
        }
    return true;
}();

// Evolutionary Shape, the slowest generator at the window's start values
// (19 generations of 9 networks, complexity 4.96) and at its sliders'
// maximum (50 of 20, complexity 10), beside the literal search: every
// network scored again each generation from a full trial mesh. Both draw
// their network seeds from the same stream.
struct EvolutionSetting {
    int generations, population;
    float complexity;
};
constexpr EvolutionSetting kEvolutionStart{19, 9, 4.96f}, kEvolutionMaximum{50, 20, 10.0f};

template <typename Search>
void runEvolution(benchmark::State& state, const EvolutionSetting& s, Search search)
{
    for (auto _ : state) {
        std::mt19937 seeds(2024u);
        Mesh mesh = search(s.generations, s.population, s.complexity, [&seeds] { return static_cast<std::uint32_t>(seeds()); });
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
}

void evolutionaryShapeLiteral(benchmark::State& state, EvolutionSetting s)
{
    runEvolution(state, s, literal::evolutionaryShape);
}
void evolutionaryShape(benchmark::State& state, EvolutionSetting s)
{
    runEvolution(state, s, evolutionaryshape::evolve);
}
BENCHMARK_CAPTURE(evolutionaryShapeLiteral, start, kEvolutionStart)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(evolutionaryShape, start, kEvolutionStart)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(evolutionaryShapeLiteral, maximum, kEvolutionMaximum)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(evolutionaryShape, maximum, kEvolutionMaximum)->Unit(benchmark::kMillisecond);

} // namespace
