/*
 * Tests the primitive and Platonic generators reached through AlgorithmLibrary. Each test builds a
 * library, fills an algorithm's parameter list with withValues or a slider position, calls
 * generate, and checks the mesh with the meshchecks helpers. The checks cover vertex and triangle
 * counts at the sliders' defaults, builder calls compared with direct MeshGenerator calls, and
 * shape rules for the teapot, the super shapes and the geodesic dome.
 */
#include "algorithms/AlgorithmLibrary.h"
#include "geometry/MeshGenerator.h"
#include "support/MeshChecks.h"
#include "support/Parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using namespace testparams;
using namespace meshchecks;

using T = AlgorithmLibrary::AlgorithmType;

// Each row gives a type, no explicit values, and the expected vertex and triangle counts at the
// defaults. For the sphere that is 20 x 40 = 800 vertices and 2 x 19 x 39 = 1482 triangles, and
// the oil tank's 2 * 800 and 2 * 1482 are those same counts used for its two caps.
TEST(PrimitiveGenerators, CountsAtTheSlidersDefaults)
{
    // The sliders truncate: 40 segments show as 39.92, the teapot's 8 as 7.92,
    // Torus Knot's P and Q as 1.98 and 2.96, and the Hedra's 6 sides as 5.97 (a cube).
    const std::vector<Counts> rows = {
        {T::PrimSphere, {}, 20 * 40, 2 * 19 * 39},
        {T::PrimCube, {}, 24, 12},
        {T::PrimTorus, {}, 40 * 20, 2 * 39 * 19},
        {T::PrimCylinder, {}, 4 * 39 + 6, 4 * 39},
        {T::PrimCone, {}, 39 + 3, 2 * 39},
        {T::PrimPlane, {}, 16 * 16, 2 * 15 * 15},
        {T::PrimSuperellipsoid, {}, 40 * 40, 2 * 39 * 39},
        {T::PrimSupertoroid, {}, 40 * 40, 2 * 39 * 39},
        // n = 7: body 8 x 4, spout 3, handle 7 x 1, lid 4 x 2, knob 2 x 1
        {T::PrimUtahTeapot, {}, 45 + 18 + 16 + 15 + 6, 64 + 12 + 14 + 16 + 4},
        // legs of 9 segments, bands of 8, body of 39, caps of 39 x 19
        {T::PrimOilTank, {}, 4 * 42 + 6 * 38 + 162 + 2 * 800, 4 * 36 + 6 * 32 + 156 + 2 * 1482},
        {T::PrimGeosphere, {}, 162, 320},
        {T::PrimTube, {}, 8 * 39 + 12, 8 * 39},
        {T::PrimPyramid, {}, 5, 6},
        {T::PrimHedra, {}, 54, 48},
        {T::PrimTorusKnot, {}, 16 * 126, 32 * 126},
        {T::PrimCapsule, {}, 4 * 31 + 6 + 2 * 16 * 32, 4 * 31 + 4 * 15 * 31},
        {T::PrimSpindle, {}, 2 * 39 + 6, 4 * 39},
        {T::PrimLExt, {}, 48, 24},
        {T::PrimCExt, {}, 72, 36},
        {T::PrimGengon, {}, 2 * 6, 2 * 5},
        {T::PrimRingWave, {}, 17 * 64, 32 * 63},
        {T::PrimHose, {}, 16 * 40, 32 * 39},
        {T::PrimPrism, {}, 2 * 5 + 2, 2 * 5 + 2 * 5},
        {T::PlatoTetrahedron, {}, 4, 4},
        {T::PlatoOctahedron, {}, 6, 8},
        {T::PlatoIcosahedron, {}, 12, 20},
        {T::PlatoDodecahedron, {}, 20, 36},
        {T::GeodesicDome, {}, 162, 320},
    };
    // Pins the table at 28 generators, so a dropped or added row fails here before any counts are
    // compared.
    ASSERT_EQ(rows.size(), 28u);
    // Checks every row's vertex and triangle counts against the mesh generated at the sliders'
    // defaults.
    expectCountsAtSliders(rows);
}

