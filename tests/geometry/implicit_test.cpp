// Implicit-surface meshing: the marching-cubes tables, vertexInterp, marching
// cubes against a literal corner-by-corner reference, and surfels.
#include "geometry/MarchingCubesTables.h"
#include "geometry/MeshGenerator.h"
#include "geometry/SDFEngine.h"
#include "literal/LiteralMarchingCubes.h"
#include "support/Facing.h"
#include "support/MeshChecks.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace meshchecks;

namespace mc = marchingcubes;
using testmc::literalMarchingCubes;

// ---- tables ----------------------------------------------------------------

int cutEdges(int cubeIndex)
{
    // Bit e is set when the corner bits of cubeIndex at the two ends of edge e differ, meaning the
    // surface crosses that edge. For cubeIndex 1 only corner 0 is set, so exactly the edges that
    // touch corner 0 are cut.
    int mask = 0;
    for (int e = 0; e < 12; ++e) {
        const int a = mc::edgeCorners[e][0], b = mc::edgeCorners[e][1];
        if (((cubeIndex >> a) & 1) != ((cubeIndex >> b) & 1))
            mask |= 1 << e;
    }
    return mask;
}

std::vector<int> rowEdges(int cubeIndex)
{
    std::vector<int> edges;
    // Stops at the first -1 terminator, or after 16 entries if a row has none. The test below
    // asserts that case never happens.
    for (int t = 0; t < 16 && mc::triTable[cubeIndex][t] != -1; ++t)
        edges.push_back(mc::triTable[cubeIndex][t]);
    return edges;
}

Vec3 cornerPoint(int c)
{
    // cornerOffset gives each corner as 0/1 per axis, so corners lie on the unit cube.
    const int* o = mc::cornerOffset[c];
    return {static_cast<float>(o[0]), static_cast<float>(o[1]), static_cast<float>(o[2])};
}

Vec3 edgeMidpoint(int e)
{
    // Midpoints give every table triangle fixed positions, so winding can be checked without any
    // field.
    return (cornerPoint(mc::edgeCorners[e][0]) + cornerPoint(mc::edgeCorners[e][1])) * 0.5f;
}

TEST(MarchingCubesTables, EdgeTableIsTheMaskOfEdgesWhoseCornersDiffer)
{
    // All 256 sign patterns are compared with the mask computed from edgeCorners.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(mc::edgeTable[i], cutEdges(i)) << "cube index " << i;
    // Literal values for the first rows fix the corner and edge numbering itself. A table and
    // cutEdges that both used some other numbering would still agree with each other.
    const std::vector<int> firstRows = {0x0, 0x109, 0x203, 0x30a, 0x406, 0x50f, 0x605, 0x70c};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(mc::edgeTable[i], firstRows[static_cast<size_t>(i)]);
}

TEST(MarchingCubesTables, EveryRowIsTriplesOfExactlyTheCutEdges)
{
    for (int i = 0; i < 256; ++i) {
        const std::vector<int> edges = rowEdges(i);
        // Each row must be whole triangles.
        EXPECT_EQ(edges.size() % 3, 0u) << "cube index " << i;
        // If no -1 was found within 16 entries, the later checks would read a row with no
        // terminator, so the test stops here.
        ASSERT_LT(edges.size(), 16u) << "cube index " << i << " has no terminator";
        // Every slot after the terminator must also be -1, not just the first.
        for (size_t t = edges.size(); t < 16; ++t)
            EXPECT_EQ(mc::triTable[i][t], -1) << "cube index " << i << " entry " << t;
        int used = 0;
        for (int e : edges) {
            ASSERT_GE(e, 0);
            ASSERT_LT(e, 12);
            used |= 1 << e;
        }
        // Every cut edge carries at least one triangle vertex and no uncut edge carries any.
        EXPECT_EQ(used, mc::edgeTable[i]) << "cube index " << i;
    }
    // Fixed rows check triangle order and winding, not only which edges are used.
    EXPECT_EQ(rowEdges(1), (std::vector<int>{0, 8, 3}));
    EXPECT_EQ(rowEdges(2), (std::vector<int>{0, 1, 9}));
    EXPECT_EQ(rowEdges(3), (std::vector<int>{1, 8, 3, 9, 8, 1}));
}

