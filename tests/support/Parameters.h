#pragma once

// Parameter lists as the window would hand them to a generator.

#include "algorithms/AlgorithmLibrary.h"
#include "support/MeshChecks.h"

#include <vector>

namespace testparams {

// The values the window's sliders hold once the algorithm is selected:
// every default truncated to its slider position.
inline std::vector<AlgorithmParameter> asSliders(std::vector<AlgorithmParameter> params)
{
    for (AlgorithmParameter& p : params)
        p.value = sliderValue(sliderPosition(p.value, p.min, p.max), p.min, p.max);
    return params;
}

inline std::vector<AlgorithmParameter> windowDefaults(const AlgorithmLibrary& library,
                                                      AlgorithmLibrary::AlgorithmType type)
{
    return asSliders(library.getAlgorithm(type).parameters);
}

// The catalogue list with its leading values replaced.
inline std::vector<AlgorithmParameter> withValues(const AlgorithmLibrary& library, AlgorithmLibrary::AlgorithmType type,
                                                  const std::vector<float>& values)
{
    auto params = library.getAlgorithm(type).parameters;
    for (size_t k = 0; k < values.size(); ++k)
        params.at(k).value = values[k];
    return params;
}

// One row of a generator's count table.
struct Counts {
    AlgorithmLibrary::AlgorithmType type;
    std::vector<float> values; // leading parameters; the rest keep their defaults
    size_t vertices;
    size_t triangles;
    const char* why = nullptr; // how the counts come about, shown when the row fails
};

inline void expectCounts(const Counts& c, const Mesh& m)
{
    const char* why = c.why ? c.why : "";
    EXPECT_EQ(m.vertices.size(), c.vertices) << why;
    EXPECT_EQ(m.triangles.size(), c.triangles) << why;
    EXPECT_TRUE(meshchecks::wellFormed(m)) << why;
    EXPECT_TRUE(meshchecks::normalsUnitOrZero(m)) << why;
}

} // namespace testparams
