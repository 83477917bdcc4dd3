// Minimal surfaces: counts at the values the window's sliders start from,
// the grids' probe vertices, and the periodic fields behind the surfels and
// marching-cubes forms.
#include "algorithms/AlgorithmLibrary.h"
#include "geometry/SDFEngine.h"
#include "literal/LiteralMarchingCubes.h"
#include "support/MeshChecks.h"
#include "support/Parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace testparams;

using T = AlgorithmLibrary::AlgorithmType;

TEST(MinimalGenerators, CountsAtTheWindowsStartingValues)
{
    // Resolution and Segments start at 31 and 63 (their defaults truncate to those slider positions).
    expectCountsAtSliders({
        {T::HyperbolicParaboloid, {}, 32 * 32, 2 * 31 * 31},
        {T::MinHelicoid, {}, 64 * 16, 2 * 63 * 15},
        {T::MinCatenoid, {}, 64 * 64, 2 * 63 * 63},
        {T::MinEnneper, {}, 32 * 32, 2 * 31 * 31},
        {T::GyroidSurface, {}, 4 * 4671, 2 * 4671},
        {T::SchwarzPSurface, {}, 4 * 4112, 2 * 4112},
        {T::MinNeovius, {}, 4 * 2958, 2 * 2958},
        {T::GyroidSurfaceMC, {}, 3 * 8572, 8572},
        {T::SchwarzPSurfaceMC, {}, 3 * 6776, 6776},
        {T::MinNeoviusMC, {}, 3 * 9080, 9080},
    });
}

TEST(MinimalGenerators, GridProbeVertices)
{
    struct Row {
        Counts counts;
        std::vector<Probe> probes;
    };
    const float cosh1 = std::cosh(1.0f);
    const Row rows[] = {
        {{T::HyperbolicParaboloid, {2, 1, 2}, 9, 8, "saddle"},
         {{0, {-1, 0, -1}}, {1, {0, -0.25f, -1}}, {4, {0, 0, 0}}, {5, {1, 0.25f, 0}}}},
        {{T::MinHelicoid, {2, 3, 2, 8}, 27, 32, "helicoid"},
         {{2, {2, 0, 0}}, {14, {2, 0, 1.5f}}, {24, {0, 0, 3}}, {26, {2, 0, 3}}, {4, {0, 1, 0.375f}}}},
        {{T::MinCatenoid, {1, 2, 4}, 25, 32, "catenoid"},
         {{2, {1, 0, 0}}, {0, {cosh1, -1, 0}}, {7, {0, 0, 1}}, {24, {cosh1, 1, 0}}}},
        {{T::MinEnneper, {0.5f, 2}, 9, 8, "enneper"},
         {{4, {0, 0, 0}}, {0, {-5.0f / 3.0f, -5.0f / 3.0f, 0}}, {8, {5.0f / 3.0f, 5.0f / 3.0f, 0}}}},
        // Counts of 0 would divide zero by zero: nothing is built.
        {{T::HyperbolicParaboloid, {2, 1, 0}, 0, 0, "saddle, no cells"}, {}},
        {{T::MinHelicoid, {2, 3, 2, 0}, 0, 0, "helicoid, no segments"}, {}},
        {{T::MinCatenoid, {1, 2, 0}, 0, 0, "catenoid, no segments"}, {}},
        {{T::MinEnneper, {0.5f, 0}, 0, 0, "enneper, no cells"}, {}},
        // Under four segments there are no columns: the single vertex of each row sits on the axis.
        {{T::MinHelicoid, {2, 3, 1, 3}, 4, 0, "helicoid, three segments"}, {{3, {0, 0, 3}}}},
        {{T::HyperbolicParaboloid, {0, 1, 2}, 9, 8, "saddle of size 0"}, {{8, {0, 0, 0}}}},
    };
    AlgorithmLibrary library;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.counts.why);
        const Counts& c = row.counts;
        const Mesh mesh = library.generate(c.type, withValues(library, c.type, c.values));
        expectCounts(c, mesh);
        expectProbes(mesh, row.probes, 2e-6f);
    }
}