TEST(MarchingCubesTables, EveryTriangleFacesTheInsideCorners)
{
    for (int i = 0; i < 256; ++i) {
        const std::vector<int> edges = rowEdges(i);
        for (size_t t = 0; t + 2 < edges.size(); t += 3) {
            const Vec3 a = edgeMidpoint(edges[t]), b = edgeMidpoint(edges[t + 1]), c = edgeMidpoint(edges[t + 2]);
            // The right-handed face normal of the midpoint triangle.
            const Vec3 face = (b - a).cross(c - a);
            // Summed over the triangle's edges: outside corner -> inside corner.
            float toward = 0.0f;
            for (size_t k = t; k < t + 3; ++k) {
                const int p = mc::edgeCorners[edges[k]][0], q = mc::edgeCorners[edges[k]][1];
                // A set bit counts as an inside corner. When p is inside, p - q points from the
                // outside corner q to p.
                const bool pInside = (i >> p) & 1;
                toward += face.dot(pInside ? cornerPoint(p) - cornerPoint(q) : cornerPoint(q) - cornerPoint(p));
            }
            // A positive sum means the triangle's front faces the inside corners. That matches the
            // inward-facing meshes the marching-cubes tests below expect.
            EXPECT_GT(toward, 0.0f) << "cube index " << i << " triangle " << t / 3;
        }
    }
}

// Inside a cell, every segment between two edge points is either shared by
// two triangles in opposite directions or lies on a cell face; and the face
// segments depend only on that face's four corners, so neighbouring cells meet
// without cracks.
TEST(MarchingCubesTables, CellSurfacesCloseUpAndMatchTheirNeighbours)
{
    // True when all corners of both edges share one coordinate value on some axis, that is, when
    // the segment between the two edge points lies in a face of the cell.
    auto cornersOnOneFace = [](int e1, int e2) {
        std::set<int> corners = {mc::edgeCorners[e1][0], mc::edgeCorners[e1][1], mc::edgeCorners[e2][0],
                                 mc::edgeCorners[e2][1]};
        for (int axis = 0; axis < 3; ++axis)
            for (int side = 0; side < 2; ++side) {
                bool all = true;
                for (int c : corners)
                    all = all && mc::cornerOffset[c][axis] == side;
                if (all)
                    return true;
            }
        return false;
    };

    // (axis, the face's corner signs) -> segments in face-local edge numbers.
    std::map<std::pair<int, std::vector<int>>, std::set<std::pair<int, int>>> faceSegments;

    for (int i = 0; i < 256; ++i) {
        const std::vector<int> edges = rowEdges(i);
        // Counts each directed segment, from an edge point to the next one in triangle order, over
        // all triangles of the row.
        std::map<std::pair<int, int>, int> directed;
        for (size_t t = 0; t + 2 < edges.size(); t += 3)
            for (size_t k = 0; k < 3; ++k)
                ++directed[{edges[t + k], edges[t + (k + 1) % 3]}];
        for (const auto& [seg, n] : directed) {
            const int back = directed.count({seg.second, seg.first}) ? directed.at({seg.second, seg.first}) : 0;
            // A face segment must appear once and never reversed. An inner segment must appear
            // once each way, which closes the surface inside the cell.
            if (cornersOnOneFace(seg.first, seg.second))
                EXPECT_TRUE(n == 1 && back == 0) << "cube index " << i << " face segment " << seg.first << "-" << seg.second;
            else
                EXPECT_TRUE(n == 1 && back == 1) << "cube index " << i << " open seam " << seg.first << "-" << seg.second;
        }

        for (int axis = 0; axis < 3; ++axis) {
            // The two axes across the face, in cyclic order, so both sides of an axis number their
            // corners the same way.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (int side = 0; side < 2; ++side) {
                // The face's corners in order (0,0) (1,0) (1,1) (0,1) of (u, v).
                int faceCorner[4] = {};
                const int uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int k = 0; k < 4; ++k)
                    for (int c = 0; c < 8; ++c)
                        if (mc::cornerOffset[c][axis] == side && mc::cornerOffset[c][u] == uv[k][0] &&
                            mc::cornerOffset[c][v] == uv[k][1])
                            faceCorner[k] = c;
                // Maps a cube edge to k when it joins faceCorner[k] and faceCorner[k+1], or to -1
                // when it is not an edge of this face.
                auto localEdge = [&](int e) {
                    for (int k = 0; k < 4; ++k) {
                        const int a = faceCorner[k], b = faceCorner[(k + 1) % 4];
                        if ((mc::edgeCorners[e][0] == a && mc::edgeCorners[e][1] == b) ||
                            (mc::edgeCorners[e][0] == b && mc::edgeCorners[e][1] == a))
                            return k;
                    }
                    return -1;
                };
                std::vector<int> signs;
                for (int c : faceCorner)
                    signs.push_back((i >> c) & 1);
                std::set<std::pair<int, int>> segments;
                for (const auto& [seg, n] : directed) {
                    const int a = localEdge(seg.first), b = localEdge(seg.second);
                    if (a >= 0 && b >= 0)
                        segments.insert(std::minmax(a, b));
                }
                // side is left out of the key. Side 1 of one cell is side 0 of its neighbour, so
                // both must give the same segments for the same corner signs.
                const auto key = std::make_pair(axis, signs);
                // The first cell seen with a given key sets its segments, and every later cell
                // with that key must match them.
                const auto [it, fresh] = faceSegments.emplace(key, segments);
                EXPECT_TRUE(fresh || it->second == segments) << "cube index " << i << " axis " << axis << " side " << side;
            }
        }
    }
}

