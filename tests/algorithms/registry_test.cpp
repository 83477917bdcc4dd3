/*
 * Checks the registry's fixed catalogue: fifteen categories in display order, every algorithm type
 * listed exactly once with its records grouped into one run per category, given names at fixed
 * indices, and two calls returning equal lists. The tests only read AlgorithmRegistry's static
 * getters, so no test depends on another's order.
 */
#include "algorithms/AlgorithmRegistry.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using T = AlgorithmLibrary::AlgorithmType;

TEST(AlgorithmRegistry, FifteenCategoriesInDisplayOrder)
{
    const QStringList c = AlgorithmRegistry::getCategories();
    // ASSERT rather than EXPECT, so that an empty list ends the test before c[1] and back() are
    // read.
    ASSERT_EQ(c.size(), 15);
    EXPECT_EQ(c.front(), "PRIMITIVES");
    EXPECT_EQ(c[1], "MODIFIERS");
    EXPECT_EQ(c.back(), "POINT CLOUD");
}

TEST(AlgorithmRegistry, EveryTypeOnceGroupedByCategory)
{
    const auto records = AlgorithmRegistry::getAllAlgorithms();
    const int count = AlgorithmLibrary::kAlgorithmCount;
    ASSERT_EQ(records.size(), count);
    std::set<int> types;
    for (const auto& r : records)
        types.insert(static_cast<int>(r.type));
    // A set as large as the count, whose smallest member is 0 and largest count - 1, can only be
    // every type from 0 to count - 1, with no gap and no duplicate.
    EXPECT_EQ(types.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(*types.begin(), 0);
    EXPECT_EQ(*types.rbegin(), count - 1);

    // Each category is one run, in display order.
    const QStringList categories = AlgorithmRegistry::getCategories();
    int last = -1;
    for (const auto& r : records) {
        // indexOf gives -1 for a category missing from the list, which the next assertion turns
        // into a failure.
        const int pos = static_cast<int>(categories.indexOf(r.category));
        ASSERT_GE(pos, 0) << r.category.toStdString();
        // Positions must never go back: 0, 0, 1, 2 passes, while 0, 1, 0 fails because a category
        // has started again after another.
        EXPECT_GE(pos, last);
        last = pos;
        // Each description must be between 18 and 65 characters long.
        EXPECT_GE(r.description.size(), 18) << r.name.toStdString();
        EXPECT_LE(r.description.size(), 65) << r.name.toStdString();
    }
}

TEST(AlgorithmRegistry, FixedAndSortedOrders)
{
    const auto r = AlgorithmRegistry::getAllAlgorithms();
    struct Expect {
        int index;
        const char* name;
        T type;
    };
    // Indices pinned by hand, so that any insertion or removal before them shifts a name and fails
    // here.
    const Expect expected[] = {
        {0, "Plane", T::PrimPlane},           {1, "Cube", T::PrimCube},          {2, "Sphere", T::PrimSphere},
        {23, "Array", T::ModArray},           {52, "Dodecahedron", T::PlatoDodecahedron},
        {140, "Voxel Downsample", T::PCVoxelDownsample},
    };
    for (const Expect& e : expected) {
        EXPECT_EQ(r[e.index].name, QString::fromUtf8(e.name)) << e.index;
        EXPECT_EQ(r[e.index].type, e.type) << e.index;
    }

    // A linear search by display name that returns -1 when no record has that name.
    auto indexOf = [&](const char* name) {
        for (int i = 0; i < r.size(); ++i)
            if (r[i].name == QString::fromUtf8(name))
                return i;
        return -1;
    };
    // Modifiers keep build order, ending with the three optimisers.
    EXPECT_EQ(indexOf("Repeat Domain"), indexOf("Wave Deform") + 1);
    // The three optimisers close the modifiers at 49 to 51, just before the Dodecahedron pinned at
    // 52.
    EXPECT_EQ(r[51].name, "RBF Surrogate");
    EXPECT_EQ(r[50].name, "NSGA-II Multi-Objective");
    EXPECT_EQ(r[49].name, "CMA-ES Optimize");
    // Case-sensitive sort: upper case first, ö after ASCII.
    EXPECT_LT(indexOf("CPPN-HyperNEAT"), indexOf("Cellular Automata"));
    EXPECT_LT(indexOf("Klein Bottle"), indexOf("Möbius Strip"));
    // The display name and the enum name differ here, so the type is checked directly.
    EXPECT_EQ(r[indexOf("Geodesic Sphere")].type, T::GeodesicDome);
}

// Compares two calls' records field by field, so state left by the first call that changed the
// second call's output would show here.
TEST(AlgorithmRegistry, CallsReturnEqualFreshLists)
{
    const auto a = AlgorithmRegistry::getAllAlgorithms();
    const auto b = AlgorithmRegistry::getAllAlgorithms();
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].category, b[i].category);
        EXPECT_EQ(a[i].description, b[i].description);
        EXPECT_EQ(a[i].type, b[i].type);
    }
}

} // namespace
