#include "geometry/VoxelGenerator.h"

#include "geometry/MeshGenerator.h"
#include "support/MeshChecks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

using Cell = std::array<int, 3>;

const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

std::set<Cell> setCells(const VoxelGenerator& grid, int sx, int sy, int sz)
{
    std::set<Cell> cells;
    for (int x = 0; x < sx; ++x)
        for (int y = 0; y < sy; ++y)
            for (int z = 0; z < sz; ++z)
                if (grid.getVoxel(x, y, z))
                    cells.insert({x, y, z});
    return cells;
}

Mesh pointsMesh(const std::vector<Vec3>& points, std::vector<Triangle> triangles = {})
{
    Mesh m;
    for (const Vec3& p : points)
        m.vertices.emplace_back(p);
    m.triangles = std::move(triangles);
    return m;
}

TEST(VoxelGenerator, IndexingAndBounds)
{
    VoxelGenerator grid(2, 3, 4);
    EXPECT_EQ(grid.getIndex(1, 2, 3), 23);
    EXPECT_EQ(grid.getIndex(1, 0, 0), 1);
    EXPECT_EQ(grid.getIndex(0, 1, 0), 2);
    EXPECT_EQ(grid.getIndex(0, 0, 1), 6);

    const Cell outside[] = {{-1, 0, 0}, {2, 0, 0}, {0, -1, 0}, {0, 3, 0}, {0, 0, -1}, {0, 0, 4}};
    for (const Cell& c : outside) {
        EXPECT_FALSE(grid.isValidCoord(c[0], c[1], c[2]));
        grid.setVoxel(c[0], c[1], c[2], true);
        EXPECT_FALSE(grid.getVoxel(c[0], c[1], c[2]));
    }
    EXPECT_TRUE(setCells(grid, 2, 3, 4).empty());

    grid.setVoxel(1, 2, 3, true);
    EXPECT_EQ(setCells(grid, 2, 3, 4), (std::set<Cell>{{1, 2, 3}}));
    grid.setVoxel(1, 2, 3, false);
    EXPECT_TRUE(setCells(grid, 2, 3, 4).empty());
}

TEST(VoxelGenerator, BadSizes)
{
    // Negative sizes make an empty grid; too many cells for 32-bit indices throw.
    VoxelGenerator empty(-3, 4, 4);
    empty.fillBox(Vec3(0, 0, 0), Vec3(10, 10, 10));
    EXPECT_FALSE(empty.getVoxel(0, 0, 0));
    EXPECT_TRUE(empty.generateMesh(1.0f).vertices.empty());
    EXPECT_THROW(VoxelGenerator(2000, 2000, 2000), std::length_error);
}

TEST(VoxelGenerator, FillBox)
{
    const struct { Vec3 min, max; std::set<Cell> cells; } cases[] = {
        // Both bounds truncate toward zero to 0.
        {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {{0, 0, 0}}},
        {{1.9f, 0, 0}, {2.9f, 0, 1}, {{1, 0, 0}, {1, 0, 1}, {2, 0, 0}, {2, 0, 1}}},
        {{2, 0, 0}, {1, 0, 0}, {}}, // max < min
        {{-5, -5, -5}, {-1, 3, 3}, {}},
        {{3, 0, 0}, {3, 0, 0}, {}}, // starts past the grid
        {{2.5f, 0, 0}, {7, 0, 0}, {{2, 0, 0}}},
    };
    for (const auto& c : cases) {
        VoxelGenerator grid(3, 2, 2);
        grid.fillBox(c.min, c.max);
        EXPECT_EQ(setCells(grid, 3, 2, 2), c.cells) << "min x " << c.min.x << " max x " << c.max.x;
    }
    // Huge and infinite boxes are clipped to the grid and fill all of it.
    for (float big : {1e30f, inf}) {
        VoxelGenerator grid(3, 2, 2);
        grid.fillBox(Vec3(-big, -big, -big), Vec3(big, big, big));
        EXPECT_EQ(setCells(grid, 3, 2, 2).size(), 12u);
    }
    // NaN bounds set nothing.
    VoxelGenerator grid(3, 2, 2);
    grid.fillBox(Vec3(nan, 0, 0), Vec3(2, 1, 1));
    grid.fillBox(Vec3(0, 0, 0), Vec3(2, nan, 1));
    EXPECT_TRUE(setCells(grid, 3, 2, 2).empty());
}