// ---- vertexInterp ----------------------------------------------------------

TEST(VertexInterp, TolerancesAreTestedInOrder)
{
    const Vec3 pa(0.0f, 0.0f, 0.0f), pb(1.0f, 0.0f, 0.0f);
    const Vec3 mid(0.5f, 0.0f, 0.0f);
    struct Case {
        const char* what;
        float iso, va, vb;
        Vec3 expected;
    };
    const Case cases[] = {
        {"crossing halfway", 0.0f, -1.0f, 1.0f, mid},
        {"crossing at a quarter", 0.0f, -1.0f, 3.0f, Vec3(0.25f, 0.0f, 0.0f)},
        {"non-zero iso", 0.5f, 0.0f, 1.0f, mid},
        {"va on the level", 0.0f, 0.0f, 1.0f, pa},
        {"vb on the level", 0.0f, 1.0f, 0.0f, pb},
        {"va = vb", 0.0f, 3.0f, 3.0f, pa},
        {"both on the level: va wins", 0.0f, 0.0f, 0.0f, pa},
        {"va within tolerance", 0.0f, 5e-6f, -1.0f, pa},
        // vb is on the level and va - vb is within tolerance: vb's test comes first.
        {"vb before equal ends", 0.0f, 1.2e-5f, 5e-6f, pb},
        // Nearly equal ends would otherwise extrapolate far off the segment.
        {"equal ends before division", 0.0f, 3.0f, 3.000005f, pa},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeshGenerator::vertexInterp(c.iso, pa, pb, c.va, c.vb), c.expected) << c.what;
}

// ---- marching cubes ----------------------------------------------------------

const Vec3 kLow(-2.0f, -2.0f, -2.0f), kHigh(2.0f, 2.0f, 2.0f);