TEST(MinimalGenerators, SaddleAndEnneperFaceUpCatenoidFacesItsAxis)
{
    AlgorithmLibrary library;
    // The saddle faces +Y at its flat centre, Enneper +Z at the origin.
    EXPECT_GT(library.generate(T::HyperbolicParaboloid, withValues(library, T::HyperbolicParaboloid, {2, 1, 2}))
                  .vertices[4].normal.y, 0.99f);
    EXPECT_GT(library.generate(T::MinEnneper, withValues(library, T::MinEnneper, {0.5f, 2})).vertices[4].normal.z, 0.99f);
    // The catenoid winds toward its axis.
    const Mesh catenoid = library.generate(T::MinCatenoid, withValues(library, T::MinCatenoid, {1, 2, 16}));
    for (const Vertex& v : catenoid.vertices) {
        const float radial = v.normal.x * v.position.x + v.normal.z * v.position.z;
        EXPECT_LT(radial, 0.0f);
    }
}

// ---- the periodic surfaces -----------------------------------------------

float gyroid(const Vec3& p, float s)
{
    const float X = p.x / s, Y = p.y / s, Z = p.z / s;
    return std::sin(X) * std::cos(Y) + std::sin(Y) * std::cos(Z) + std::cos(X) * std::sin(Z);
}

float schwarzP(const Vec3& p, float s)
{
    return std::cos(p.x / s) + std::cos(p.y / s) + std::cos(p.z / s);
}

float neovius(const Vec3& p, float s)
{
    const float cx = std::cos(p.x / s), cy = std::cos(p.y / s), cz = std::cos(p.z / s);
    return 3.0f * (cx + cy + cz) + 4.0f * cx * cy * cz;
}

struct Periodic {
    T surfels, marchingCubes;
    std::function<float(const Vec3&, float)> f;
};

const Periodic kPeriodic[] = {
    {T::GyroidSurface, T::GyroidSurfaceMC, gyroid},
    {T::SchwarzPSurface, T::SchwarzPSurfaceMC, schwarzP},
    {T::MinNeovius, T::MinNeoviusMC, neovius},
};

// Grid points of the box of one period, r per axis, within 0.6 step of the level.
size_t pointsNearLevel(const Periodic& surface, float s, float level, int r)
{
    const auto L = static_cast<float>(3.141592653589793 * static_cast<double>(s));
    const float step = (L - -L) / static_cast<float>(r);
    size_t n = 0;
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < r; ++j)
            for (int k = 0; k < r; ++k) {
                const Vec3 p(-L + static_cast<float>(i) * step, -L + static_cast<float>(j) * step,
                             -L + static_cast<float>(k) * step);
                n += std::fabs(surface.f(p, s) - level) < 0.6f * step;
            }
    return n;
}

TEST(MinimalGenerators, SurfelsSitWhereTheFieldIsNearItsLevel)
{
    AlgorithmLibrary library;
    for (const Periodic& surface : kPeriodic) {
        const std::string name = library.getAlgorithm(surface.surfels).name;
        for (float thickness : {0.0f, 0.3f}) {
            const Mesh mesh = library.generate(surface.surfels, withValues(library, surface.surfels, {2, thickness, 32}));
            // Neovius (Surfels) has no level shift.
            const float level = surface.surfels == T::MinNeovius ? 0.0f : thickness;
            const size_t squares = pointsNearLevel(surface, 2.0f, level, 32);
            EXPECT_GT(squares, 0u) << name;
            EXPECT_EQ(mesh.vertices.size(), 4 * squares) << name << " thickness " << thickness;
            EXPECT_EQ(mesh.triangles.size(), 2 * squares) << name << " thickness " << thickness;
        }
    }
}

