#include "algorithms/AlgorithmLibrary.h"
#include "support/MeshChecks.h"
#include "support/Parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace testparams;

using T = AlgorithmLibrary::AlgorithmType;

TEST(ParametricGenerators, CountsAtTheSlidersDefaults)
{
    // The sliders truncate: Resolution 64 shows as 63.04, Segments 200 as 198.5,
    // 128 as 127.36, and the Spring's Segments 16 and Turns 8 as 15.92 and 7.94.
    expectCountsAtSliders({
        {T::SpiralSphere, {}, 17 * 33, 2 * 16 * 32},         // sphere of 32 x 16
        {T::TwistedTorus, {}, 40 * 20, 2 * 39 * 19},         // N = 39, tube of 19
        {T::ParametricWave, {}, 64 * 64, 2 * 63 * 63},       // n = 63
        {T::SpringCoil, {}, 8 * 120, 16 * 119},              // N = int(15 * 7.94) = 119
        {T::ParamLissajous, {}, 8 * 198, 16 * 197},          // 199 points, open
        {T::ParamRose, {}, 8 * 198, 16 * 197},               // no segment is short
        {T::ParamHelix, {}, 8 * 98, 16 * 97},                // 99 points, open
        {T::Lathe, {}, 4 * 39, 2 * 3 * 39},                  // four profile points, 39 rings
        {T::Loft, {}, 2 * 15, 2 * 15},                       // two rings of 15
        {T::MobiusStrip, {}, 2 * 64, 2 * 63},                // 63 segments
        {T::KleinBottle, {}, 41 * 41, 2 * 40 * 40},          // 40 stays 40
        {T::TrefoilKnot, {}, 12 * 64, 24 * 64},              // 63 segments, 64 rings
        {T::TopoFigureEightKnot, {}, 12 * 128, 24 * 128},    // 128 points, closed
        // 64 points: the closing segment and the one straddling the bottom cusp
        // (t = 31/63 and 32/63 of a turn, 0.0004 apart) are both too short.
        {T::TopoHeart, {}, 8 * 62, 16 * 62},
    });
}

TEST(ParametricGenerators, CountsAtChosenValues)
{
    expectCountsAtValues({
        {T::ParamLissajous, {3, 2, 5, 0}, 0, 0},             // one point: no segment
        {T::ParamLissajous, {3, 2, 5, 1}, 8, 0},             // one ring, nothing to join
        {T::ParamHelix, {1, 3, 5, 100}, 800, 1584},
        {T::TopoFigureEightKnot, {1, 0.2f, 128}, 12 * 129, 24 * 129}, // the last join wraps to ring 0
        {T::TopoHeart, {1, 64}, 8 * 64, 16 * 64},
        {T::SpringCoil, {1, 0.1f, 8, 0.5f, 16}, 8 * 129, 2048},
        {T::SpringCoil, {1, 0.1f, 8.1f, 0.5f, 16.9f}, 8 * 130, 16 * 129}, // int(16 * 8.1) = 129
        {T::SpiralSphere, {1, 8, 3, 41}, 21 * 42, 2 * 20 * 41},          // rings are 41 / 2
        {T::TwistedTorus, {2, 0.5f, 0, 9}, 10 * 5, 2 * 9 * 4},
    });
}

TEST(ParametricGenerators, CountsOutsideTheRangesStayFinite)
{
    // Zero counts would divide by zero; negative counts build nothing.
    expectCountsAtValues({
        {T::TwistedTorus, {2, 0.5f, 2, 0}, 1, 0},
        {T::TwistedTorus, {2, 0.5f, 2, 1}, 2, 0},             // the tube has 1 / 2 = 0 steps
        {T::TwistedTorus, {2, 0.5f, 2, -4}, 0, 0},
        {T::ParametricWave, {1, 2, 2, 0}, 1, 0},
        {T::ParametricWave, {1, 2, 2, -1}, 0, 0},
        {T::SpringCoil, {1, 0.1f, 8, 0.5f, 0}, 8, 0},
        {T::SpringCoil, {1, 0.1f, -8, 0.5f, 16}, 0, 0},
        {T::ParamHelix, {1, 3, 5, 0}, 0, 0},
        {T::ParamRose, {5, 3, 1, -1}, 0, 0},
        {T::ParamRose, {5, 0, 1, 50}, 8 * 50, 16 * 49},       // D = 0: a plain circle
        {T::SpiralSphere, {0, 8, 3, 16}, 9 * 17, 2 * 8 * 16}, // radius 0: all at the origin
        {T::Loft, {0, 0.5f}, 0, 0},
        {T::TopoFigureEightKnot, {1, 0.2f, 0}, 12, 24},       // one ring joined to itself
        {T::TopoHeart, {1, 1}, 0, 0},                         // both segments too short
    });
}

