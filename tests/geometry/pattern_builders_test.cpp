// Pattern builders: the seed-42 noise terrain, Voronoi floor and Delaunay
// triangulation, pinned by their first draws and probe vertices, and checked
// for the properties that make them what they are (nearest-site cells, empty
// circumcircles).
#include "geometry/PatternGenerator.h"

#include "geometry/MeshGenerator.h"
#include "geometry/RandomDraws.h"
#include "support/MeshChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using namespace meshchecks;

// y of the (unnormalised) face normal.
float faceNormalY(const Mesh& m, const Triangle& t)
{
    const Vec3& a = m.vertices[t.i0].position;
    return (m.vertices[t.i1].position - a).cross(m.vertices[t.i2].position - a).y;
}

TEST(PatternBuilders, EqualArgumentsGiveEqualMeshes)
{
    EXPECT_TRUE(sameMesh(PatternGenerator::createPerlinNoiseSurface(16, 0.3f, 2.0f),
                         PatternGenerator::createPerlinNoiseSurface(16, 0.3f, 2.0f),
                         Positions | Normals | Colours | Triangles, FloatMatch::Values));
    EXPECT_TRUE(sameMesh(PatternGenerator::createVoronoi2D(12, 4.0f, 1.0f),
                         PatternGenerator::createVoronoi2D(12, 4.0f, 1.0f),
                         Positions | Normals | Colours | Triangles, FloatMatch::Values));
    EXPECT_TRUE(sameMesh(PatternGenerator::createDelaunayTriangulation(40, 5.0f),
                         PatternGenerator::createDelaunayTriangulation(40, 5.0f),
                         Positions | Normals | Colours | Triangles, FloatMatch::Values));
}

TEST(PatternBuilders, NoisePermutationOfSeed42)
{
    std::vector<int> p(256);
    for (int i = 0; i < 256; ++i)
        p[static_cast<size_t>(i)] = i;
    std::mt19937 g(42u);
    draws::shuffle(p, g);
    const int first[16] = {89, 130, 146, 29, 86, 168, 198, 37, 128, 19, 232, 84, 26, 53, 148, 111};
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(p[i], first[i]) << i;
}

TEST(PatternBuilders, NoiseSurfaceGridAndProbes)
{
    const Mesh m = PatternGenerator::createPerlinNoiseSurface(64, 0.1f, 5.0f);
    ASSERT_EQ(m.vertices.size(), 65u * 65u);
    EXPECT_EQ(m.triangles.size(), 2u * 64u * 64u);
    EXPECT_EQ(m.name, "Mesh");
    EXPECT_TRUE(meshchecks::wellFormed(m));
    EXPECT_TRUE(meshchecks::normalsUnitOrZero(m));

    // Zero at the lattice points; row 10, column 5 is off the lattice in its first octave only.
    EXPECT_EQ(m.vertices[0].position, Vec3(-5.0f, 0.0f, -5.0f));
    EXPECT_VEC3_NEAR(m.vertices[1 * 65 + 1].position, Vec3(-4.84375f, -0.8631002f, -4.84375f), 1e-6f);
    EXPECT_VEC3_NEAR(m.vertices[10 * 65 + 5].position, Vec3(-4.21875f, 1.3333334f, -3.4375f), 1e-6f);
    EXPECT_EQ(m.vertices.back().position.x, 5.0f);
    EXPECT_EQ(m.vertices.back().position.z, 5.0f);

    // Height 0 takes the middle of the colour ramp; the grid runs row-major, 65 vertices a row.
    EXPECT_VEC3_NEAR(m.vertices[0].color, Vec3(0.35f, 0.6f, 0.2f), 1e-6f);
    EXPECT_EQ(m.triangles[0], (Triangle{0, 65, 1}));
    EXPECT_EQ(m.triangles[1], (Triangle{1, 65, 66}));
    for (const Vertex& v : m.vertices)
        EXPECT_LE(std::fabs(v.position.y), 5.0f);
}

// Resolution 0 and height 0 would divide by zero; both stay finite.
TEST(PatternBuilders, NoiseSurfaceDegenerateArguments)
{
    const Mesh single = PatternGenerator::createPerlinNoiseSurface(0, 0.1f, 5.0f);
    ASSERT_EQ(single.vertices.size(), 1u);
    EXPECT_TRUE(single.triangles.empty());
    EXPECT_EQ(single.vertices[0].position, Vec3(-5.0f, 0.0f, -5.0f));

    const Mesh flat = PatternGenerator::createPerlinNoiseSurface(8, 0.37f, 0.0f);
    EXPECT_TRUE(meshchecks::wellFormed(flat));
    for (const Vertex& v : flat.vertices)
        EXPECT_EQ(v.position.y, 0.0f);

    // Far from the origin the lattice still wraps instead of overflowing.
    EXPECT_TRUE(meshchecks::wellFormed(PatternGenerator::createPerlinNoiseSurface(4, 1e12f, 1.0f)));
}