TEST(VoxelGenerator, FillSphere)
{
    VoxelGenerator dot(5, 5, 5);
    dot.fillSphere(Vec3(2, 3, 1), 0.0f);
    EXPECT_EQ(setCells(dot, 5, 5, 5), (std::set<Cell>{{2, 3, 1}}));

    VoxelGenerator ball(5, 5, 5);
    ball.setVoxel(0, 0, 0, true); // cells outside stay as they were
    ball.fillSphere(Vec3(2, 2, 2), 1.0f);
    EXPECT_EQ(setCells(ball, 5, 5, 5),
              (std::set<Cell>{{0, 0, 0}, {2, 2, 2}, {1, 2, 2}, {3, 2, 2}, {2, 1, 2}, {2, 3, 2}, {2, 2, 1}, {2, 2, 3}}));
}

TEST(VoxelGenerator, FillFromTinyMesh)
{
    // A flat triangle along X centred on the origin: grid x 5, 15 and 10, and
    // y = z = 2.5, mid-cell.
    VoxelGenerator grid(20, 5, 5);
    grid.fillFromMesh(pointsMesh({{-1, 0, 0}, {1, 0, 0}, {0, 0, 0}}, {{0, 1, 2}}), 0.2f);
    std::set<Cell> line;
    for (int x = 5; x <= 15; ++x)
        line.insert({x, 2, 2});
    EXPECT_EQ(setCells(grid, 20, 5, 5), line);

    // The box centre lands on the grid centre.
    VoxelGenerator centred(20, 20, 20);
    centred.fillFromMesh(pointsMesh({{-1, -1, -1}, {1, 1, 1}, {0, 0, 0}}), 0.2f);
    EXPECT_EQ(setCells(centred, 20, 20, 20), (std::set<Cell>{{5, 5, 5}, {15, 15, 15}, {10, 10, 10}}));

    // Grid x -0.5 truncates to cell 0; grid x 20.5 is outside.
    VoxelGenerator edge(20, 20, 20);
    edge.fillFromMesh(pointsMesh({{-2.1f, 0, 0}, {2.1f, 0, 0}}), 0.2f);
    EXPECT_EQ(setCells(edge, 20, 20, 20), (std::set<Cell>{{0, 10, 10}}));

    // Filling adds to what is set; an empty mesh changes nothing.
    edge.fillFromMesh(Mesh{}, 0.2f);
    EXPECT_EQ(setCells(edge, 20, 20, 20).size(), 1u);
}

TEST(VoxelGenerator, FarEdgesAreClippedToTheGrid)
{
    // A triangle along X reaching far outside the grid marks exactly the
    // cells its line crosses inside, however far it reaches.
    const struct { float reach; int firstX; } cases[] = {{3.0f, 1}, {1000.0f, 0}, {1e9f, 0}, {1e38f, 0}};
    for (const auto& c : cases) {
        VoxelGenerator grid(8, 5, 5);
        grid.fillFromMesh(pointsMesh({{-c.reach, 0, 0}, {c.reach, 0, 0}, {0, 0, 0}}, {{0, 1, 2}}), 1.0f);
        std::set<Cell> line;
        for (int x = c.firstX; x < 8; ++x)
            line.insert({x, 2, 2});
        EXPECT_EQ(setCells(grid, 8, 5, 5), line) << "reach " << c.reach;
    }

    // A long diagonal through the grid: its cells run along the diagonal.
    VoxelGenerator grid(8, 8, 8);
    grid.fillFromMesh(pointsMesh({{-5e8f, -5e8f, -5e8f}, {5e8f, 5e8f, 5e8f}}, {{0, 1, 1}}), 1.0f);
    const std::set<Cell> cells = setCells(grid, 8, 8, 8);
    EXPECT_GE(cells.size(), 8u);
    for (const Cell& cell : cells)
        EXPECT_TRUE(std::abs(cell[0] - cell[1]) <= 1 && std::abs(cell[1] - cell[2]) <= 1);
}