TEST(MarchingCubes, MatchesTheCornerByCornerMethodBitForBit)
{
    struct Case {
        const char* what;
        SDFEngine field;
        int res;
    };
    // Each field is meshed at its own box and resolution, and every case must produce triangles,
    // so the comparison is never between two empty meshes.
    const Case cases[] = {
        {"default sphere", SDFEngine(), 12},
        {"off-centre sphere in a shifted box",
         SDFEngine([](const Vec3& p) { return (p - Vec3(0.3f, -0.2f, 0.45f)).length() - 1.3f; },
                   Vec3(-2.1f, -1.7f, -2.3f), Vec3(1.9f, 5.0f, 0.0f)),
         9},
        {"gyroid over one period",
         SDFEngine([](const Vec3& p) {
             return std::sin(p.x) * std::cos(p.y) + std::sin(p.y) * std::cos(p.z) + std::cos(p.x) * std::sin(p.z);
         }, Vec3(-3.1415927f, -3.1415927f, -3.1415927f), Vec3(3.1415927f, 3.1415927f, 3.1415927f)),
         10},
        // Grid points land on the level: vertexInterp's snapping paths.
        {"plane through grid points", SDFEngine([](const Vec3& p) { return p.x + p.y; }, kLow, kHigh), 4},
        // A step: the gradient vanishes at the edge points.
        {"step field", SDFEngine([](const Vec3& p) { return p.x < 0.3f ? -1.0f : 1.0f; }, kLow, kHigh), 4},
        {"a single cell", SDFEngine([](const Vec3& p) { return p.x + 0.5f; }, kLow, kHigh), 2},
        // Rows of 28 cells: whole words of eight cells and a short last one.
        {"default sphere, long rows", SDFEngine(), 29},
    };
    for (const Case& c : cases) {
        const Mesh fast = MeshGenerator::marchingCubes(c.field, c.res);
        EXPECT_FALSE(fast.triangles.empty()) << c.what;
        // Every vertex field and index must match literalMarchingCubes bit for bit, so the order
        // in which triangles and vertices are emitted matters as well.
        EXPECT_TRUE(sameMesh(fast, literalMarchingCubes(c.field, c.res), Everything, FloatMatch::Bits)) << c.what;
    }
}

TEST(MarchingCubes, EvaluatesEachGridPointOnce)
{
    const int res = 16;
    SDFEngine plain;
    // Keyed on exact coordinates, so a grid point evaluated twice shows up as a count of 2.
    std::map<std::tuple<float, float, float>, int> calls;
    int total = 0;
    SDFEngine counting([&](const Vec3& p) {
        ++calls[{p.x, p.y, p.z}];
        ++total;
        return p.length() - 1.0f;
    }, plain.boundsMin, plain.boundsMax);
    const Mesh mesh = MeshGenerator::marchingCubes(counting, res);

    // The default box is 10 wide, so res points per axis at step 10/res run from -5 up to -5 + 15
    // x 0.625 = 4.375 for res 16. They stop one step short of boundsMax.
    const float step = 10.0f / static_cast<float>(res);
    int gridCalls = 0;
    for (int i = 0; i < res; ++i)
        for (int j = 0; j < res; ++j)
            for (int k = 0; k < res; ++k) {
                const Vec3 p = plain.boundsMin + Vec3(static_cast<float>(i) * step, static_cast<float>(j) * step,
                                                      static_cast<float>(k) * step);
                const auto it = calls.find({p.x, p.y, p.z});
                ASSERT_NE(it, calls.end()) << i << " " << j << " " << k;
                EXPECT_EQ(it->second, 1) << i << " " << j << " " << k;
                gridCalls += it->second;
            }
    EXPECT_EQ(gridCalls, res * res * res);
    // Edge points are shared between triangles and cells: fewer normal
    // evaluations than six per emitted vertex.
    EXPECT_LT(total - gridCalls, 6 * static_cast<int>(mesh.vertices.size()));
    // Every call beyond the grid points belongs to a normal, and each normal costs exactly six
    // calls.
    EXPECT_EQ((total - gridCalls) % 6, 0);
}