TEST(MinimalGenerators, MarchingCubesFollowTheLevelInsideOnePeriod)
{
    AlgorithmLibrary library;
    const float s = 2.0f;
    const auto L = static_cast<float>(3.141592653589793 * 2.0);
    const int r = 20;
    const float step = 2.0f * L / static_cast<float>(r);
    for (const Periodic& surface : kPeriodic) {
        const std::string name = library.getAlgorithm(surface.marchingCubes).name;
        const float thickness = 0.3f;
        const Mesh mesh =
            library.generate(surface.marchingCubes, withValues(library, surface.marchingCubes, {s, thickness, 20}));
        ASSERT_FALSE(mesh.triangles.empty()) << name;
        EXPECT_EQ(mesh.vertices.size(), 3 * mesh.triangles.size()) << name;
        // Linear interpolation along an edge misses the level by at most
        // max|f''| step^2 / 8, and |f''| <= 7 / s^2 for all three fields.
        const float slack = 7.0f / (s * s) * step * step / 8.0f + 1e-4f;
        for (const Vertex& v : mesh.vertices) {
            EXPECT_NEAR(surface.f(v.position, s), thickness, slack) << name;
            EXPECT_NEAR(v.normal.length(), 1.0f, 1e-5f) << name;
            EXPECT_EQ(v.color, Vec3(0.7f, 0.7f, 0.8f)) << name;
            for (float c : {v.position.x, v.position.y, v.position.z}) {
                EXPECT_GE(c, -L) << name;
                EXPECT_LE(c, L - step + 1e-5f) << name;
            }
        }
    }
}

// The marching-cubes forms tabulate their fields' sines and cosines per grid
// line; the mesh must be the literal method's over the field written out in full.
TEST(MinimalGenerators, MarchingCubesFormsAreTheLiteralMethodOverTheirField)
{
    AlgorithmLibrary library;
    struct Case {
        float scale, thickness, resolution;
    };
    const Case cases[] = {
        {2.0f, 0.0f, 32.0f},   // the window's start
        {1.0f, -0.5f, 64.0f},  // slider minimums, finest grid
        {5.0f, 0.5f, 16.0f},   // slider maximums, coarsest grid
        {1.3f, 0.1f, 37.9f},   // truncated resolution, odd cell count
        {2.0f, 0.3f, 2.0f},    // a single cell
        {2.0f, 0.0f, 3.0f},
        {2.0f, 0.0f, 1.0f},    // no cells
        {2.0f, 0.0f, 0.0f},
        {-2.0f, 0.2f, 12.0f},  // a box running downward
        {0.0f, 0.0f, 8.0f},    // a NaN field: no cell is inside
        {2.0f, 3.5f, 12.0f},   // a level beyond the gyroid's and Schwarz P's range
        {2.0f, std::numeric_limits<float>::quiet_NaN(), 8.0f},
    };
    for (const Periodic& surface : kPeriodic)
        for (const Case& c : cases) {
            const float s = c.scale, t = c.thickness;
            const auto L = static_cast<float>(3.141592653589793 * static_cast<double>(s));
            const auto f = surface.f;
            const SDFEngine field([f, s, t](const Vec3& p) { return f(p, s) - t; }, Vec3(-L, -L, -L), Vec3(L, L, L));
            const Mesh literal = testmc::literalMarchingCubes(field, static_cast<int>(c.resolution));
            const Mesh fast = library.generate(surface.marchingCubes,
                                               withValues(library, surface.marchingCubes, {s, t, c.resolution}));
            EXPECT_TRUE(meshchecks::sameMesh(fast, literal, meshchecks::Everything, meshchecks::FloatMatch::Bits))
                << library.getAlgorithm(surface.marchingCubes).name << " scale " << s << " thickness " << t
                << " resolution " << c.resolution;
        }
}

TEST(MinimalGenerators, ThicknessReachesEveryFormButNeoviusSurfels)
{
    AlgorithmLibrary library;
    for (const Periodic& surface : kPeriodic)
        for (T type : {surface.surfels, surface.marchingCubes}) {
            const std::string name = library.getAlgorithm(type).name;
            const Mesh level = library.generate(type, withValues(library, type, {2, 0.0f, 16}));
            const Mesh shifted = library.generate(type, withValues(library, type, {2, 0.4f, 16}));
            bool same = level.vertices.size() == shifted.vertices.size();
            for (size_t i = 0; same && i < level.vertices.size(); ++i)
                same = level.vertices[i].position == shifted.vertices[i].position;
            EXPECT_EQ(same, type == T::MinNeovius) << name;
        }
    EXPECT_TRUE(library.generate(T::SchwarzPSurfaceMC, withValues(library, T::SchwarzPSurfaceMC, {2, 0, 1}))
                    .vertices.empty());
}

} // namespace