// Each wrapper hands its parameters, truncated and halved where the mapping
// says, to its builder and returns that mesh untouched.
TEST(PrimitiveGenerators, WrappersPassTheirArgumentsInOrder)
{
    using G = MeshGenerator;
    // values are slider values in the algorithm's parameter order, and expected builds the mesh
    // that the direct MeshGenerator call should give.
    struct Row {
        T type;
        std::vector<float> values;
        std::function<Mesh()> expected;
    };
    // Counts are truncated, and for sphere and torus the second count is the first halved. Sphere
    // 41.9 becomes 41 and 41 / 2 = 20, and torus 9.5 becomes 9 and 4. The plane's 4.5 and 7.9 are
    // only truncated, to 4 and 7.
    const Row rows[] = {
        {T::PrimSphere, {1.5f, 41.9f}, [] { return G::createSphere(1.5f, 41, 20); }},
        {T::PrimCube, {2.5f}, [] { return G::createCube(2.5f); }},
        {T::PrimTorus, {1.2f, 0.4f, 9.5f}, [] { return G::createTorus(1.2f, 0.4f, 9, 4); }},
        {T::PrimCylinder, {0.7f, 3.0f, 12.9f}, [] { return G::createCylinder(0.7f, 3.0f, 12); }},
        {T::PrimCone, {0.7f, 3.0f, 12.9f}, [] { return G::createCone(0.7f, 3.0f, 12); }},
        {T::PrimPlane, {5.0f, 3.0f, 4.5f, 7.9f}, [] { return G::createPlane(5.0f, 3.0f, 4, 7); }},
        {T::PrimUtahTeapot, {1.5f, 9.9f}, [] { return G::createUtahTeapot(1.5f, 9); }},
        {T::PrimOilTank, {1.5f, 3.0f, 12.5f}, [] { return G::createOilTank(1.5f, 3.0f, 12); }},
        {T::PrimGeosphere, {1.5f, 1.9f}, [] { return G::createGeoSphere(1.5f, 1); }},
        {T::PrimTube, {1.5f, 3.0f, 0.3f, 12.5f}, [] { return G::createTube(1.5f, 3.0f, 0.3f, 12); }},
        {T::PrimPyramid, {3.0f, 1.5f, 4.0f}, [] { return G::createPyramid(3.0f, 1.5f, 4); }},
        {T::PrimHedra, {1.5f, 8.9f, 1.5f}, [] { return G::createHedra(1.5f, 8, 1); }},
        {T::PrimTorusKnot, {2.9f, 3.99f, 0.2f, 40.5f}, [] { return G::createTorusKnot(2, 3, 0.2f, 40); }},
        {T::PrimCapsule, {0.4f, 2.5f, 13.9f}, [] { return G::createCapsule(0.4f, 2.5f, 13); }},
        {T::PrimSpindle, {0.8f, 2.5f, 13.9f}, [] { return G::createSpindle(0.8f, 2.5f, 13); }},
        {T::PrimLExt, {3.0f, 2.5f, 0.4f, 1.5f}, [] { return G::createLExt(3.0f, 2.5f, 0.4f, 1.5f); }},
        {T::PrimCExt, {3.0f, 2.5f, 0.4f, 1.5f}, [] { return G::createCExt(3.0f, 2.5f, 0.4f, 1.5f); }},
        {T::PrimGengon, {1.5f, 7.5f, 0.3f, 2.0f}, [] { return G::createGengon(1.5f, 7, 0.3f, 2.0f); }},
        {T::PrimRingWave, {2.0f, 0.4f, 0.3f, 5.9f, 20.5f},
         [] { return G::createRingWave(2.0f, 0.4f, 0.3f, 5, 20); }},
        {T::PrimHose, {0.4f, 4.0f, 120.0f, 20.5f}, [] { return G::createHose(0.4f, 4.0f, 120.0f, 20); }},
        {T::PrimPrism, {1.5f, 7.5f, 3.0f, 2.9f}, [] { return G::createPrism(1.5f, 7, 3.0f, 2); }},
        {T::PlatoTetrahedron, {2.0f}, [] { return G::createTetrahedron(2.0f); }},
        {T::PlatoOctahedron, {2.0f}, [] { return G::createOctahedron(2.0f); }},
        {T::PlatoIcosahedron, {2.0f}, [] { return G::createIcosahedron(2.0f); }},
        {T::PlatoDodecahedron, {2.0f}, [] { return G::createDodecahedron(2.0f); }},
    };
    AlgorithmLibrary library;
    for (const Row& row : rows) {
        const Mesh m = library.generate(row.type, withValues(library, row.type, row.values));
        // The comparison covers positions, normals, UVs and triangles, all matched by value. The
        // algorithm's name labels any failure.
        EXPECT_TRUE(sameMesh(m,
                             row.expected(),
                             Positions | Normals | Uvs | Triangles, FloatMatch::Values)) << library.getAlgorithm(row.type).name;
    }
}