TEST(ParametricGenerators, ShapesOfTheSurfaces)
{
    AlgorithmLibrary library;

    // No twist: an ordinary torus around Y.
    const Mesh torus = library.generate(T::TwistedTorus, withValues(library, T::TwistedTorus, {2, 0.5f, 0, 16}));
    for (const Vertex& v : torus.vertices) {
        const Vec3& p = v.position;
        const float ring = std::sqrt(p.x * p.x + p.z * p.z) - 2.0f;
        EXPECT_NEAR(std::sqrt(ring * ring + p.y * p.y), 0.5f, 1e-5f);
    }

    // Grid over -2.5..2.5 in X and Z.
    const Mesh wave = library.generate(T::ParametricWave, withValues(library, T::ParametricWave, {1, 2, 2, 4}));
    ASSERT_EQ(wave.vertices.size(), 25u);
    for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 4; ++j) {
            const Vec3& p = wave.vertices[static_cast<size_t>(i * 5 + j)].position;
            EXPECT_FLOAT_EQ(p.x, -2.5f + 1.25f * static_cast<float>(j));
            EXPECT_FLOAT_EQ(p.z, -2.5f + 1.25f * static_cast<float>(i));
        }
    }

    // Only the radii of the profile scale; ring 0 lies in the XY plane.
    const Mesh lathe = library.generate(T::Lathe, withValues(library, T::Lathe, {8, 2}));
    ASSERT_EQ(lathe.vertices.size(), 32u);
    const Vec3 profile[] = {Vec3(1, 0, 0), Vec3(2, 0.3f, 0), Vec3(1.6f, 0.6f, 0), Vec3(1, 1, 0)};
    for (size_t k = 0; k < 4; ++k)
        EXPECT_VEC3_NEAR(lathe.vertices[k].position, profile[k], 1e-6f);

    // Blend 0 halves the upper ring, blend 1 keeps it.
    for (float blend : {0.0f, 1.0f}) {
        const Mesh loft = library.generate(T::Loft, withValues(library, T::Loft, {8, blend}));
        ASSERT_EQ(loft.vertices.size(), 16u);
        EXPECT_VEC3_NEAR(loft.vertices[0].position, Vec3(1, 0, 0), 1e-6f);
        EXPECT_VEC3_NEAR(loft.vertices[8].position, Vec3(blend * 0.5f + 0.5f, 2, 0), 1e-6f);
    }

    // Spiral bumps stay within 10% of the radius.
    const Mesh spiral = library.generate(T::SpiralSphere, withValues(library, T::SpiralSphere, {2, 8, 3, 32}));
    for (const Vertex& v : spiral.vertices) {
        EXPECT_GE(v.position.length(), 1.8f - 1e-5f);
        EXPECT_LE(v.position.length(), 2.2f + 1e-5f);
    }
}

TEST(ParametricGenerators, ProbeVertices)
{
    struct Row {
        const char* what;
        T type;
        std::vector<float> values;
        std::vector<Probe> probes;
    };
    const Row rows[] = {
        // N = 32 rings over two turns, climbing the pitch 0.5 per turn.
        {"spring", T::SpringCoil, {1, 0.1f, 2, 0.5f, 16},
         {{0, {1.1f, 0, 0}}, {2, {1, 0.1f, 0}}, {8 * 16, {1.1f, 0.5f, 0}}, {8 * 32, {1.1f, 1, 0}}}},
        // Ring (16, 0) of 9 per ring: half a twist turns it to the inner side, a whole one back.
        {"half twist", T::TwistedTorus, {2, 0.5f, 0.5f, 16}, {{0, {2.5f, 0, 0}}, {16 * 9, {1.5f, 0, 0}}}},
        {"whole twist", T::TwistedTorus, {2, 0.5f, 1, 16}, {{16 * 9, {2.5f, 0, 0}}}},
    };
    AlgorithmLibrary library;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        expectProbes(library.generate(row.type, withValues(library, row.type, row.values)), row.probes, 1e-5f);
    }

    // Each sphere vertex keeps its direction and has its radius scaled by
    // 1 + 0.1 sin(theta k + (y/R) T pi).
    const float R = 2, k = 8, turns = 3;
    const Mesh spiral =
        library.generate(T::SpiralSphere, withValues(library, T::SpiralSphere, {R, k + 0.7f, turns, 32}));
    for (const Vertex& v : spiral.vertices) {
        const Vec3& p = v.position;
        const float y = p.y / p.length() * R;
        const double a = std::atan2(p.z, p.x) * k + y / R * turns * 3.141592653589793;
        EXPECT_NEAR(p.length(), R * (1 + 0.1 * std::sin(a)), 1e-4);
    }
}