TEST(VoxelGenerator, DegenerateInputMarksNothingItCannotPlace)
{
    const Mesh tiny = pointsMesh({{-1, 0, 0}, {1, 0, 0}, {0, 0, 0}}, {{0, 1, 2}});
    for (float size : {0.0f, -0.0f, nan}) {
        VoxelGenerator grid(20, 5, 5);
        grid.fillFromMesh(tiny, size);
        EXPECT_TRUE(setCells(grid, 20, 5, 5).empty()) << "voxel size " << size;
    }

    // A NaN vertex and its edges place nothing; the other vertices still mark.
    VoxelGenerator grid(20, 5, 5);
    grid.fillFromMesh(pointsMesh({{-1, 0, 0}, {1, 0, 0}, {nan, 0, 0}}, {{0, 2, 2}, {2, 1, 2}}), 0.2f);
    EXPECT_EQ(setCells(grid, 20, 5, 5), (std::set<Cell>{{5, 2, 2}, {15, 2, 2}}));

    // An infinite vertex makes the bounding box infinite: nothing can be placed.
    VoxelGenerator far(20, 5, 5);
    far.fillFromMesh(pointsMesh({{-1, 0, 0}, {1, 0, 0}, {inf, 0, 0}}, {{0, 1, 2}}), 0.2f);
    EXPECT_TRUE(setCells(far, 20, 5, 5).empty());
}

// A point just short of the first cell truncates to 0, which is a cell only
// where the axis has one: a grid with a side of 0 once had cell 0 written.
TEST(VoxelGenerator, AGridWithoutCellsMarksNothing)
{
    // Grid x of -0.3 and 0.3 on every axis: the first truncates to 0 from below.
    const Mesh pair = pointsMesh({{-0.4f, -0.4f, -0.4f}, {0.2f, 0.2f, 0.2f}}, {{0, 1, 1}});
    const Cell sizes[] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {-3, 4, 4}, {-256, -256, -256}};
    for (const Cell& size : sizes) {
        VoxelGenerator grid(size[0], size[1], size[2]);
        grid.fillFromMesh(pair, 1.0f);
        EXPECT_TRUE(grid.generateMesh(1.0f).vertices.empty()) << size[0] << " x " << size[1] << " x " << size[2];
    }
    // One cell per side: the same points land in it.
    VoxelGenerator one(1, 1, 1);
    one.fillFromMesh(pair, 1.0f);
    EXPECT_EQ(setCells(one, 1, 1, 1), (std::set<Cell>{{0, 0, 0}}));
}

TEST(VoxelGenerator, GenerateMesh)
{
    VoxelGenerator none(3, 3, 3);
    const Mesh nothing = none.generateMesh(0.5f);
    EXPECT_TRUE(nothing.vertices.empty());
    EXPECT_TRUE(nothing.triangles.empty());
    EXPECT_EQ(nothing.name, "Mesh");

    // One cell at the origin: the cube itself, normals recomputed.
    VoxelGenerator one(3, 3, 3);
    one.setVoxel(0, 0, 0, true);
    Mesh cube = MeshGenerator::createCube(0.5f);
    cube.computeNormals();
    const Mesh single = one.generateMesh(0.5f);
    ASSERT_EQ(single.vertices.size(), cube.vertices.size());
    EXPECT_EQ(single.triangles, cube.triangles);
    for (size_t i = 0; i < cube.vertices.size(); ++i) {
        EXPECT_EQ(single.vertices[i].position, cube.vertices[i].position);
        EXPECT_EQ(single.vertices[i].normal, cube.vertices[i].normal);
    }

    // Cells become cubes centred on cell * voxel size, in x-y-z loop order.
    VoxelGenerator some(3, 3, 3);
    some.setVoxel(2, 0, 1, true);
    some.setVoxel(0, 1, 2, true);
    const Mesh two = some.generateMesh(0.5f);
    ASSERT_EQ(two.vertices.size(), 48u);
    ASSERT_EQ(two.triangles.size(), 24u);
    EXPECT_TRUE(meshchecks::wellFormed(two));
    const Vec3 centres[] = {{0.0f, 0.5f, 1.0f}, {1.0f, 0.0f, 0.5f}};
    for (int c = 0; c < 2; ++c) {
        Vec3 sum;
        for (int i = 0; i < 24; ++i)
            sum += two.vertices[static_cast<size_t>(c * 24 + i)].position;
        EXPECT_VEC3_NEAR(sum * (1.0f / 24.0f), centres[c], 1e-5f);
    }
    for (size_t t = 12; t < 24; ++t)
        EXPECT_GE(std::min({two.triangles[t].i0, two.triangles[t].i1, two.triangles[t].i2}), 24u);
}