// Walks the subdivision slider's lowest eight positions and checks that the mesh stays well formed
// and that its size drops as expected.
TEST(PrimitiveGenerators, TeapotStaysFiniteOverItsLowSliderPositions)
{
    // Subdivisions 4 and 5 give the knob a sphere of 0 rings.
    AlgorithmLibrary library;
    const auto& entry = library.getAlgorithm(T::PrimUtahTeapot).parameters;
    // sliderValue maps each position onto the parameter's min..max range.
    for (int position = 0; position <= 7; ++position) {
        auto params = entry;
        params[1].value = sliderValue(position, params[1].min, params[1].max);
        // Stopping here keeps the count check to its two known cases below 6.
        ASSERT_LT(params[1].value, 6.0f);
        const Mesh m = library.generate(T::PrimUtahTeapot, params);
        EXPECT_TRUE(meshchecks::wellFormed(m)) << "position " << position;
        // Values under 5 give 47 vertices, and values from 5 up to 6 give 64.
        EXPECT_EQ(m.vertices.size(), params[1].value < 5.0f ? 47u : 64u) << "position " << position;
    }
}

TEST(PrimitiveGenerators, SuperellipsoidShapes)
{
    AlgorithmLibrary library;
    const float R = 1.5f;
    const int S = 12;
    // Exponents 1 and 1 make a sphere. With S = 12 the grid has 13 x 13 = 169 vertices and 2 x 12
    // x 12 = 288 triangles.
    const Mesh sphere = library.generate(T::PrimSuperellipsoid, withValues(library, T::PrimSuperellipsoid, {R, 1, 1, S}));
    ASSERT_EQ(sphere.vertices.size(), size_t((S + 1) * (S + 1)));
    ASSERT_EQ(sphere.triangles.size(), size_t(2 * S * S));
    // The first vertex is the pole at -R on Z, and the last vertex is the pole at +R.
    EXPECT_VEC3_NEAR(sphere.vertices.front().position, Vec3(0, 0, -R), 1e-6f);
    EXPECT_VEC3_NEAR(sphere.vertices.back().position, Vec3(0, 0, R), 1e-6f);
    for (const Vertex& v : sphere.vertices)
        EXPECT_NEAR(v.position.length(), R, 1e-5f);
    // The seam column repeats column 0.
    EXPECT_VEC3_NEAR(sphere.vertices[6 * (S + 1) + S].position, sphere.vertices[6 * (S + 1)].position, 1e-6f);

    // Signed powers keep every octant: the squarish shape spans -R..R on each axis.
    const Mesh boxy = library.generate(T::PrimSuperellipsoid, withValues(library, T::PrimSuperellipsoid, {R, 2, 2, 16}));
    Vec3 lo, hi;
    // getBounds writes the mesh's minimum and maximum corners into lo and hi.
    boxy.getBounds(lo, hi);
    EXPECT_VEC3_NEAR(lo, Vec3(-R, -R, -R), 1e-5f);
    EXPECT_VEC3_NEAR(hi, Vec3(R, R, R), 1e-5f);
    // Normals must be unit length or zero, even where the boxy shape has sharp corners.
    EXPECT_TRUE(meshchecks::normalsUnitOrZero(boxy));
}

