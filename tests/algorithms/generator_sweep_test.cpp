// Every registered generator, at its catalogue defaults and at the values the
// window's sliders give at positions 0, 50 and 100, must give a mesh whose
// indices are in range and whose numbers are finite.
#include "algorithms/AlgorithmLibrary.h"
#include "support/MeshChecks.h"

#include <gtest/gtest.h>

namespace {

using T = AlgorithmLibrary::AlgorithmType;

class GeneratorSweep : public ::testing::TestWithParam<int> {};

TEST_P(GeneratorSweep, DefaultsAndSliderPositionsGiveWellFormedMeshes)
{
    AlgorithmLibrary library;
    const T type = static_cast<T>(GetParam());
    const auto& algorithm = library.getAlgorithm(type);

    auto params = algorithm.parameters;
    const Mesh atDefaults = library.generate(type, params);
    EXPECT_TRUE(meshchecks::wellFormed(atDefaults)) << algorithm.name << " at defaults";

    for (int position : {0, 50, 100}) {
        auto slid = algorithm.parameters;
        for (AlgorithmParameter& p : slid)
            p.value = sliderValue(position, p.min, p.max);
        const Mesh m = library.generate(type, slid);
        EXPECT_TRUE(meshchecks::wellFormed(m)) << algorithm.name << " at slider position " << position;
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, GeneratorSweep, ::testing::Range(0, AlgorithmLibrary::kAlgorithmCount),
                         [](const ::testing::TestParamInfo<int>& info) { return "type" + std::to_string(info.param); });

} // namespace
