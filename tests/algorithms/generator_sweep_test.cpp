// Every registered generator, at its defaults and at both ends of every
// range, must give a mesh whose indices are in range and whose numbers are finite.
#include "algorithms/AlgorithmLibrary.h"
#include "support/MeshChecks.h"

#include <gtest/gtest.h>

namespace {

using T = AlgorithmLibrary::AlgorithmType;

class GeneratorSweep : public ::testing::TestWithParam<int> {};

TEST_P(GeneratorSweep, DefaultsAndRangeEndsGiveWellFormedMeshes)
{
    AlgorithmLibrary library;
    const T type = static_cast<T>(GetParam());
    const auto& algorithm = library.getAlgorithm(type);

    auto params = algorithm.parameters;
    const Mesh atDefaults = library.generate(type, params);
    EXPECT_TRUE(meshchecks::wellFormed(atDefaults)) << algorithm.name << " at defaults";

    for (auto end : {&AlgorithmParameter::min, &AlgorithmParameter::max}) {
        auto edge = algorithm.parameters;
        for (AlgorithmParameter& p : edge)
            p.value = p.*end;
        const Mesh m = library.generate(type, edge);
        EXPECT_TRUE(meshchecks::wellFormed(m))
            << algorithm.name << (end == &AlgorithmParameter::min ? " at minimums" : " at maximums");
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, GeneratorSweep, ::testing::Range(0, AlgorithmLibrary::kAlgorithmCount),
                         [](const ::testing::TestParamInfo<int>& info) { return "type" + std::to_string(info.param); });

} // namespace
