/*
 * Tests of the point-cloud mesher that pin each method's output: raw-point subsampling, dispatch
 * from pointsToMesh to the per-method functions, the convex hull built from extreme points, the
 * short-triple searches and their hull fallback, splat hexagons, and the implicit density and
 * metaball surfaces. The small helpers build point sets with no randomness, so repeated calls such
 * as cluster(40) give equal inputs. Most checks compare whole meshes with meshchecks::sameMesh,
 * choosing which parts and how exactly floats must match. The implicit surfaces are also compared
 * bit for bit with a literal per-point sum run through a literal marching cubes, once for each
 * field code the processor accepts.
 */
#include "geometry/PointCloudMeshing.h"
#include "geometry/SDFEngine.h"
#include "literal/LiteralMarchingCubes.h"
#include "literal/LiteralPointSum.h"
#include "support/MeshChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace meshchecks;

using PCM = PointCloudMeshing;
using Points = std::vector<Vec3>;

// Casts a plain int to MeshingMethod, so tests can pass values outside the named methods, such as
// -1 or 1000.
PCM::MeshingMethod method(int m)
{
    return static_cast<PCM::MeshingMethod>(m);
}

// An irregular cluster within 1.2·scale of the origin.
Points cluster(int n, float scale = 0.3f)
{
    // Point i sits at angle i·2.3999631 rad and horizontal radius scale·(i%7+1)/7, so in (scale/7,
    // scale], with y within ±0.6·scale; the farthest lies √(1+0.36)·scale ≈ 1.17·scale out.
    Points points;
    for (int i = 0; i < n; ++i) {
        const float a = static_cast<float>(i) * 2.3999631f;
        const float r = scale * static_cast<float>(i % 7 + 1) / 7.0f;
        points.emplace_back(r * std::cos(a), 0.6f * scale * std::sin(1.7f * static_cast<float>(i)), r * std::sin(a));
    }
    return points;
}

// side^3 points on the integer lattice, x outer: no two nearer than 1.
Points lattice(int side)
{
    // Index of point (i, j, k) is i·side² + j·side + k; lattice(4) gives 64 points.
    Points points;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            for (int k = 0; k < side; ++k)
                points.emplace_back(static_cast<float>(i), static_cast<float>(j), static_cast<float>(k));
    return points;
}

