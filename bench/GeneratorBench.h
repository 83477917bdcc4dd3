#pragma once

// Running one catalogue generator in a benchmark loop.

#include "algorithms/AlgorithmLibrary.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace generatorbench {

// Times generate(type, params) and reports the size of the last mesh.
inline void runGenerator(benchmark::State& state, AlgorithmLibrary& library, AlgorithmLibrary::AlgorithmType type,
                         const std::vector<AlgorithmParameter>& params)
{
    size_t vertices = 0;
    size_t triangles = 0;
    for (auto _ : state) {
        Mesh mesh = library.generate(type, params);
        vertices = mesh.vertices.size();
        triangles = mesh.triangles.size();
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["triangles"] = static_cast<double>(triangles);
}

// The catalogue list of type with every value at the top of its range.
inline std::vector<AlgorithmParameter> atMaximums(const AlgorithmLibrary& library, AlgorithmLibrary::AlgorithmType type)
{
    auto params = library.getAlgorithm(type).parameters;
    for (AlgorithmParameter& p : params)
        p.value = p.max;
    return params;
}

} // namespace generatorbench
