// Size predictions must equal what the generators build, and the budget must
// refuse results past it from their sizes alone.
#include "algorithms/AlgorithmLibrary.h"
#include "algorithms/MeshSize.h"
#include "support/Parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace testparams;
using meshsize::MeshSize;
using T = AlgorithmLibrary::AlgorithmType;

// Settings cheap enough to build under the sanitizers; predictions past
// this are only compared in the budget tests below.
constexpr uint64_t kAffordable = 1'500'000;

std::string label(const AlgorithmLibrary& library, T type, const std::vector<AlgorithmParameter>& params)
{
    std::string s = library.getAlgorithm(type).name;
    for (const AlgorithmParameter& p : params)
        s += " " + std::to_string(p.value);
    return s;
}

void expectPredictionIsExact(AlgorithmLibrary& library, T type, const std::vector<AlgorithmParameter>& params)
{
    const auto size = meshsize::predicted(type, params);
    ASSERT_TRUE(size.has_value()) << label(library, type, params);
    ASSERT_LE(size->vertices, kAffordable) << label(library, type, params);
    ASSERT_LE(size->triangles, kAffordable) << label(library, type, params);
    const Mesh built = library.generate(type, params);
    EXPECT_EQ(*size, meshsize::of(built)) << label(library, type, params);
}

// Every type that claims a prediction at the window's defaults or at the
// slider's ends and middle, all sliders together and one at a time.
TEST(MeshSizePrediction, EqualsTheBuiltCountsAtTheSliderPositions)
{
    AlgorithmLibrary library;
    int predictedTypes = 0;
    for (int t = 0; t < AlgorithmLibrary::kAlgorithmCount; ++t) {
        const auto type = static_cast<T>(t);
        const auto defaults = windowDefaults(library, type);
        std::vector<std::vector<AlgorithmParameter>> settings = {defaults};
        for (int position : {0, 50, 100}) {
            auto all = defaults;
            for (size_t k = 0; k < all.size(); ++k) {
                auto one = defaults;
                one[k].value = sliderValue(position, one[k].min, one[k].max);
                all[k].value = one[k].value;
                settings.push_back(one);
            }
            settings.push_back(all);
        }
        bool claims = false;
        for (const auto& params : settings) {
            const auto size = meshsize::predicted(type, params);
            if (!size)
                continue;
            claims = true;
            if (size->vertices <= kAffordable && size->triangles <= kAffordable)
                expectPredictionIsExact(library, type, params);
        }
        predictedTypes += claims ? 1 : 0;
    }
    EXPECT_EQ(predictedTypes, 11);
}

// The edges of each formula: counts of zero and below, the radius that ends
// a recursion early, the walk's dropped points, the 3D switch.
TEST(MeshSizePrediction, EqualsTheBuiltCountsAtTheEdgesOfEachFormula)
{
    AlgorithmLibrary library;
    const struct {
        T type;
        std::vector<float> values;
    } rows[] = {
        {T::BranchingTree, {0.1f, 0.5f, 7, 10, 5}},   // seven levels, just above the smallest radius
        {T::BranchingTree, {0.02f, 1, 7, 30, 3}},     // the radius ends it after two levels
        {T::BranchingTree, {0.3f, 2, 0, 30, 3}},      // no levels
        {T::BranchingTree, {0.3f, 2, 4, 30, 0}},      // no children: the trunk alone
        {T::FracFern, {1, 0, 0.05f}},
        {T::FracFern, {1, 101, 0.05f}},
        {T::FracFern, {1, 102, 0.05f}},
        {T::FracMengerSponge, {3, -2}},
        {T::FracMengerSponge, {3, 0}},
        {T::FracMengerSponge, {3, 2}},
        {T::FracSierpinski, {0, 2, 0}},
        {T::FracSierpinski, {6, 2, 0}},
        {T::FracSierpinski, {0, 2, 1}},
        {T::FracSierpinski, {1, 2, 1}},
        {T::FracSierpinski, {6, 2, 1}},
        {T::FracDragonCurve, {0, 1, 0.1f}},
        {T::FracDragonCurve, {15, 0.5f, 0.1f}},
        {T::StructDiamondLattice, {3, 0, 0.1f}},
        {T::StructDiamondLattice, {3, 1, 0.1f}},
        {T::StructPipeNetwork, {16, 5, 0.5f, 4}},
        {T::StructPipeNetwork, {4, 2, 0.03f, 5}},     // the radius ends it after two levels
        {T::StructPipeNetwork, {0, 2, 0.2f, 3}},      // no branches: the first pipe alone
        {T::StructPipeNetwork, {8, 2, 0.2f, 0}},
        {T::StructLattice, {2, 10, 0.1f}},
        {T::StructLattice, {10, 0, 0.1f}},            // at least one division
        {T::StructLattice, {-4, 3, 0.1f}},
        {T::ModRepeatDomain, {10, 10, 10, 1}},
        {T::ModRepeatDomain, {0, 3, 3, 1}},
        {T::ModRepeatDomain, {3, 3, -1, 1}},
        {T::ModSubdivide, {0}},
        {T::ModSubdivide, {3}},
        {T::ModArray, {0, 1}},
        {T::ModArray, {20, 1}},
        // Counts past their limits saturate as the generators' reads do.
        {T::BranchingTree, {1, 2, INFINITY, 30, 2}},
        {T::BranchingTree, {0.3f, 2, 4, 30, 1e30f}},
        {T::FracSierpinski, {INFINITY, 2, 0}},
        {T::FracSierpinski, {1e30f, 2, 1}},
        {T::FracDragonCurve, {INFINITY, 1, 0.1f}},
        {T::StructDiamondLattice, {3, INFINITY, 0.1f}},
        {T::StructPipeNetwork, {8, 2, 0.5f, INFINITY}},
        {T::StructPipeNetwork, {INFINITY, 2, 0.2f, 2}},
        {T::StructLattice, {5, 1e30f, 0.1f}},
        {T::ModRepeatDomain, {INFINITY, 3, 1e30f, 1}},
        {T::ModSubdivide, {INFINITY}},
        {T::ModArray, {1e30f, 1}},
    };
    for (const auto& row : rows)
        expectPredictionIsExact(library, row.type, withValues(library, row.type, row.values));
}

