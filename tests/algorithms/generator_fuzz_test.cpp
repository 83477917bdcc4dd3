// Values no slider gives: the stack, the presets and direct callers can hand
// a generator anything. One parameter at a time, the others at their
// defaults, and a few pairs of counts that multiply: every generator must
// return a well-formed mesh of bounded size, without throwing.
#include "algorithms/AlgorithmLibrary.h"
#include "algorithms/conventions.h"
#include "support/MeshChecks.h"
#include "support/Parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using T = AlgorithmLibrary::AlgorithmType;
namespace limits = conventions::limits;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Ten times the slider's maximum is added per parameter. The fractions and
// negatives give counts and grids of less than one cell.
const float kWild[] = {kNaN, kInf, -kInf, 1e30f, -1e30f, -1.0f, 0.0f, 0.5f, 0.99f, -0.5f, -32.0f, -256.0f};

// Well above what any saturated count builds, far below what a runaway reaches.
constexpr size_t kMostVertices = 4'000'000;
constexpr size_t kMostTriangles = 8'000'000;

std::string describe(const AlgorithmLibrary::Algorithm& algorithm, const std::vector<AlgorithmParameter>& params)
{
    std::string s = algorithm.name;
    for (size_t k = 0; k < params.size(); ++k)
        if (params[k].value != algorithm.parameters[k].value || std::isnan(params[k].value))
            s += " " + params[k].name + "=" + std::to_string(params[k].value);
    return s;
}

void expectBoundedAndWellFormed(AlgorithmLibrary& library, T type, const std::vector<AlgorithmParameter>& params)
{
    const std::string what = describe(library.getAlgorithm(type), params);
    Mesh m;
    EXPECT_NO_THROW(m = library.generate(type, params)) << what;
    EXPECT_TRUE(meshchecks::wellFormed(m)) << what;
    EXPECT_LE(m.vertices.size(), kMostVertices) << what;
    EXPECT_LE(m.triangles.size(), kMostTriangles) << what;
}

// Counts of the generators that grow geometrically, or with a product of
// counts: their limit is the slider's maximum, so a value past it builds what
// the maximum builds, which the slider sweep already builds (and which for
// Menger Sponge is 76.8 million vertices). SaturationLandsOnTheSliderMaximum
// checks the count they read; building it again here would only cost time.
struct AtTheMaximum {
    T type;
    size_t k;
    int limit;
};

const AtTheMaximum kAtTheMaximum[] = {
    {T::FracMengerSponge, 1, limits::kSpongeLevels},
    {T::BranchingTree, 2, limits::kTreeDepth},
    {T::BranchingTree, 4, limits::kTreeBranches},
    {T::CoralGrowth, 2, limits::kCoralDepth},
    {T::StructPipeNetwork, 0, limits::kPipeBranches},
    {T::StructPipeNetwork, 3, limits::kPipeLevels},
    {T::CellularAutomata, 1, limits::kAutomatonGenerations},
    {T::CompEvolutionaryShape, 0, limits::kEvolutionGenerations},
    {T::CompEvolutionaryShape, 1, limits::kEvolutionPopulation},
    {T::IslamicPattern, 0, limits::kIslamicSymmetry},
    {T::IslamicPattern, 2, limits::kIslamicLayers},
};

bool buildsTheMaximum(const AlgorithmParameter& p, T type, size_t k)
{
    for (const AtTheMaximum& row : kAtTheMaximum)
        if (row.type == type && row.k == k && p.value >= p.max)
            return true;
    return false;
}

// Two values that together size the mesh: counts that multiply, or a count
// with the radius or pitch that would otherwise stop it early.
struct Pair {
    T type;
    size_t a;
    float va;
    size_t b;
    float vb;
};

const Pair kPairs[] = {
    {T::PrimPlane, 2, kInf, 3, kInf},
    {T::SpringCoil, 2, kInf, 4, kInf},
    {T::BranchingTree, 0, 1e30f, 2, kInf},
    {T::BranchingTree, 2, kInf, 4, kInf},
    {T::FracMandelbrot3D, 0, kInf, 2, kInf},
    {T::CoralGrowth, 0, 1e30f, 2, kInf},
    {T::ThreadedBolt, 2, 1e-30f, 4, kInf},
    {T::FacadePattern, 2, 1e-30f, 3, 1e-30f},
    {T::IslamicPattern, 0, kInf, 2, kInf},
    {T::StructPipeNetwork, 2, 1e30f, 3, kInf},
    {T::CellularAutomata, 0, kInf, 1, kInf},
    {T::ModRepeatDomain, 0, kInf, 1, kInf},
    {T::ModCMAESOptimize, 0, kInf, 1, kInf},
    {T::ModNSGAIIOptimize, 0, kInf, 1, kInf},
    {T::PCGridSample, 0, kInf, 1, kInf},
    {T::PCStratifiedSample, 0, kInf, 1, kInf},
    {T::PCHaltonSequence, 1, kInf, 2, kInf},
};