// The unit sphere in the box -4..4 at resolution 4: the grid point at the
// origin is the only one inside, so its eight cells give an octahedron.
TEST(MarchingCubes, SingleInsidePointGivesAnOctahedronFacingInward)
{
    // At step 8/4 = 2 the grid points are -4, -2, 0 and 2, and only the origin is within distance
    // 1.
    const SDFEngine field([](const Vec3& p) { return p.length() - 1.0f; }, Vec3(-4.0f, -4.0f, -4.0f),
                          Vec3(4.0f, 4.0f, 4.0f));
    const Mesh mesh = MeshGenerator::marchingCubes(field, 4);
    ASSERT_EQ(mesh.triangles.size(), 8u);
    // Vertices are not shared: each of the 8 triangles has its own three.
    ASSERT_EQ(mesh.vertices.size(), 24u);
    EXPECT_EQ(mesh.name, "Mesh");
    std::set<std::tuple<float, float, float>> corners;
    for (size_t t = 0; t < mesh.triangles.size(); ++t) {
        const Triangle& tri = mesh.triangles[t];
        const auto n = static_cast<uint32_t>(3 * t);
        // Triangle t uses vertices 3t, 3t+1 and 3t+2, in order.
        EXPECT_EQ(tri, (Triangle{n, n + 1, n + 2}));
    }
    EXPECT_EQ(meshfacing::facingFrom(mesh), meshfacing::Facing::In);
    for (const Vertex& v : mesh.vertices) {
        // On each edge leaving the origin the field goes from -1 to 1, so t = 0.5 and the point
        // lies at distance 1 exactly.
        EXPECT_EQ(v.position.length(), 1.0f);
        // Length 1 together with an L1 norm of 1 means every vertex lies on a coordinate axis.
        EXPECT_EQ(std::fabs(v.position.x) + std::fabs(v.position.y) + std::fabs(v.position.z), 1.0f);
        // The gradient of |p| - 1 is p / |p|, which here is the position itself.
        EXPECT_VEC3_NEAR(v.normal, v.position, 1e-6f);
        EXPECT_EQ(v.color, Vec3(0.7f, 0.7f, 0.8f));
        EXPECT_EQ(v.uv[0], 0.0f);
        EXPECT_EQ(v.uv[1], 0.0f);
        corners.insert({v.position.x, v.position.y, v.position.z});
    }
    // Six distinct positions, each shared by four of the eight triangles: an octahedron.
    EXPECT_EQ(corners.size(), 6u);
}

// The plane y = 0.5 cuts one layer of the 4 x 4 x 4 cells: two triangles each.
TEST(MarchingCubes, PlaneCutsOneLayerOfCells)
{
    // At step 2 the y levels are -5, -3, -1, 1, 3. The plane lies only between -1 and 1, which is
    // one layer of 4 x 4 cells, each giving 2 triangles.
    const SDFEngine field([](const Vec3& p) { return p.y - 0.5f; }, Vec3(-5.0f, -5.0f, -5.0f), Vec3(5.0f, 5.0f, 5.0f));
    const Mesh mesh = MeshGenerator::marchingCubes(field, 5);
    ASSERT_EQ(mesh.triangles.size(), 32u);
    ASSERT_EQ(mesh.vertices.size(), 96u);
    for (const Vertex& v : mesh.vertices) {
        // The values -1.5 and 0.5 give t = 0.75, and -1 + 0.75 x 2 = 0.5 exactly.
        EXPECT_EQ(v.position.y, 0.5f);
        EXPECT_EQ(v.normal, Vec3(0.0f, 1.0f, 0.0f));
    }
    for (const Triangle& t : mesh.triangles) {
        const Vec3 a = mesh.vertices[t.i0].position, b = mesh.vertices[t.i1].position, c = mesh.vertices[t.i2].position;
        // The faces point toward -y, the negative side of the field, matching the inward winding
        // found elsewhere.
        EXPECT_LT((b - a).cross(c - a).y, 0.0f);
    }
}