TEST(MeshSizePrediction, LeavesAloneWhatOnlyBuildingWouldTell)
{
    AlgorithmLibrary library;
    // Struts a thousandth long are skipped, a segment that short too.
    EXPECT_FALSE(meshsize::predicted(T::StructLattice, withValues(library, T::StructLattice, {0.001f, 10})));
    EXPECT_FALSE(meshsize::predicted(T::FracDragonCurve, withValues(library, T::FracDragonCurve, {5, 0.0001f})));
    // A radius that never shrinks below the cut-off would not end.
    EXPECT_FALSE(meshsize::predicted(T::BranchingTree, withValues(library, T::BranchingTree, {INFINITY})));
    // Surfaces whose size depends on the field they mesh.
    EXPECT_FALSE(meshsize::predicted(T::FracMandelbrot3D, windowDefaults(library, T::FracMandelbrot3D)));
    EXPECT_FALSE(meshsize::predicted(T::PrimSphere, windowDefaults(library, T::PrimSphere)));
    // A type the catalogue has no row for.
    EXPECT_FALSE(meshsize::predicted(static_cast<T>(AlgorithmLibrary::kAlgorithmCount), {}));
    EXPECT_FALSE(meshsize::predicted(static_cast<T>(-1), {}));
}

// The prediction takes no catalogue and builds nothing: the sponge at the
// slider's end (3.2 million cubes, gigabytes) is refused from its parameters.
TEST(MeshBudget, RefusesTheSpongeAtTheSlidersEndFromItsParametersAlone)
{
    AlgorithmLibrary library;
    auto params = windowDefaults(library, T::FracMengerSponge);
    params[1].value = sliderValue(100, params[1].min, params[1].max);
    const auto five = meshsize::predicted(T::FracMengerSponge, params);
    ASSERT_TRUE(five.has_value());
    EXPECT_EQ(*five, (MeshSize{76'800'000, 38'400'000}));
    EXPECT_FALSE(meshsize::withinBudget(*five));

    params[1].value = 4;
    const auto four = meshsize::predicted(T::FracMengerSponge, params);
    ASSERT_TRUE(four.has_value());
    EXPECT_EQ(*four, (MeshSize{3'840'000, 1'920'000}));
    EXPECT_TRUE(meshsize::withinBudget(*four));

    // Past the slider's end the iterations saturate there, as the generator's do,
    // and are refused all the same.
    params[1].value = 1000;
    const auto huge = meshsize::predicted(T::FracMengerSponge, params);
    ASSERT_TRUE(huge.has_value());
    EXPECT_EQ(*huge, *five);
    EXPECT_FALSE(meshsize::withinBudget(*huge));
}

TEST(MeshBudget, CountsTheCopiesTheDrawListsAndWhatAStepHoldsOnTheSide)
{
    struct Case {
        MeshSize size;
        uint64_t side;
        bool within;
    };
    const Case cases[] = {
        {{0, 0}, 0, true},
        {{7'060'405, 8'947'840}, 0, true},       // the pipe network at the sliders' ends
        {{3'840'000, 1'920'000}, 0, true},       // the sponge at four iterations
        {{23'040'000, 11'520'000}, 0, false},    // that sponge in an array of six
        {{13'872'000, 24'576'000}, 0, false},    // the default sponge subdivided four times
        {{23'000'000, 0}, 0, true},              // bare points, each drawn as one point
        {{24'000'000, 0}, 0, false},
        {{10'000'000, 10'000'000}, 0, true},
        {{10'000'000, 10'000'000}, 2'000'000'000, false},
        {{UINT64_MAX, UINT64_MAX}, 0, false},
        {{0, 0}, UINT64_MAX, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(meshsize::withinBudget(c.size, c.side), c.within)
            << c.size.vertices << " vertices, " << c.size.triangles << " triangles, " << c.side << " on the side";
    }
    // Three copies of the mesh, the draw lists and the markers.
    EXPECT_EQ(meshsize::pathBytes({1, 1}, 5), 3 * (44 + 12) + 116 + 13 + 5);
    EXPECT_EQ(meshsize::pathBytes({1, 0}), 3 * 44 + 36);
}

} // namespace