// Smallest and largest distance of the mesh's vertices from c.
void distanceRange(const Mesh& m, const Vec3& c, float& lo, float& hi)
{
    // With no vertices lo stays 1e30 and hi 0, which would fail any nearness check; callers assert
    // a non-empty mesh first.
    lo = 1e30f;
    hi = 0.0f;
    for (const Vertex& v : m.vertices) {
        const float d = (v.position - c).length();
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
}

// The rows pin the stride and the cap: up to 2000 points are all kept, 2001 to 3999 keep every
// point but stop after 2000, 4000 and 5000 keep every second, 6001 every third, always at most
// 2000.
TEST(PointCloudMeshing, RawPointsKeepEveryStepthPointUpTo2000)
{
    struct Case {
        size_t n;
        size_t step;
        size_t kept;
    };
    for (const Case c : {Case{1999, 1, 1999}, Case{2000, 1, 2000}, Case{2001, 1, 2000}, Case{3999, 1, 2000},
                         Case{4000, 2, 2000}, Case{5000, 2, 2000}, Case{6001, 3, 2000}}) {
        Points points;
        for (size_t i = 0; i < c.n; ++i)
            points.emplace_back(static_cast<float>(i), 1.0f, -2.0f);
        // RawPoints makes a point list only: no triangles, and vertex k is input point k·step.
        const Mesh m = PCM::pointsToMesh(points, PCM::RawPoints, 0.5f);
        ASSERT_EQ(m.vertices.size(), c.kept) << c.n;
        EXPECT_TRUE(m.triangles.empty());
        EXPECT_EQ(m.name, "Mesh");
        for (size_t k = 0; k < c.kept; ++k) {
            const Vertex& v = m.vertices[k];
            ASSERT_EQ(v.position, Vec3(static_cast<float>(k * c.step), 1.0f, -2.0f)) << c.n << " vertex " << k;
            // Each raw vertex gets normal +y and white colour, whatever its position.
            ASSERT_EQ(v.normal, Vec3(0.0f, 1.0f, 0.0f));
            ASSERT_EQ(v.color, Vec3(1.0f, 1.0f, 1.0f));
        }
    }
}

// With no points every method value from -1 to 10, named or not, gives an empty mesh.
TEST(PointCloudMeshing, NoPointsOrAnUnknownMethodGiveAnEmptyMesh)
{
    for (int m = -1; m <= 10; ++m) {
        const Mesh empty = PCM::pointsToMesh({}, method(m), 0.5f);
        EXPECT_TRUE(empty.vertices.empty() && empty.triangles.empty()) << "method " << m;
    }
    // With real points an unknown value still gives an empty mesh that carries the default name.
    for (int m : {-1, 10, 1000}) {
        const Mesh unknown = PCM::pointsToMesh(cluster(20), method(m), 0.5f);
        EXPECT_TRUE(unknown.vertices.empty() && unknown.triangles.empty()) << "method " << m;
        EXPECT_EQ(unknown.name, "Mesh");
    }
}

// Forwarding methods: the comparisons leave colours out, so only positions, normals and triangles
// must match.
TEST(PointCloudMeshing, ForwardingMethodsGiveTheirTargetsResult)
{
    const Points points = cluster(40);
    // PowerCrust yields the convex hull, and BallPivoting yields AlphaShapes with the same
    // parameter.
    EXPECT_TRUE(sameMesh(PCM::pointsToMesh(points, PCM::PowerCrust, 0.7f), PCM::convexHull(points),
                         Positions | Normals | Triangles, FloatMatch::Values));
    EXPECT_TRUE(sameMesh(PCM::pointsToMesh(points, PCM::BallPivoting, 0.15f),
                         PCM::pointsToMesh(points, PCM::AlphaShapes, 0.15f),
                         Positions | Normals | Triangles, FloatMatch::Values));
    EXPECT_TRUE(sameMesh(PCM::ballPivoting(points, 0.15f), PCM::alphaShapes(points, 0.15f),
                         Positions | Normals | Triangles, FloatMatch::Values));
    EXPECT_TRUE(sameMesh(PCM::powerCrust(points), PCM::convexHull(points),
                         Positions | Normals | Triangles, FloatMatch::Values));

    // The depth is not read: any parameter gives the density surface of radius 0.2.
    const Mesh density = PCM::marchingCubesDensity(points, 0.2f);
    ASSERT_FALSE(density.triangles.empty());
    EXPECT_TRUE(sameMesh(PCM::pointsToMesh(points, PCM::Poisson, 8.9f), density,
                         Positions | Normals | Triangles, FloatMatch::Values));
    // poissonReconstruction with depth 3 also gives the radius-0.2 density surface.
    EXPECT_TRUE(sameMesh(PCM::poissonReconstruction(points, 3), density,
                         Positions | Normals | Triangles, FloatMatch::Values));

    // The parameter reaches the other methods unchanged.
    EXPECT_TRUE(sameMesh(PCM::pointsToMesh(points, PCM::MarchingCubes, 0.15f), PCM::marchingCubesDensity(points, 0.15f),
                         Positions | Normals | Triangles, FloatMatch::Values));
    EXPECT_TRUE(sameMesh(PCM::pointsToMesh(points, PCM::Splats, 0.15f), PCM::splats(points, 0.15f),
                         Positions | Normals | Triangles, FloatMatch::Values));
    EXPECT_TRUE(sameMesh(PCM::pointsToMesh(points, PCM::Metaballs, 0.15f), PCM::metaballs(points, 0.15f),
                         Positions | Normals | Triangles, FloatMatch::Values));
    // Delaunay3D ignores the parameter entirely.
    EXPECT_TRUE(sameMesh(PCM::pointsToMesh(points, PCM::Delaunay3D, 0.15f), PCM::delaunay3D(points),
                         Positions | Normals | Triangles, FloatMatch::Values));
}

TEST(PointCloudMeshing, ConvexHullJoinsTheFirstExtremes)
{
    // Three points are too few for a hull: not even vertices come back.
    EXPECT_TRUE(PCM::convexHull({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).vertices.empty());

    // The fifth point ties the maxima of x, y and z but does not replace them.
    const Points points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    const Mesh m = PCM::convexHull(points);
    ASSERT_EQ(m.vertices.size(), 5u);
    const std::vector<Triangle> expected{{0, 0, 0}, {1, 2, 3}, {0, 2, 0}, {1, 0, 3}, {0, 0, 3}, {1, 2, 0}};
    EXPECT_EQ(m.triangles, expected);
    // The first four vertices keep their input positions and, being in triangles, get unit
    // normals.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(m.vertices[i].position, points[i]);
        EXPECT_NEAR(m.vertices[i].normal.length(), 1.0f, 1e-5f) << i;
    }
    EXPECT_EQ(m.vertices[4].normal, Vec3(0.0f, 0.0f, 0.0f)); // in no triangle

    // One extreme index shared by min and max on an axis: no triangles.
    const Mesh flat = PCM::convexHull({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}});
    EXPECT_EQ(flat.vertices.size(), 4u);
    EXPECT_TRUE(flat.triangles.empty());
}