TEST(MarchingCubes, DefaultSphereAtResolution32IsClosedNearTheSphere)
{
    const Mesh mesh = MeshGenerator::marchingCubes(SDFEngine(), 32);
    // 10 / 32, the grid step in the default box.
    const float step = 0.3125f;
    ASSERT_FALSE(mesh.triangles.empty());
    EXPECT_EQ(mesh.vertices.size(), 3 * mesh.triangles.size());
    EXPECT_TRUE(meshchecks::wellFormed(mesh));
    for (const Vertex& v : mesh.vertices) {
        // Each vertex lies within one grid step of the unit sphere.
        EXPECT_LT(std::fabs(v.position.length() - 1.0f), step);
        EXPECT_NEAR(v.normal.length(), 1.0f, 1e-5f);
        // Gradient normals point outward.
        EXPECT_GT(v.normal.dot(v.position), 0.99f * v.position.length());
    }
    // Welded by position, every edge is shared by two triangles running it in
    // opposite directions, and the faces point inward.
    auto key = [](const Vec3& p) {
        // Rounding to 1e-4 welds vertices that share a position, so edges can be matched between
        // separate triangles.
        return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
    };
    std::map<std::pair<decltype(key(Vec3())), decltype(key(Vec3()))>, int> directed;
    for (const Triangle& t : mesh.triangles) {
        const Vec3 p[3] = {mesh.vertices[t.i0].position, mesh.vertices[t.i1].position, mesh.vertices[t.i2].position};
        const Vec3 face = (p[1] - p[0]).cross(p[2] - p[0]);
        // The face normal must never point along the outward vertex normal.
        EXPECT_LE(face.dot(mesh.vertices[t.i0].normal), 0.0f);
        for (int k = 0; k < 3; ++k)
            ++directed[{key(p[k]), key(p[(k + 1) % 3])}];
    }
    for (const auto& [edge, n] : directed) {
        // Skips edges whose two ends weld to one point, as happens with a degenerate triangle.
        if (edge.first == edge.second)
            continue;
        const auto back = directed.find({edge.second, edge.first});
        EXPECT_EQ(n, 1);
        // Each directed edge appears once and its reverse appears once, so the welded surface has
        // no holes and consistent winding.
        EXPECT_TRUE(back != directed.end() && back->second == 1);
    }
}

TEST(MarchingCubes, UniformSignAndLowResolutionsGiveAnEmptyMesh)
{
    int calls = 0;
    const SDFEngine counting([&calls](const Vec3& p) { ++calls; return p.length() - 1.0f; }, Vec3(-2.0f, -2.0f, -2.0f),
                             Vec3(2.0f, 2.0f, 2.0f));
    // Resolutions below 2 leave no cells, and the field must not be called at all.
    for (int res : {1, 0, -3}) {
        const Mesh mesh = MeshGenerator::marchingCubes(counting, res);
        EXPECT_TRUE(mesh.vertices.empty() && mesh.triangles.empty()) << "resolution " << res;
        EXPECT_EQ(mesh.name, "Mesh");
    }
    EXPECT_EQ(calls, 0);

    for (float sign : {-1.0f, 1.0f}) {
        // The value is at least 1 in size with one sign throughout, so no edge changes sign and
        // there is nothing to emit.
        const SDFEngine uniform([sign](const Vec3& p) { return sign * (p.length() + 1.0f); }, Vec3(-2.0f, -2.0f, -2.0f),
                                Vec3(2.0f, 2.0f, 2.0f));
        const Mesh mesh = MeshGenerator::marchingCubes(uniform, 8);
        EXPECT_TRUE(mesh.vertices.empty() && mesh.triangles.empty()) << "sign " << sign;
    }
}

TEST(MarchingCubes, VanishingGradientGivesTheUpNormal)
{
    // At res 4 the grid is -2, -1, 0, 1, and the edges from x = 0 to x = 1 cross at x = 0.5. Small
    // offsets around 0.5 stay on the +1 side of the step at 0.3, so the gradient there is zero.
    const SDFEngine step([](const Vec3& p) { return p.x < 0.3f ? -1.0f : 1.0f; }, kLow, kHigh);
    const Mesh mesh = MeshGenerator::marchingCubes(step, 4);
    ASSERT_FALSE(mesh.vertices.empty());
    for (const Vertex& v : mesh.vertices) {
        EXPECT_EQ(v.position.x, 0.5f);
        EXPECT_EQ(v.normal, Vec3(0.0f, 1.0f, 0.0f));
    }
}

// ---- surfels ---------------------------------------------------------------