TEST(PatternBuilders, FirstSitesOfSeed42)
{
    const Vec3 first(1.4827151f, 0.0f, -0.6272994f);
    const Vec3 second(-1.5828261f, 0.0f, 2.2535715f);

    const Mesh delaunay = PatternGenerator::createDelaunayTriangulation(2, 5.0f);
    ASSERT_GE(delaunay.vertices.size(), 2u);
    EXPECT_VEC3_NEAR(delaunay.vertices[0].position, first, 1e-6f);
    EXPECT_VEC3_NEAR(delaunay.vertices[1].position, second, 1e-6f);

    // The Voronoi markers start at their pole, radius 0.1 above site + cellHeight.
    const Mesh voronoi = PatternGenerator::createVoronoi2D(2, 5.0f, 1.0f);
    ASSERT_EQ(voronoi.vertices.size(), 40000u + 2u * 81u);
    EXPECT_VEC3_NEAR(voronoi.vertices[40000].position, first + Vec3(0.0f, 1.1f, 0.0f), 1e-6f);
    EXPECT_VEC3_NEAR(voronoi.vertices[40081].position, second + Vec3(0.0f, 1.1f, 0.0f), 1e-6f);
}

TEST(PatternBuilders, VoronoiWithoutOrWithOneSite)
{
    struct Row {
        int sites;
        size_t vertices, triangles;
    };
    const Row rows[] = {{0, 40000, 20000}, {-3, 40000, 20000}, {1, 40000 + 81, 20000 + 128}};
    for (const Row& row : rows) {
        const Mesh m = PatternGenerator::createVoronoi2D(row.sites, 5.0f, 1.5f);
        ASSERT_EQ(m.vertices.size(), row.vertices) << row.sites;
        EXPECT_EQ(m.triangles.size(), row.triangles) << row.sites;
        EXPECT_TRUE(meshchecks::wellFormed(m));
        for (size_t i = 0; i < 40000; ++i) {
            EXPECT_EQ(m.vertices[i].position.y, 0.0f) << i;
            EXPECT_EQ(m.vertices[i].color, Vec3(0.0f, 1.0f, 0.5f)) << i;
        }
        // The floor is wound counter-clockwise in (x, z): its normals face down.
        EXPECT_VEC3_NEAR(m.vertices[0].normal, Vec3(0.0f, -1.0f, 0.0f), 1e-6f);
    }
    // The single marker is a sphere of radius 0.1 centred cellHeight above its site.
    const Mesh one = PatternGenerator::createVoronoi2D(1, 5.0f, 1.5f);
    EXPECT_NEAR(one.vertices[40000].position.y - one.vertices[40000 + 80].position.y, 0.2f, 1e-6f);
    EXPECT_NEAR(one.vertices[40000].position.y, 1.6f, 1e-6f);
}

// Every cell takes the height and colour of its nearest site (the first on a tie).
TEST(PatternBuilders, VoronoiCellsFollowTheirNearestSite)
{
    const int siteCount = 20;
    const float size = 5.0f, cellHeight = 2.0f;
    const Mesh m = PatternGenerator::createVoronoi2D(siteCount, size, cellHeight);
    ASSERT_EQ(m.vertices.size(), 40000u + 20u * 81u);
    EXPECT_EQ(m.triangles.size(), 20000u + 20u * 128u);

    std::vector<Vec3> sites;
    for (int k = 0; k < siteCount; ++k) {
        const Vec3 pole = m.vertices[40000 + static_cast<size_t>(k) * 81].position;
        sites.emplace_back(pole.x, 0.0f, pole.z);
    }
    int cellsOfSite0 = 0;
    for (size_t c = 0; c < 10000; ++c) {
        const Vertex& corner = m.vertices[c * 4];
        int nearest = 0;
        float best = std::numeric_limits<float>::max();
        for (int k = 0; k < siteCount; ++k) {
            const Vec3 d = corner.position - sites[static_cast<size_t>(k)];
            const float dist = std::sqrt(d.z * d.z + d.x * d.x);
            if (dist < best) {
                best = dist;
                nearest = k;
            }
        }
        cellsOfSite0 += nearest == 0;
        const float c7 = static_cast<float>(nearest % 7) / 7.0f;
        ASSERT_NEAR(corner.position.y, static_cast<float>(nearest % 3) / 3.0f * cellHeight, 1e-6f) << c;
        ASSERT_EQ(corner.color, Vec3(c7, 1.0f - c7, 0.5f)) << c;
        // All four corners of a cell share its height.
        ASSERT_EQ(m.vertices[c * 4 + 2].position.y, corner.position.y);
    }
    EXPECT_GT(cellsOfSite0, 0);
    // The floor covers size x size from -size/2 in 100 cells a side.
    EXPECT_EQ(m.vertices[0].position.x, -2.5f);
    EXPECT_EQ(m.vertices[0].position.z, -2.5f);
    EXPECT_NEAR(m.vertices[39998].position.x, 2.5f, 1e-5f);
    EXPECT_NEAR(m.vertices[39998].position.z, 2.5f, 1e-5f);
}