// 30 points give C(30,3) = 4060 triples in lexicographic order; those starting {0,1,·} run k =
// 2..29, 28 triangles, so triangle 28 is {0,2,3}.
TEST(PointCloudMeshing, DelaunaySearchTakesShortTriplesAmongTheFirst30)
{
    // 30 points all within 0.47 of each other, then 10 more: every triple of
    // the first 30, in order; the last ten are vertices of no triangle.
    Points points = cluster(30, 0.2f);
    for (int i = 0; i < 10; ++i)
        points.emplace_back(0.01f * static_cast<float>(i), 0.0f, 0.0f);
    const Mesh m = PCM::delaunay3D(points);
    ASSERT_EQ(m.vertices.size(), 40u);
    ASSERT_EQ(m.triangles.size(), 4060u);
    EXPECT_EQ(m.triangles.front(), (Triangle{0, 1, 2}));
    EXPECT_EQ(m.triangles[28], (Triangle{0, 2, 3}));
    EXPECT_EQ(m.triangles.back(), (Triangle{27, 28, 29}));
    for (size_t i = 30; i < 40; ++i)
        EXPECT_EQ(m.vertices[i].normal, Vec3(0.0f, 0.0f, 0.0f));

    // Sides of exactly 0.5 are not short; the far point joins nothing.
    const Mesh one = PCM::delaunay3D({{0, 0, 0}, {0.3f, 0, 0}, {0, 0.3f, 0}, {0.5f, 0, 0}, {5, 5, 5}});
    EXPECT_EQ(one.triangles, (std::vector<Triangle>{{0, 1, 2}}));
    EXPECT_EQ(one.vertices.size(), 5u);

    // More than 50 points give at most 50 vertices.
    Points many = cluster(30);
    for (int i = 0; i < 40; ++i)
        many.emplace_back(10.0f + static_cast<float>(i), 0.0f, 0.0f);
    EXPECT_EQ(PCM::delaunay3D(many).vertices.size(), 50u);
}