TEST(ParametricGenerators, TubesFollowTheirCurves)
{
    AlgorithmLibrary library;

    // N = D: a circle of diameter Scale through the origin, centred on (S/2, 0, 0);
    // every ring vertex lies within the tube radius of it.
    const Mesh rose = library.generate(T::ParamRose, withValues(library, T::ParamRose, {3, 3, 2, 60}));
    ASSERT_FALSE(rose.vertices.empty());
    for (const Vertex& v : rose.vertices) {
        const Vec3 p = v.position - Vec3(1, 0, 0);
        EXPECT_LE(std::fabs(std::sqrt(p.x * p.x + p.y * p.y) - 1.0f), 0.05f + 1e-5f);
        EXPECT_LE(std::fabs(p.z), 0.05f + 1e-5f);
    }

    // Tube radii: the ring of the first segment around the curve's start.
    struct Tube {
        T type;
        std::vector<float> values;
        Vec3 start;
        float radius;
        size_t sides;
    };
    const Tube tubes[] = {
        {T::ParamHelix, {1.5f, 3, 5, 100}, Vec3(1.5f, 0, 0), 0.08f, 8},
        {T::TopoFigureEightKnot, {2, 0.3f, 128}, Vec3(6, 0, 0), 0.3f, 12},
        {T::TopoHeart, {2, 64}, Vec3(0, 1, 0), 0.16f, 8},
        // A long vertical first segment (0,0,0) -> (~0,1,~0): the raw difference
        // reaches 0.9, so up switches to X and the ring does not collapse.
        {T::ParamLissajous, {2, 1, 2, 4}, Vec3(0, 0, 0), 0.05f, 8},
    };
    for (const Tube& t : tubes) {
        SCOPED_TRACE(library.getAlgorithm(t.type).name);
        const Mesh m = library.generate(t.type, withValues(library, t.type, t.values));
        ASSERT_GE(m.vertices.size(), t.sides);
        for (size_t j = 0; j < t.sides; ++j)
            EXPECT_NEAR((m.vertices[j].position - t.start).length(), t.radius, 1e-4f);
    }
    // Frames of the first ring, seen in its vertex 0 (start + n * radius).
    // Lissajous: up = X, so n = d x X points along -Z.
    const Mesh steep = library.generate(T::ParamLissajous, withValues(library, T::ParamLissajous, {2, 1, 2, 4}));
    EXPECT_VEC3_NEAR(steep.vertices[0].position, Vec3(0, 0, -0.05f), 1e-6f);
    // A short steep one (d ~ (0, -0.31, 0) at t = pi/2 of (1, 2, 1)) keeps up = Y:
    // n = t x Y is horizontal, so opposite vertices of ring 10 share their height.
    const Mesh shortSteep = library.generate(T::ParamLissajous, withValues(library, T::ParamLissajous, {1, 2, 1, 40}));
    EXPECT_NEAR(shortSteep.vertices[80].position.y, shortSteep.vertices[84].position.y, 1e-6f);
    // Helix: a step of 0.5 up against a chord of 0.16 is below 0.9 raw but
    // above it once normalised; up = X tilts n out of the horizontal.
    const Mesh helix = library.generate(T::ParamHelix, withValues(library, T::ParamHelix, {0.5f, 10, 1, 20}));
    EXPECT_GT(helix.vertices[0].position.y, 0.01f);
    // Curves in the XY plane frame with up = Z: n stays in the plane. The
    // heart starts nearly vertical, so an up test would turn n onto Z instead.
    for (T planar : {T::TopoHeart, T::ParamRose}) {
        const Mesh m = library.generate(planar, library.getAlgorithm(planar).parameters);
        EXPECT_EQ(m.vertices[0].position.z, 0.0f) << library.getAlgorithm(planar).name;
    }
}

TEST(ParametricGenerators, IgnoredParametersChangeNothing)
{
    struct Ignored {
        T type;
        size_t position;
    };
    const Ignored cases[] = {{T::KleinBottle, 0}, {T::TrefoilKnot, 1}};
    AlgorithmLibrary library;
    for (const Ignored& c : cases) {
        auto params = library.getAlgorithm(c.type).parameters;
        const Mesh a = library.generate(c.type, params);
        params[c.position].value = params[c.position].max;
        const Mesh b = library.generate(c.type, params);
        ASSERT_EQ(a.vertices.size(), b.vertices.size());
        EXPECT_EQ(a.triangles, b.triangles);
        for (size_t i = 0; i < a.vertices.size(); ++i)
            ASSERT_EQ(a.vertices[i].position, b.vertices[i].position) << "vertex " << i;
    }
}

} // namespace