// A square fan around a raised centre, one repeated triangle and an unused vertex.
Mesh fan()
{
    return pointsMesh({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {7, 7, 7}},
                      {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {0, 1, 2}});
}

TEST(VoxelGenerator, RelaxMesh)
{
    const VoxelGenerator grid(1, 1, 1);
    const struct { int iterations; float factor; Vec3 centre, corner; } cases[] = {
        // Centre -> mean of the four corners; corner 1 -> mean of 0, 2 and 4 (duplicates removed).
        {1, 1.0f, {0, 0, 0}, {0, 0, 1.0f / 3.0f}},
        {1, 0.5f, {0, 0, 0.5f}, {0.5f, 0, 1.0f / 6.0f}},
        {1, 0.0f, {0, 0, 1}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        Mesh mesh = fan();
        for (Vertex& v : mesh.vertices)
            v.normal = Vec3(0.25f, 0.5f, 0.75f); // no computed normal looks like this
        grid.relaxMesh(mesh, c.iterations, c.factor);
        EXPECT_VEC3_NEAR(mesh.vertices[0].position, c.centre, 1e-6f);
        EXPECT_VEC3_NEAR(mesh.vertices[1].position, c.corner, 1e-6f);
        EXPECT_EQ(mesh.vertices[5].position, Vec3(7, 7, 7)); // in no triangle: never moves
        // Normals are recomputed afterwards, also with factor 0.
        Mesh expected = mesh;
        expected.computeNormals();
        for (size_t i = 0; i < mesh.vertices.size(); ++i)
            EXPECT_EQ(mesh.vertices[i].normal, expected.vertices[i].normal);
    }

    // Passes build on each other: two passes equal one pass applied twice.
    Mesh twice = fan(), once = fan();
    grid.relaxMesh(twice, 2, 0.5f);
    grid.relaxMesh(once, 1, 0.5f);
    grid.relaxMesh(once, 1, 0.5f);
    for (size_t i = 0; i < twice.vertices.size(); ++i)
        EXPECT_EQ(twice.vertices[i].position, once.vertices[i].position);
}

TEST(VoxelGenerator, RelaxMeshLeavesTrivialCasesUntouched)
{
    const VoxelGenerator grid(1, 1, 1);
    const Vec3 marker(0.25f, 0.5f, 0.75f);
    Mesh noPasses = fan();
    Mesh noTriangles = fan();
    noTriangles.triangles.clear();
    for (Mesh* m : {&noPasses, &noTriangles})
        for (Vertex& v : m->vertices)
            v.normal = marker;
    grid.relaxMesh(noPasses, 0, 1.0f);
    grid.relaxMesh(noTriangles, 3, 1.0f);
    for (const Mesh* m : {&noPasses, &noTriangles}) {
        for (size_t i = 0; i < m->vertices.size(); ++i) {
            EXPECT_EQ(m->vertices[i].position, fan().vertices[i].position);
            EXPECT_EQ(m->vertices[i].normal, marker);
        }
    }
    Mesh empty;
    grid.relaxMesh(empty, 2, 0.5f);
    EXPECT_TRUE(empty.vertices.empty());
}

} // namespace