// The default sphere at resolution 10: integer grid points -5..4, of which
// the 6 at distance 1 and the 12 at distance sqrt 2 lie within 0.6 of it.
TEST(Surfels, DefaultSphereAtResolution10GivesEighteenUnitSquares)
{
    const Mesh mesh = MeshGenerator::surfels(SDFEngine(), 10);
    // Eighteen squares, each with four vertices and two triangles.
    ASSERT_EQ(mesh.vertices.size(), 72u);
    ASSERT_EQ(mesh.triangles.size(), 36u);
    int atOne = 0, atRootTwo = 0;
    for (size_t q = 0; q < 18; ++q) {
        const auto b = static_cast<uint32_t>(4 * q);
        // Each square is a fan of two triangles sharing its first vertex.
        EXPECT_EQ(mesh.triangles[2 * q], (Triangle{b, b + 1, b + 2}));
        EXPECT_EQ(mesh.triangles[2 * q + 1], (Triangle{b, b + 2, b + 3}));
        const Vertex* v = &mesh.vertices[b];
        const Vec3 centre = (v[0].position + v[1].position + v[2].position + v[3].position) * 0.25f;
        // Each square is centred on an integer grid point.
        EXPECT_VEC3_NEAR(centre, Vec3(std::round(centre.x), std::round(centre.y), std::round(centre.z)), 1e-5f);
        const float r = centre.length();
        atOne += std::fabs(r - 1.0f) < 1e-4f;
        atRootTwo += std::fabs(r - std::sqrt(2.0f)) < 1e-4f;
        // Unit sides match the grid step 10/10.
        EXPECT_NEAR((v[1].position - v[0].position).length(), 1.0f, 1e-5f);
        EXPECT_NEAR((v[2].position - v[1].position).length(), 1.0f, 1e-5f);
        // Facing along the outward normal that every corner carries.
        const Vec3 face = (v[1].position - v[0].position).cross(v[2].position - v[0].position);
        // A unit square's face normal has length 1, so a dot product above 0.99 means the winding
        // follows the normal.
        EXPECT_GT(face.dot(v[0].normal), 0.99f);
        EXPECT_GT(v[0].normal.dot(centre), 0.99f * r);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(v[k].normal, v[0].normal);
            EXPECT_EQ(v[k].color, Vec3(0.7f, 0.7f, 0.8f));
        }
    }
    EXPECT_EQ(atOne, 6);
    EXPECT_EQ(atRootTwo, 12);
}

TEST(Surfels, VanishingGradientGivesCollapsedSquaresAndLowResolutionNothing)
{
    // The field is 0 everywhere. At res 2 the box -1..1 has points -1 and 0 on each axis: 8
    // points, all on the surface, giving 8 squares and 32 vertices.
    const SDFEngine flat([](const Vec3&) { return 0.0f; }, Vec3(-1.0f, -1.0f, -1.0f), Vec3(1.0f, 1.0f, 1.0f));
    const Mesh mesh = MeshGenerator::surfels(flat, 2);
    ASSERT_EQ(mesh.vertices.size(), 32u);
    EXPECT_TRUE(meshchecks::wellFormed(mesh));
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        EXPECT_EQ(mesh.vertices[i].normal, Vec3(0.0f, 0.0f, 0.0f));
        // With a zero normal the square has no size: all four vertices share the position of the
        // first one in their group.
        EXPECT_EQ(mesh.vertices[i].position, mesh.vertices[i / 4 * 4].position);
    }

    int calls = 0;
    const SDFEngine counting([&calls](const Vec3&) { ++calls; return 0.0f; }, Vec3(-1.0f, -1.0f, -1.0f),
                             Vec3(1.0f, 1.0f, 1.0f));
    // Zero and negative resolutions give an empty mesh without calling the field.
    for (int res : {0, -2}) {
        const Mesh none = MeshGenerator::surfels(counting, res);
        EXPECT_TRUE(none.vertices.empty() && none.triangles.empty()) << "resolution " << res;
        EXPECT_EQ(none.name, "Mesh");
    }
    EXPECT_EQ(calls, 0);
}

TEST(SDFEngine, DefaultIsTheUnitSphereInTheBoxToFive)
{
    const SDFEngine engine;
    EXPECT_EQ(engine.sdf(Vec3(0.0f, 0.0f, 0.0f)), -1.0f);
    // |(3,0,4)| = 5, so the distance to the unit sphere is 4.
    EXPECT_EQ(engine.sdf(Vec3(3.0f, 0.0f, 4.0f)), 4.0f);
    EXPECT_EQ(engine.boundsMin, Vec3(-5.0f, -5.0f, -5.0f));
    EXPECT_EQ(engine.boundsMax, Vec3(5.0f, 5.0f, 5.0f));
    EXPECT_EQ(engine.epsilon, 0.001f);
}

} // namespace