// On the unit lattice no triple is short enough for either search, so both return the hull of all
// 64 points, here 6 triangles.
TEST(PointCloudMeshing, SearchesWithoutATriangleFallBackToTheHullOfAllPoints)
{
    const Points points = lattice(4); // 64 points spaced 1 apart
    const Mesh hull = PCM::convexHull(points);
    ASSERT_EQ(hull.vertices.size(), 64u);
    ASSERT_EQ(hull.triangles.size(), 6u);
    EXPECT_TRUE(sameMesh(PCM::delaunay3D(points), hull, Positions | Normals | Triangles, FloatMatch::Values));
    EXPECT_TRUE(sameMesh(PCM::alphaShapes(points, 0.4f), hull, Positions | Normals | Triangles, FloatMatch::Values));

    // Too few points for the hull: empty.
    EXPECT_TRUE(PCM::delaunay3D({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}).vertices.empty());
    EXPECT_TRUE(PCM::alphaShapes({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, 0.1f).vertices.empty());
}

// Triples are taken in order among the first 50 points; i = 0 with j = 1..4 gives 48+47+46+45 =
// 186, so the 200th is j = 5, k = 19.
TEST(PointCloudMeshing, AlphaShapesStopsAtTheFirst200Triples)
{
    // 60 points within a ball of radius alpha / 2 (0.36 < 0.4): every triple qualifies.
    const float alpha = 0.8f;
    Points points = cluster(60);
    const Mesh m = PCM::alphaShapes(points, alpha);
    ASSERT_EQ(m.vertices.size(), 50u);
    std::vector<Triangle> expected;
    for (uint32_t i = 0; i < 50 && expected.size() < 200; ++i)
        for (uint32_t j = i + 1; j < 50 && expected.size() < 200; ++j)
            for (uint32_t k = j + 1; k < 50 && expected.size() < 200; ++k)
                expected.push_back({i, j, k});
    EXPECT_EQ(m.triangles, expected);
    EXPECT_EQ(m.triangles.back(), (Triangle{0, 5, 19}));
    EXPECT_TRUE(meshchecks::normalsUnitOrZero(m));

    // Only corners strictly within alpha of their centroid: the corners of
    // (0,1,2) lie √2/3 and √5/3 ≈ 0.745 from it, so alpha 0.75 takes it and
    // 0.7 does not; the far fourth point forms no other triple.
    const Points tri{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {9, 9, 9}};
    EXPECT_EQ(PCM::alphaShapes(tri, 0.75f).triangles, (std::vector<Triangle>{{0, 1, 2}}));
    // At 0.7 no triple qualifies, so the result is the hull of the four points.
    EXPECT_TRUE(sameMesh(PCM::alphaShapes(tri, 0.7f), PCM::convexHull(tri),
                         Positions | Normals | Triangles, FloatMatch::Values));
}

// 300 points make only 200 discs, each a centre plus six rim vertices and six fan triangles: 1400
// vertices and 1200 triangles.
TEST(PointCloudMeshing, SplatsAreHexagonsFacingZAtTheFirst200Points)
{
    Points points;
    for (int i = 0; i < 300; ++i)
        points.emplace_back(static_cast<float>(i), 0.5f * static_cast<float>(i), -static_cast<float>(i));
    const float size = 0.25f;
    const Mesh m = PCM::splats(points, size);
    ASSERT_EQ(m.vertices.size(), 1400u);
    ASSERT_EQ(m.triangles.size(), 1200u);
    EXPECT_TRUE(meshchecks::wellFormed(m));

    // Disc 1 starts at vertex 7: centre, then the rim from angle 0 counter-clockwise.
    const Vec3 p = points[1];
    // Disc k starts at vertex 7k and its triangles at 6k; the rim lies in the plane z = p.z, one
    // sixth of a turn apart.
    EXPECT_EQ(m.vertices[7].position, p);
    EXPECT_EQ(m.vertices[8].position, Vec3(p.x + size, p.y, p.z));
    for (uint32_t j = 0; j < 6; ++j) {
        const Vertex& v = m.vertices[8 + j];
        EXPECT_EQ(v.position.z, p.z);
        const float a = static_cast<float>(j) * 1.0471976f;
        EXPECT_NEAR(v.position.x - p.x, size * std::cos(a), 1e-5f) << j;
        EXPECT_NEAR(v.position.y - p.y, size * std::sin(a), 1e-5f) << j;
    }
    for (const Vertex& v : m.vertices)
        ASSERT_EQ(v.normal, Vec3(0.0f, 0.0f, 1.0f));
    const std::vector<Triangle> disc1(m.triangles.begin() + 6, m.triangles.begin() + 12);
    // The fan closes by joining the last rim vertex back to the first.
    EXPECT_EQ(disc1, (std::vector<Triangle>{{7, 8, 9}, {7, 9, 10}, {7, 10, 11}, {7, 11, 12}, {7, 12, 13}, {7, 13, 8}}));
}

// The reach R is 3·radius and the grid spans 2R in 24 cells; for radius 0.4, R = 1.2 and one cell
// is 0.1, the tolerance on the sphere of radius 1.2·√ln2 ≈ 1.0.
TEST(PointCloudMeshing, DensitySurfaceOfOnePointIsASphereAtRootLn2TimesTheReach)
{
    const Vec3 c(0.5f, -1.0f, 2.0f);
    const float radius = 0.4f;
    const float R = 3.0f * radius;
    const float step = (R + R) / 24.0f;
    const Mesh m = PCM::marchingCubesDensity({c}, radius);
    ASSERT_GT(m.triangles.size(), 100u);
    // Vertices are not shared between triangles: three per triangle.
    EXPECT_EQ(m.vertices.size(), 3 * m.triangles.size());
    EXPECT_TRUE(meshchecks::wellFormed(m));
    EXPECT_TRUE(meshchecks::normalsUnitOrZero(m));
    float lo = 0.0f, hi = 0.0f;
    distanceRange(m, c, lo, hi);
    EXPECT_NEAR(lo, R * std::sqrt(std::log(2.0f)), step);
    EXPECT_NEAR(hi, R * std::sqrt(std::log(2.0f)), step);
}

// For radius 0.1, R = 0.3 and a cell is 0.025, so the cube tops out at y = 0.275; points at y = 1
// to 5 lie outside it, and the surface is a sphere of about 0.25 around the first point.
TEST(PointCloudMeshing, DensityBoxTakesItsCellSizeFromTheXExtent)
{
    // Points along Y only: the sampled cube reaches 23 cells of 2R/24 above
    // minY - R, so only the lowest point is surfaced.
    Points points;
    for (int i = 0; i < 6; ++i)
        points.emplace_back(1.0f, static_cast<float>(i), -1.0f);
    const float R = 0.3f;
    const float step = (R + R) / 24.0f;
    const Mesh m = PCM::marchingCubesDensity(points, 0.1f);
    ASSERT_FALSE(m.triangles.empty());
    float lo = 0.0f, hi = 0.0f;
    distanceRange(m, points[0], lo, hi);
    EXPECT_NEAR(lo, R * std::sqrt(std::log(2.0f)), step);
    EXPECT_NEAR(hi, R * std::sqrt(std::log(2.0f)), step);
    // Every vertex stays inside the sampled cube, the first point's sphere top being near y =
    // 0.25.
    for (const Vertex& v : m.vertices)
        ASSERT_LE(v.position.y, -R + 23.0f * step + 1e-5f);
}

// For radius 0.5 the grid spans 2.0 in 20 cells, so one cell is 0.1, against an expected distance
// √0.4999 ≈ 0.707.
TEST(PointCloudMeshing, MetaballOfOnePointSitsWhereTheFieldHalves)
{
    // radius^2 / (d^2 + 0.0001) = 0.5 at d = sqrt(2 radius^2 - 0.0001).
    const Vec3 c(-1.0f, 0.25f, 0.0f);
    const float radius = 0.5f;
    const float step = (4.0f * radius) / 20.0f;
    const Mesh m = PCM::metaballs({c}, radius);
    ASSERT_GT(m.triangles.size(), 50u);
    EXPECT_TRUE(meshchecks::wellFormed(m));
    float lo = 0.0f, hi = 0.0f;
    distanceRange(m, c, lo, hi);
    const float expected = std::sqrt(2.0f * radius * radius - 0.0001f);
    EXPECT_NEAR(lo, expected, step);
    EXPECT_NEAR(hi, expected, step);
}

// The density and metaball surfaces written out literally, through the
// literal corner-by-corner marching cubes.
Mesh literalPointSum(const Points& points, size_t cap, float margin, float reach, float (*kernel)(float, float),
                     float radius, int resolution)
{
    // No points gives an empty mesh before any field is built.
    if (points.empty())
        return Mesh();
    // cap limits how many points are summed, margin pads the sampled box and reach bounds each
    // point's contribution.
    return testmc::literalMarchingCubes(literal::pointSumField(points, cap, margin, reach, kernel, radius),
                                        resolution);
}

using literal::densityKernel;
using literal::metaballKernel;

// Each case stresses the fast field code: border points, duplicates, a NaN, zero or negative
// radius, and squares that overflow float.
TEST(PointCloudMeshing, ImplicitMethodsAreTheLiteralSumOverEveryPoint)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Points a whole reach apart (the cells' width), so many sit on cell borders.
    Points borders;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            borders.emplace_back(static_cast<float>(i) * 0.6f, static_cast<float>(j) * 0.6f, 0.3f);
    Points duplicates = cluster(20);
    for (int i = 0; i < 10; ++i)
        duplicates.push_back(duplicates[3]);
    Points spread = cluster(40, 2.5f);
    Points withNaN = cluster(12);
    withNaN[5] = Vec3(nan, 0.0f, 0.0f);
    Points alongY;
    for (int i = 0; i < 6; ++i)
        alongY.emplace_back(1.0f, static_cast<float>(i), -1.0f);

    struct Case {
        const char* what;
        Points points;
        float radius;
    };
    const Case cases[] = {
        {"cluster, the default radius", cluster(40), 0.5f},
        {"cluster, the smallest radius", cluster(40), 0.1f},
        {"cluster, the largest radius", cluster(40), 2.0f},
        {"wide cloud, small radius", spread, 0.1f},
        {"points on cell borders", borders, 0.2f},
        {"duplicates", duplicates, 0.3f},
        {"a single point", {Vec3(0.5f, -1.0f, 2.0f)}, 0.4f},
        {"points along y only", alongY, 0.1f},
        {"radius 0", cluster(30), 0.0f},
        {"negative radius", cluster(30), -0.5f},
        {"a NaN point", withNaN, 0.3f},
        {"no points", {}, 0.5f},
        {"coordinates whose squares overflow",
         {Vec3(0.0f, 0.0f, 0.0f), Vec3(3e19f, 1.0f, 0.0f), Vec3(0.5f, -2e19f, 1e19f)},
         0.5f},
        {"a radius whose square overflows", cluster(30), 1e19f},
    };
    // Past the caps: the density field sums 500 points, as method 6 does it
    // and as method 7 does at the top of its slider, where most points are in
    // reach of most samples.
    const Points many = cluster(600, 1.0f);
    // Poisson ignores its parameter and uses radius 0.2 (margin and reach 0.6); MarchingCubes at
    // 2.0 uses radius 2.0, so reach 6.
    const Mesh literalMethod6 = literalPointSum(many, 500, 0.6f, 0.6f, densityKernel, 0.2f, 24);
    const Mesh literalMethod7 = literalPointSum(many, 500, 6.0f, 6.0f, densityKernel, 2.0f, 24);
    // Literal meshes depend only on the case, so they are built once and reused under every field
    // code.
    std::vector<Mesh> literalDensity, literalMetaballs;
    for (const Case& c : cases) {
        // Density: cap 500, margin and reach 3·radius, 24 cells; metaballs: cap 50, margin
        // 2·radius, reach 3·radius, 20 cells.
        literalDensity.push_back(
            literalPointSum(c.points, 500, 3.0f * c.radius, 3.0f * c.radius, densityKernel, c.radius, 24));
        literalMetaballs.push_back(
            literalPointSum(c.points, 50, 2.0f * c.radius, 3.0f * c.radius, metaballKernel, c.radius, 20));
    }

    // Every vector code the processor has gives the literal floats.
    const struct {
        PCM::FieldCode code;
        const char* name;
    } codes[] = {{PCM::FieldCode::Portable, "portable"}, {PCM::FieldCode::Avx2, "AVX2"},
                 {PCM::FieldCode::Widest, "widest"}};
    for (const auto& code : codes) {
        // A code the processor cannot run is refused and skipped rather than failing.
        if (!PCM::useFieldCode(code.code))
            continue;
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            // Everything with FloatMatch::Bits demands identical bits in every part, so summation
            // order and rounding must equal the literal loop's.
            EXPECT_TRUE(sameMesh(PCM::marchingCubesDensity(c.points, c.radius), literalDensity[i], Everything,
                                 FloatMatch::Bits))
                << "density, " << c.what << ", " << code.name;
            EXPECT_TRUE(
                sameMesh(PCM::metaballs(c.points, c.radius), literalMetaballs[i], Everything, FloatMatch::Bits))
                << "metaballs, " << c.what << ", " << code.name;
        }
        EXPECT_TRUE(sameMesh(PCM::pointsToMesh(many, PCM::Poisson, 3.0f), literalMethod6, Everything, FloatMatch::Bits))
            << code.name;
        EXPECT_TRUE(
            sameMesh(PCM::pointsToMesh(many, PCM::MarchingCubes, 2.0f), literalMethod7, Everything, FloatMatch::Bits))
            << code.name;
    }
    // Widest must always be accepted, whatever the processor, while Avx2 may be refused.
    EXPECT_TRUE(PCM::useFieldCode(PCM::FieldCode::Widest));
}

