#pragma once

// Parameter lists as the window would hand them to a generator.

#include "algorithms/AlgorithmLibrary.h"
#include "support/MeshChecks.h"

#include <string>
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
    EXPECT_EQ(m.name, "Mesh") << why; // the name the written files carry
}

// The row's algorithm and the values it sets, to trace a failing row.
inline std::string rowLabel(const AlgorithmLibrary& library, const Counts& c)
{
    std::string s = library.getAlgorithm(c.type).name;
    for (float v : c.values)
        s += " " + std::to_string(v);
    return s;
}

// Every row generated at the window's start values; the rows set no values.
inline void expectCountsAtSliders(const std::vector<Counts>& rows)
{
    AlgorithmLibrary library;
    for (const Counts& c : rows) {
        SCOPED_TRACE(library.getAlgorithm(c.type).name);
        expectCounts(c, library.generate(c.type, windowDefaults(library, c.type)));
    }
}

// Every row generated from the catalogue list with its leading values set.
inline void expectCountsAtValues(const std::vector<Counts>& rows)
{
    AlgorithmLibrary library;
    for (const Counts& c : rows) {
        SCOPED_TRACE(rowLabel(library, c));
        expectCounts(c, library.generate(c.type, withValues(library, c.type, c.values)));
    }
}

// A vertex the row's mesh must have where it is.
struct Probe {
    size_t index;
    Vec3 position;
};

inline void expectProbes(const Mesh& m, const std::vector<Probe>& probes, float tolerance)
{
    for (const Probe& p : probes) {
        ASSERT_LT(p.index, m.vertices.size());
        EXPECT_VEC3_NEAR(m.vertices[p.index].position, p.position, tolerance);
    }
}

} // namespace testparams