TEST(PrimitiveGenerators, SupertoroidWithExponentOneIsATorusAboutZ)
{
    AlgorithmLibrary library;
    const float R = 1.5f, r = 0.4f;
    const Mesh m = library.generate(T::PrimSupertoroid, withValues(library, T::PrimSupertoroid, {R, r, 1, 16}));
    // 16 segments give a 17 x 17 grid, with the seam and the closing row included.
    ASSERT_EQ(m.vertices.size(), 17u * 17u);
    // Vertex 0 sits on the outer equator on +X, at R + r = 1.9.
    EXPECT_VEC3_NEAR(m.vertices[0].position, Vec3(R + r, 0, 0), 1e-6f);
    for (const Vertex& v : m.vertices) {
        const Vec3& p = v.position;
        // This is the distance from the Z axis minus R. With z, it must satisfy the torus equation
        // ring² + z² = r².
        const float ring = std::sqrt(p.x * p.x + p.y * p.y) - R;
        EXPECT_NEAR(ring * ring + p.z * p.z, r * r, 1e-5f);
    }
}

TEST(PrimitiveGenerators, SuperShapesAtDegenerateSegments)
{
    AlgorithmLibrary library;
    for (T type : {T::PrimSuperellipsoid, T::PrimSupertoroid}) {
        // A negative segment count gives an empty mesh that keeps the default name "Mesh".
        const Mesh negative = library.generate(type, withValues(library, type, {1, 0.5f, 2, -1}));
        EXPECT_TRUE(negative.vertices.empty());
        EXPECT_TRUE(negative.triangles.empty());
        EXPECT_EQ(negative.name, "Mesh");
        // Zero segments collapse the grid to a single vertex with no triangles, and it still
        // passes wellFormed.
        const Mesh zero = library.generate(type, withValues(library, type, {1, 0.5f, 2, 0}));
        EXPECT_EQ(zero.vertices.size(), 1u);
        EXPECT_TRUE(zero.triangles.empty());
        EXPECT_TRUE(meshchecks::wellFormed(zero));
    }
}

TEST(PrimitiveGenerators, GeodesicDomeLiesOnItsRadiusAndIgnoresFrequency)
{
    AlgorithmLibrary library;
    // A second value of 0 gives the bare icosahedron, with 12 vertices and 20 triangles, every
    // vertex at radius 2.5.
    const Mesh flat = library.generate(T::GeodesicDome, withValues(library, T::GeodesicDome, {2.5f, 0, 1}));
    ASSERT_EQ(flat.vertices.size(), 12u);
    ASSERT_EQ(flat.triangles.size(), 20u);
    for (const Vertex& v : flat.vertices)
        EXPECT_NEAR(v.position.length(), 2.5f, 1e-6f);

    const Mesh a = library.generate(T::GeodesicDome, withValues(library, T::GeodesicDome, {2.5f, 3, 1}));
    // Changing only the third value from 1 to 9 must give an identical mesh.
    const Mesh b = library.generate(T::GeodesicDome, withValues(library, T::GeodesicDome, {2.5f, 3, 9}));
    EXPECT_TRUE(sameMesh(a, b, Positions | Normals | Uvs | Triangles, FloatMatch::Values));
    // 642 = 10·4³ + 2, the same form as 12 = 10·4⁰ + 2 above and the 162 = 10·4² + 2 of the count
    // table.
    EXPECT_EQ(a.vertices.size(), 642u);
    for (const Vertex& v : a.vertices) {
        EXPECT_NEAR(v.position.length(), 2.5f, 1e-5f);
        // Every normal has a positive dot product with its position, so the normals face away from
        // the centre.
        EXPECT_GT(v.normal.dot(v.position), 0.0f);
    }

    // Radius 0 puts every vertex at the origin, and the mesh must still pass wellFormed.
    const Mesh point = library.generate(T::GeodesicDome, withValues(library, T::GeodesicDome, {0, 2, 1}));
    EXPECT_TRUE(meshchecks::wellFormed(point));
    for (const Vertex& v : point.vertices)
        EXPECT_EQ(v.position, Vec3(0, 0, 0));
}

} // namespace
