/*
 * Tests of AlgorithmLibrary's catalogue. They check the registered count and order, that every
 * entry's parameters are consistent, and spot values of a few entries. They also cover the shared
 * placeholder for out-of-range types, that generate works on the caller's copy of the parameters,
 * and that generate empties meshes holding non-finite numbers.
 */
#include "algorithms/AlgorithmLibrary.h"
#include "support/MeshChecks.h"
#include "support/Parameters.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using T = AlgorithmLibrary::AlgorithmType;

TEST(AlgorithmLibrary, RegistersEveryTypeOnceInOrder)
{
    const AlgorithmLibrary library;
    // The one place the catalogue's size is written down: every other test
    // takes it from the catalogue.
    ASSERT_EQ(AlgorithmLibrary::kAlgorithmCount, 141);
    const auto types = library.getAllRegisteredTypes();
    ASSERT_EQ(types.size(), 141u);
    // types[i] must equal enum value i, so registration order and enum order can't drift apart.
    for (int i = 0; i < 141; ++i)
        EXPECT_EQ(types[i], static_cast<T>(i));

    const auto names = library.getAllAlgorithmNames();
    ASSERT_EQ(names.size(), 141u);
    EXPECT_EQ(names.front(), "Sphere");
    EXPECT_EQ(names.back(), "ICP Align");
    // Looking an entry up by enum must give its display name, not just its position in the list.
    EXPECT_EQ(library.getAlgorithm(T::GeodesicDome).name, "Geodesic Dome");
}

TEST(AlgorithmLibrary, EveryEntryIsConsistent)
{
    const AlgorithmLibrary library;
    // Bounded by kAlgorithmCount, so this loop follows the catalogue size pinned in the test
    // above.
    for (int i = 0; i < AlgorithmLibrary::kAlgorithmCount; ++i) {
        const auto& a = library.getAlgorithm(static_cast<T>(i));
        EXPECT_EQ(a.type, static_cast<T>(i));
        EXPECT_FALSE(a.name.empty()) << i;
        EXPECT_FALSE(a.description.empty()) << i;
        EXPECT_TRUE(static_cast<bool>(a.generator)) << i;
        // Every entry has between one and six parameters.
        EXPECT_GE(a.parameters.size(), 1u) << i;
        EXPECT_LE(a.parameters.size(), 6u) << i;
        // Each parameter must hold min <= value <= max and a positive step.
        for (const AlgorithmParameter& p : a.parameters) {
            EXPECT_LE(p.min, p.max) << a.name << " " << p.name;
            EXPECT_GE(p.value, p.min) << a.name << " " << p.name;
            EXPECT_LE(p.value, p.max) << a.name << " " << p.name;
            EXPECT_GT(p.step, 0.0f) << a.name << " " << p.name;
        }
    }
}

TEST(AlgorithmLibrary, SampleEntriesKeepTheirNumbersAndNames)
{
    const AlgorithmLibrary library;
    const auto& sphere = library.getAlgorithm(T::PrimSphere).parameters;
    ASSERT_EQ(sphere.size(), 2u);
    EXPECT_EQ(sphere[0].name, "Radius");
    EXPECT_EQ(sphere[0].min, 0.1f);
    EXPECT_EQ(sphere[1].value, 40.0f);
    EXPECT_EQ(sphere[1].max, 64.0f);

    const auto& translate = library.getAlgorithm(T::ModTranslate).parameters;
    ASSERT_EQ(translate.size(), 3u);
    EXPECT_EQ(translate[0].min, -5.0f);
    EXPECT_EQ(library.getAlgorithm(T::MobiusStrip).name, "Möbius Strip");
}

TEST(AlgorithmLibrary, UnknownTypesGivePlaceholders)
{
    AlgorithmLibrary library;
    // One past the end and -1 must both land on the same placeholder object, which the address
    // comparison shows.
    const auto& a = library.getAlgorithm(static_cast<T>(AlgorithmLibrary::kAlgorithmCount));
    const auto& b = library.getAlgorithm(static_cast<T>(-1));
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.name, "Unknown");
    EXPECT_EQ(a.description, "Unknown algorithm");
    EXPECT_EQ(a.type, T::PrimSphere);
    EXPECT_TRUE(a.parameters.empty());
    EXPECT_FALSE(static_cast<bool>(a.generator));

    // Generating an unknown type gives an empty mesh with the name "Mesh".
    const Mesh m = library.generate(static_cast<T>(AlgorithmLibrary::kAlgorithmCount), a.parameters);
    EXPECT_TRUE(m.vertices.empty());
    EXPECT_TRUE(m.triangles.empty());
    EXPECT_EQ(m.name, "Mesh");
}

TEST(AlgorithmLibrary, GenerateUsesTheCallersListAndLeavesEntryUnchanged)
{
    AlgorithmLibrary library;
    auto params = library.getAlgorithm(T::PrimSphere).parameters;
    // Only the local copy changes, so the stored default of 1.0 must survive the call.
    params[0].value = 3.0f;
    library.generate(T::PrimSphere, params);
    EXPECT_EQ(library.getAlgorithm(T::PrimSphere).parameters[0].value, 1.0f);
}

// A shape holding a number that is not finite (from an infinite radius, a
// negative exponent of 0, a growth that overflows) can be neither drawn nor
// framed: it comes back empty. A finite one comes back as its generator built it.
TEST(AlgorithmLibrary, GenerateReturnsShapesThatAreNotFiniteEmpty)
{
    AlgorithmLibrary library;
    // Each row gives a type and the leading parameter values to try on it.
    const struct {
        T type;
        std::vector<float> values;
    } rows[] = {
        {T::PrimSphere, {std::numeric_limits<float>::infinity()}},
        {T::PrimSphere, {std::numeric_limits<float>::quiet_NaN()}},
        {T::PrimSuperellipsoid, {1, -1}},
        {T::ShellStructure, {1e30f}},
    };
    for (const auto& row : rows) {
        const auto params = testparams::withValues(library, row.type, row.values);
        const std::string& name = library.getAlgorithm(row.type).name;
        // Asserting first that the raw generator really yields a non-finite mesh keeps this check
        // from passing vacuously.
        ASSERT_FALSE(meshchecks::allFinite(library.getAlgorithm(row.type).generator(params))) << name;
        const Mesh m = library.generate(row.type, params);
        EXPECT_TRUE(m.vertices.empty()) << name;
        EXPECT_TRUE(m.triangles.empty()) << name;
        EXPECT_EQ(m.name, "Mesh") << name;
    }
    // A finite shape must come out of generate identical in every compared field to the direct
    // generator call.
    const auto sphere = library.getAlgorithm(T::PrimSphere).parameters;
    EXPECT_TRUE(meshchecks::sameMesh(library.generate(T::PrimSphere, sphere),
                                     AlgorithmLibrary::generatePrimSphere(sphere), meshchecks::Everything));
}

} // namespace