TEST(PatternBuilders, DelaunayTooFewSitesHasOnlyMarkers)
{
    for (int n : {0, -1, 1, 2}) {
        const Mesh m = PatternGenerator::createDelaunayTriangulation(n, 5.0f);
        const size_t sites = n > 0 ? static_cast<size_t>(n) : 0u;
        EXPECT_EQ(m.vertices.size(), sites * 50u) << n;
        EXPECT_EQ(m.triangles.size(), sites * 72u) << n;
        EXPECT_TRUE(meshchecks::wellFormed(m));
    }
}

// The triangulation is one disc over all sites with empty circumcircles,
// wound counter-clockwise in (x, z).
TEST(PatternBuilders, DelaunayTriangulationIsDelaunay)
{
    for (int n : {3, 30, 100}) {
        const Mesh m = PatternGenerator::createDelaunayTriangulation(n, 5.0f);
        const auto sites = static_cast<size_t>(n);
        ASSERT_EQ(m.vertices.size(), sites * 50u) << n;
        const size_t triangulation = m.triangles.size() - sites * 72u;
        EXPECT_TRUE(meshchecks::wellFormed(m));

        std::vector<Vec3> p;
        for (size_t i = 0; i < sites; ++i)
            p.push_back(m.vertices[i].position);

        // One disc over all sites: each edge in one or two triangles, and
        // Euler's count 2n - 2 - b with b edges on the outline. (A hull sliver
        // whose circumcircle reaches the super-triangle is left out, so the
        // outline may cut slightly inside the convex hull.)
        std::map<std::pair<uint32_t, uint32_t>, int> edgeUse;
        std::set<uint32_t> used;
        for (size_t t = 0; t < triangulation; ++t) {
            const Triangle& tri = m.triangles[t];
            const uint32_t c[3] = {tri.i0, tri.i1, tri.i2};
            for (int k = 0; k < 3; ++k) {
                ++edgeUse[std::minmax(c[k], c[(k + 1) % 3])];
                used.insert(c[k]);
            }
        }
        size_t outline = 0;
        for (const auto& [edge, uses] : edgeUse) {
            EXPECT_LE(uses, 2) << edge.first << "-" << edge.second;
            outline += uses == 1;
        }
        EXPECT_EQ(used.size(), sites) << n;
        EXPECT_EQ(triangulation, 2 * sites - 2 - outline) << n;

        for (size_t t = 0; t < triangulation; ++t) {
            const Triangle& tri = m.triangles[t];
            ASSERT_LT(tri.i0, sites);
            ASSERT_LT(tri.i1, sites);
            ASSERT_LT(tri.i2, sites);
            EXPECT_LT(faceNormalY(m, tri), 0.0f) << "triangle " << t << " of " << n;
            EXPECT_LT(m.vertices[tri.i0].normal.y, 0.0f);
            const Vec3 a = p[tri.i0], b = p[tri.i1], c = p[tri.i2];
            for (size_t i = 0; i < sites; ++i) {
                if (i == tri.i0 || i == tri.i1 || i == tri.i2)
                    continue;
                // Sign of the in-circle determinant, with the triangle's own orientation.
                const double ax = a.x - p[i].x, az = a.z - p[i].z, bx = b.x - p[i].x, bz = b.z - p[i].z;
                const double cx = c.x - p[i].x, cz = c.z - p[i].z;
                const double det = (ax * ax + az * az) * (bx * cz - bz * cx) - (bx * bx + bz * bz) * (ax * cz - az * cx) +
                                   (cx * cx + cz * cz) * (ax * bz - az * bx);
                EXPECT_LT(det, 1e-6) << "site " << i << " inside triangle " << t << " of " << n;
            }
        }
    }
}

TEST(PatternBuilders, WavefunctionCollapseIsTheGrid)
{
    EXPECT_TRUE(sameMesh(PatternGenerator::createWavefunctionCollapse(4, 1.0f), MeshGenerator::createGrid(4, 4, 1.0f),
                         Positions | Normals | Colours | Triangles, FloatMatch::Values));
}

} // namespace