// Metaballs read 50 points and the density surface 500; the extra far point would widen the box if
// it were read.
TEST(PointCloudMeshing, ImplicitMethodsReadOnlyTheirFirstPointsAndNeedARadius)
{
    // A point past the cap changes nothing: neither box nor field sees it.
    Points fifty = cluster(50);
    Points more = fifty;
    more.emplace_back(3.0f, 3.0f, 3.0f);
    EXPECT_TRUE(sameMesh(PCM::metaballs(more, 0.2f), PCM::metaballs(fifty, 0.2f),
                         Positions | Normals | Triangles, FloatMatch::Values));

    Points fiveHundred = cluster(500);
    Points beyond = fiveHundred;
    beyond.emplace_back(3.0f, 3.0f, 3.0f);
    EXPECT_TRUE(sameMesh(PCM::marchingCubesDensity(beyond, 0.1f), PCM::marchingCubesDensity(fiveHundred, 0.1f),
                         Positions | Normals | Triangles, FloatMatch::Values));

    // Radius 0: no point is nearer than 0, so the field is 0.5 everywhere.
    EXPECT_TRUE(PCM::marchingCubesDensity(fifty, 0.0f).vertices.empty());
    EXPECT_TRUE(PCM::metaballs(fifty, 0.0f).vertices.empty());
    // No points gives an empty mesh for the density, metaball and splat methods.
    EXPECT_TRUE(PCM::marchingCubesDensity({}, 0.5f).vertices.empty());
    EXPECT_TRUE(PCM::metaballs({}, 0.5f).vertices.empty());
    EXPECT_TRUE(PCM::splats({}, 0.5f).vertices.empty());
}

} // namespace