// A count of less than one cell with each scale that decides where the
// points land: a point that falls just short of the first cell was once
// written into a grid that has none.
struct Crossing {
    T type;
    size_t a;
    std::vector<float> as;
    size_t b;
    std::vector<float> bs;
};

const Crossing kCrossings[] = {
    {T::ModVoxelize, 0, {0.5f, 0.99f, 0.0f, -0.5f, -32.0f, -256.0f, kNaN}, 1, {1.37f, 2.0f, 10.0f}},
};

class GeneratorFuzz : public ::testing::TestWithParam<int> {};

TEST_P(GeneratorFuzz, WildValuesGiveBoundedWellFormedMeshes)
{
    AlgorithmLibrary library;
    const T type = static_cast<T>(GetParam());
    const auto& defaults = library.getAlgorithm(type).parameters;

    for (size_t k = 0; k < defaults.size(); ++k) {
        std::vector<float> values(std::begin(kWild), std::end(kWild));
        values.push_back(defaults[k].max * 10.0f);
        for (float v : values) {
            auto params = defaults;
            params[k].value = v;
            if (!buildsTheMaximum(params[k], type, k))
                expectBoundedAndWellFormed(library, type, params);
        }
    }
    for (const Pair& pair : kPairs) {
        if (pair.type != type)
            continue;
        auto params = defaults;
        params[pair.a].value = pair.va;
        params[pair.b].value = pair.vb;
        expectBoundedAndWellFormed(library, type, params);
    }
    for (const Crossing& crossing : kCrossings) {
        if (crossing.type != type)
            continue;
        for (float va : crossing.as)
            for (float vb : crossing.bs) {
                auto params = defaults;
                params[crossing.a].value = va;
                params[crossing.b].value = vb;
                expectBoundedAndWellFormed(library, type, params);
            }
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, GeneratorFuzz, ::testing::Range(0, AlgorithmLibrary::kAlgorithmCount),
                         [](const ::testing::TestParamInfo<int>& info) { return "type" + std::to_string(info.param); });


// Runaways: a pitch of 0 or below once asked for endless rings, a count of
// +inf saturated to INT_MAX, and depths without end overflowed the stack.
// Each now stops at its limit, or gives an empty or partial mesh.
TEST(GeneratorLimits, RunawaysEndWithBoundedResults)
{
    using testparams::Counts;
    const Counts rows[] = {
        {T::ThreadedBolt, {0.5f, 3, 0}, 0, 0, "every groove divides 0 by 0: nothing to draw"},
        {T::ThreadedBolt, {0.5f, 3, -0.2f}, 30, 24, "no rings, the head alone"},
        {T::FracMountain, {8, 3, 0.5f, 31}, 513 * 513, 2 * 512 * 512, "nine levels"},
        {T::FracMountain, {8, 3, 0.5f, -1}, 4, 2, "as Iterations 0"},
        {T::PrimSphere, {1, kInf}, 257 * 129, 2 * 256 * 128, "256 segments, 128 rings"},
        {T::ParamLissajous, {3, 2, 5, kInf}, 4096 * 8, 4095 * 16, "4096 segments"},
        {T::SpringCoil, {1, 0.1f, 8, 0.5f, kInf}, 4097 * 8, 4096 * 16, "4096 rings"},
        {T::BranchingTree, {1, 2, kInf, 30, 2}, 127 * 30, 127 * 24, "seven levels of two"},
        {T::CoralGrowth, {2, 1.3f, kInf, 0.3f}, 3305 * 9, 3305 * 12, "eight levels of 4, 3, 2, 4, ... children"},
        {T::StructPipeNetwork, {8, 2, 0.5f, kInf}, 4681 * 101, 4681 * 128, "five levels of eight"},
        {T::FracSierpinski, {kInf, 2, 0}, 59049 * 3, 59049, "ten levels"},
        {T::FracKochSnowflake, {kInf, 2, 0.1f}, 3 * 65536 * 4, 3 * 65536 * 2, "eight levels"},
        {T::FracDragonCurve, {kInf, 1}, 65536 * 6, 65535 * 12, "sixteen rounds"},
    };
    AlgorithmLibrary library;
    for (const Counts& c : rows) {
        SCOPED_TRACE(library.getAlgorithm(c.type).name);
        testparams::expectCounts(c, library.generate(c.type, testparams::withValues(library, c.type, c.values)));
    }
}

// Where a generator grows geometrically, a wild count builds exactly what the
// slider's maximum builds and no more: its limit is that maximum.
TEST(GeneratorLimits, SaturationLandsOnTheSliderMaximum)
{
    AlgorithmLibrary library;
    for (const AtTheMaximum& row : kAtTheMaximum) {
        auto params = library.getAlgorithm(row.type).parameters;
        const int largest = conventions::toInt(params[row.k].max);
        for (float wild : {kInf, 1e30f, params[row.k].max * 10.0f}) {
            params[row.k].value = wild;
            EXPECT_EQ(conventions::count(params, row.k, row.limit), largest)
                << library.getAlgorithm(row.type).name << " " << params[row.k].name << " " << wild;
        }
    }
}

} // namespace
