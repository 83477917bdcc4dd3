// Organic forms: counts at the window's starting values and at the edges of
// their counts, the shapes' defining points, and the coral's tree of cones
// (checked through its structure, since every run draws afresh).
#include "algorithms/AlgorithmLibrary.h"
#include "algorithms/AlgorithmRegistry.h"
#include "support/MeshChecks.h"
#include "support/Parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace testparams;

using T = AlgorithmLibrary::AlgorithmType;

// Single-precision pi, so the expected angles are computed in float in the same way as the tested
// geometry and stay within the tight tolerances below.
constexpr float kPi = 3.14159265f;

// Part sizes: the flower's centre sphere, one petal, a coral cone, a vein piece.
constexpr size_t kCentreV = 63, kCentreT = 96;
// A petal is a grid of 11 rows by 7 columns (vertex 7 * row + col, as the flower test reads it),
// which gives 10 x 6 quads of two triangles each.
constexpr size_t kPetalV = 77, kPetalT = 120;
// Nine vertices per cone, laid out as conesOf expects: index 0 is the base centre, 1 to 7 are the
// rim and 8 is the apex.
constexpr size_t kConeV = 9, kConeT = 12;
// The leaf blade is a 31 x 31 vertex grid, read as 31 * row + col, with two triangles in each of
// its 30 x 30 cells.
constexpr size_t kBladeV = 31 * 31, kBladeT = 2 * 30 * 30;
// Each vein piece occupies 22 vertices; the leaf test takes its start at offset 0 and its end at
// offset 6.
constexpr size_t kVeinV = 22, kVeinT = 16;

// expectCountsAtSliders feeds the slider defaults as the window truncates them. That is why
// Segments 63 gives 64 rings of 17 (16 quads, so 32 triangles per band) and 7.94 petals give 7.
TEST(OrganicGenerators, CountsAtTheWindowsStartingValues)
{
    // The sliders start at Segments 63 (shell and conch), Petal Count 7.94,
    // Facets 7.96 and Base Radius 0.488; Iterations 5, Branching 3 and the
    // tentacle's 40 segments stay as they are.
    expectCountsAtSliders({
        {T::ShellStructure, {}, 17 * 64, 32 * 63},
        {T::OrgShellConch, {}, 17 * 64, 32 * 63},
        {T::FlowerPetals, {}, kCentreV + 7 * kPetalV, kCentreT + 7 * kPetalT},
        // 1 + 4 + 12 + 24 + 96 cones: 4, 3, 2, 4 children at depths 5, 4, 3, 2;
        // the smallest radius, 0.488 * 0.7^4, stays above 0.05.
        {T::CoralGrowth, {}, 137 * kConeV, 137 * kConeT},
        {T::OrgCrystal, {}, 2 * 7 + 2, 4 * 7},
        {T::OrgTentacle, {}, 8 * 41, 16 * 40},
        {T::LeafVenation, {}, kBladeV + 80 * kVeinV, kBladeT + 80 * kVeinT}, // midrib 20 + 3 levels of 2 x 10
    });
}

// Negative counts give empty meshes and fractional counts truncate, so Segments 16.9 acts as 16
// and gives 17 rings. Crystal facets are clamped to 4..12: n facets give 2n + 2 vertices and 4n
// triangles.
TEST(OrganicGenerators, CountsAtTheEdgesOfTheirCounts)
{
    expectCountsAtValues({
        {T::ShellStructure, {0.2f, 3, 1, -1}, 0, 0},
        {T::ShellStructure, {0.2f, 3, 1, 0}, 17, 0}, // one ring, no 0/0 in its angle
        {T::ShellStructure, {0.2f, 3, 1, 16.9f}, 17 * 17, 32 * 16},
        {T::OrgShellConch, {0.15f, 4, 0.8f, -8}, 0, 0},
        {T::OrgTentacle, {3, 0.3f, -1, 2}, 0, 0},
        {T::OrgTentacle, {3, 0.3f, 0, 2}, 8, 0},
        {T::OrgTentacle, {3, 0.3f, 16, 2}, 8 * 17, 16 * 16},
        {T::FlowerPetals, {0}, kCentreV, kCentreT},
        {T::FlowerPetals, {-3}, kCentreV, kCentreT},
        {T::FlowerPetals, {3.9f}, kCentreV + 3 * kPetalV, kCentreT + 3 * kPetalT},
        {T::OrgCrystal, {1, 2.9f}, 10, 16},  // raised to 4 facets
        {T::OrgCrystal, {1, -5}, 10, 16},
        {T::OrgCrystal, {1, 16}, 26, 48},    // limited to 12
        {T::OrgCrystal, {1, 1000}, 26, 48},
        {T::CoralGrowth, {0.5f, 1.3f, 0, 0.3f}, 0, 0},
        {T::CoralGrowth, {0.5f, 1.3f, -2, 0.3f}, 0, 0},
        {T::CoralGrowth, {0.04f, 1.3f, 5, 0.3f}, 0, 0},        // below the smallest radius
        {T::CoralGrowth, {0.5f, 1.3f, 1, 0.3f}, kConeV, kConeT},
        {T::CoralGrowth, {0.1f, 1.3f, 5, 0.3f}, 5 * kConeV, 5 * kConeT}, // 0.1, 0.07, then 0.049 stops
        // Slider minimums and maximums: 1 + 4 cones, and all 3305 of depth 8
        // (4, 3, 2, 4, 3, 2, 4 children; the last radius 2 * 0.7^7 is above 0.05).
        {T::CoralGrowth, {0.2f, 1.1f, 2, 0}, 5 * kConeV, 5 * kConeT},
        {T::CoralGrowth, {2, 2, 8, 1}, 3305 * kConeV, 3305 * kConeT},
        {T::LeafVenation, {2, 3, 0.5f, 0}, kBladeV + 20 * kVeinV, kBladeT + 20 * kVeinT},
        {T::LeafVenation, {2, 3, 0.5f, 1}, kBladeV + 40 * kVeinV, kBladeT + 40 * kVeinT},
        {T::LeafVenation, {5, 6, 1, 5}, kBladeV + 120 * kVeinV, kBladeT + 120 * kVeinT},
    });
}

// Checks three entry points on the same parameters: the static shell generator, the library
// dispatch for the conch type and the shell-growth generator. All three must agree bit for bit in
// positions, normals and triangles.
TEST(OrganicGenerators, ShellUnderEveryNameIsTheSameMesh)
{
    AlgorithmLibrary library;
    for (const std::vector<float>& values : std::vector<std::vector<float>>{{0.15f, 4, 0.8f, 40}, {0.5f, 8, 3, 17}}) {
        const auto params = withValues(library, T::OrgShellConch, values);
        // Called directly on the conch's parameter list, so the generator is expected to read its
        // four values by position and not by algorithm type.
        const Mesh shell = AlgorithmLibrary::generateShellStructure(params);
        // There are 17 vertices per ring and Segments + 1 rings; for Segments 40 that is 17 * 41 =
        // 697 vertices.
        ASSERT_EQ(shell.vertices.size(), 17u * (static_cast<size_t>(values[3]) + 1));
        for (const Mesh& other : {library.generate(T::OrgShellConch, params), AlgorithmLibrary::generateShellGrowth(params)}) {
            ASSERT_EQ(other.vertices.size(), shell.vertices.size());
            // Compares the whole triangle vector, so both the order and the winding must match.
            ASSERT_EQ(other.triangles, shell.triangles);
            for (size_t i = 0; i < shell.vertices.size(); ++i) {
                EXPECT_EQ(other.vertices[i].position, shell.vertices[i].position) << i;
                EXPECT_EQ(other.vertices[i].normal, shell.vertices[i].normal) << i;
            }
        }
    }
}

TEST(OrganicGenerators, ShellIsATubeAroundALogarithmicSpiral)
{
    AlgorithmLibrary library;
    const float g = 0.2f, turns = 3, R = 1.5f;
    const int N = 24;
    // N is passed as an int inside a float list; 24 converts exactly.
    const Mesh mesh = library.generate(T::ShellStructure, withValues(library, T::ShellStructure, {g, turns, R, N}));
    ASSERT_EQ(mesh.vertices.size(), 17u * (N + 1));
    // At theta 0 the spiral radius is R, and the tube radius is 0.3 R, so the ring's first vertex
    // sits at 1.3 R on +X.
    EXPECT_VEC3_NEAR(mesh.vertices[0].position, Vec3(1.3f * R, 0, 0), 1e-5f);
    for (int i = 0; i <= N; ++i) {
        // The angle covers turns full revolutions in N equal steps; for turns 3 and N 24 each step
        // is pi/4.
        const float theta = 2.0f * kPi * turns * static_cast<float>(i) / N;
        // This is the logarithmic spiral. At the last ring, theta = 6 pi, so r = 1.5 * e^(0.2 * 6
        // pi), about 65, which is why the tolerances below scale with r.
        const float r = R * std::exp(g * theta);
        const Vec3 centre(r * std::cos(theta), r * std::sin(theta), 0);
        const Vec3 tangent(-std::sin(theta), std::cos(theta), 0);
        for (int j = 0; j <= 16; ++j) {
            const Vec3 off = mesh.vertices[static_cast<size_t>(17 * i + j)].position - centre;
            EXPECT_NEAR(off.length(), 0.3f * r, 1e-4f * r) << i << " " << j;
            // A zero dot product with the circle tangent means each ring lies in the plane spanned
            // by the radial direction and Z.
            EXPECT_NEAR(off.dot(tangent), 0.0f, 1e-4f * r) << i << " " << j;
        }
        // The seam column repeats the first.
        EXPECT_VEC3_NEAR(mesh.vertices[static_cast<size_t>(17 * i + 16)].position,
                         mesh.vertices[static_cast<size_t>(17 * i)].position, 1e-4f * r);
    }
}

TEST(OrganicGenerators, FlowerPetalsFanOutFromTheCentre)
{
    AlgorithmLibrary library;
    const float L = 2, W = 0.8f, C = 0.5f;
    const int n = 5;
    const Mesh mesh = library.generate(T::FlowerPetals, withValues(library, T::FlowerPetals, {n, L, W, C}));
    // The 63 centre vertices come first, then the petals in order, each a block of kPetalV.
    ASSERT_EQ(mesh.vertices.size(), kCentreV + n * kPetalV);
    for (size_t k = 0; k < kCentreV; ++k)
        EXPECT_NEAR(mesh.vertices[k].position.length(), 0.2f, 1e-5f);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        // Petals are spread evenly, with petal i at 2 pi i / n.
        const float theta = 2.0f * kPi * static_cast<float>(i) / n;
        const auto at = [&](int row, int col) { return mesh.vertices[kCentreV + kPetalV * i + 7 * row + col].position; };
        for (int c = 0; c <= 6; ++c) {
            EXPECT_VEC3_NEAR(at(0, c), Vec3(0, 0, 0), 1e-6f);
            // The tip row lies at distance L along (-sin theta, cos theta), so petal 0 points up
            // +Y: (0, 2, 0) for L = 2.
            EXPECT_VEC3_NEAR(at(10, c), Vec3(-L * std::sin(theta), L * std::cos(theta), 0), 1e-5f);
        }
        // Widest and most bulged half way: edges W/2 off the axis, the middle 0.3 C up.
        const Vec3 mid(-0.5f * L * std::sin(theta), 0.5f * L * std::cos(theta), 0);
        EXPECT_NEAR((at(5, 0) - mid).length(), 0.5f * W, 1e-5f);
        EXPECT_NEAR((at(5, 6) - mid).length(), 0.5f * W, 1e-5f);
        EXPECT_VEC3_NEAR(at(5, 3), Vec3(mid.x, mid.y, 0.3f * C), 1e-5f);
        // No vertex of a petal dips below the z = 0 plane; the bulge is only upward.
        for (int r = 0; r <= 10; ++r)
            for (int c = 0; c <= 6; ++c)
                EXPECT_GE(at(r, c).z, 0.0f);
    }
}

// Each cone: base centre, seven rim vertices (the last repeating the first), apex.
struct Cone {
    // The base is the cone's first vertex, the apex its ninth, and the radius is the distance from
    // the base to the first rim vertex.
    Vec3 base, apex;
    float radius;
};

std::vector<Cone> conesOf(const Mesh& mesh)
{
    std::vector<Cone> cones;
    // The vertices are walked in whole blocks of kConeV; a trailing partial block, if any, is
    // ignored by the loop bound.
    for (size_t c = 0; c + kConeV <= mesh.vertices.size(); c += kConeV) {
        const Vec3 base = mesh.vertices[c].position;
        cones.push_back({base, mesh.vertices[c + 8].position, (mesh.vertices[c + 1].position - base).length()});
    }
    return cones;
}

TEST(OrganicGenerators, CoralWithOneIterationIsOneConeUpZ)
{
    AlgorithmLibrary library;
    const Mesh mesh = library.generate(T::CoralGrowth, withValues(library, T::CoralGrowth, {0.8f, 1.5f, 1, 1}));
    ASSERT_EQ(mesh.vertices.size(), kConeV);
    EXPECT_VEC3_NEAR(mesh.vertices[0].position, Vec3(0, 0, 0), 1e-6f);
    // The apex height is radius times growth factor: 0.8 * 1.5 = 1.2 straight up Z.
    EXPECT_VEC3_NEAR(mesh.vertices[8].position, Vec3(0, 0, 0.8f * 1.5f), 1e-6f);
    for (size_t k = 1; k <= 7; ++k) {
        EXPECT_NEAR(mesh.vertices[k].position.z, 0.0f, 1e-6f);
        EXPECT_NEAR(mesh.vertices[k].position.length(), 0.8f, 1e-6f);
    }
}

TEST(OrganicGenerators, CoralBranchesGrowFromTheirParentsTips)
{
    AlgorithmLibrary library;
    // Without jitter every branch keeps part of its parent's rise.
    for (float randomness : {0.0f, 1.0f}) {
        SCOPED_TRACE(randomness);
        const float R0 = 0.6f, G = 1.5f;
        // A Counts record is built by hand so the same counts helper used in the tables can check
        // this single mesh.
        const Counts fiveDeep{T::CoralGrowth, {R0, G, 5, randomness}, 137 * kConeV, 137 * kConeT};
        const Mesh mesh = library.generate(fiveDeep.type, withValues(library, fiveDeep.type, fiveDeep.values));
        expectCounts(fiveDeep, mesh);
        const std::vector<Cone> cones = conesOf(mesh);
        ASSERT_EQ(cones.size(), 137u);
        EXPECT_VEC3_NEAR(cones[0].base, Vec3(0, 0, 0), 1e-6f);
        EXPECT_NEAR(cones[0].radius, R0, 1e-5f);
        std::map<int, int> perDepth;
        std::vector<int> depth(cones.size(), 0);
        for (size_t c = 0; c < cones.size(); ++c) {
            // Every cone's height is G times its own radius, whatever its depth or direction.
            EXPECT_NEAR((cones[c].apex - cones[c].base).length(), G * cones[c].radius, 1e-4f) << c;
            if (randomness == 0.0f) {
                // Upward rise is checked only without jitter; with randomness 1 a branch may point
                // down.
                EXPECT_GT(cones[c].apex.z, cones[c].base.z) << c;
            }
            if (c > 0) {
                // The parent is the nearest earlier cone whose apex is this base.
                size_t parent = c;
                // The `p-- > 0` form visits c - 1 down to 0 without wrapping the unsigned index.
                for (size_t p = c; p-- > 0;)
                    if ((cones[p].apex - cones[c].base).length() < 1e-4f) {
                        parent = p;
                        break;
                    }
                // If no earlier apex matches, parent stays equal to c and this assertion fails.
                ASSERT_LT(parent, c) << c;
                // Each generation shrinks by 0.7. For R0 0.6 that gives 0.42, 0.294 and so on, so
                // a parent is identified by its radius as well as by its tip.
                EXPECT_NEAR(cones[c].radius, 0.7f * cones[parent].radius, 1e-5f) << c;
                depth[c] = depth[parent] + 1;
                // Depth first: no other cone of the parent's depth comes between them.
                for (size_t p = parent + 1; p < c; ++p)
                    EXPECT_GT(depth[p], depth[parent]) << c;
            }
            ++perDepth[depth[c]];
        }
        // The branching counts 4, 3, 2, 4 give 1 + 4 + 12 + 24 + 96 = 137 cones, matching the mesh
        // count.
        EXPECT_EQ(perDepth, (std::map<int, int>{{0, 1}, {1, 4}, {2, 12}, {3, 24}, {4, 96}}));
    }
}

TEST(OrganicGenerators, CoralDrawsAfreshOnEveryCall)
{
    // No jitter, yet the angle and blend draws still differ between calls.
    AlgorithmLibrary library;
    // Randomness 0 removes only the jitter, so a difference between two calls must come from the
    // other random draws.
    const auto params = withValues(library, T::CoralGrowth, {0.5f, 1.3f, 3, 0});
    const Mesh a = library.generate(T::CoralGrowth, params);
    const Mesh b = library.generate(T::CoralGrowth, params);
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    bool differ = false;
    for (size_t i = 0; i < a.vertices.size(); ++i)
        differ = differ || !(a.vertices[i].position == b.vertices[i].position);
    EXPECT_TRUE(differ);
}

TEST(OrganicGenerators, CrystalIsAClosedBipyramidOfStaggeredRings)
{
    AlgorithmLibrary library;
    const float s = 2;
    for (int n : {4, 7, 12}) {
        SCOPED_TRACE(n);
        const Mesh mesh = library.generate(T::OrgCrystal, withValues(library, T::OrgCrystal, {s, static_cast<float>(n)}));
        // The vertex layout is the bottom apex, the lower ring of n, the upper ring of n and then
        // the top apex.
        ASSERT_EQ(mesh.vertices.size(), static_cast<size_t>(2 * n + 2));
        EXPECT_VEC3_NEAR(mesh.vertices[0].position, Vec3(0, -0.5f * s, 0), 1e-6f);
        EXPECT_VEC3_NEAR(mesh.vertices.back().position, Vec3(0, 0.7f * s, 0), 1e-6f);
        for (int i = 0; i < n; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
            // The upper ring is turned by half a facet, pi / n, which staggers it against the
            // lower ring.
            const float b = a + kPi / static_cast<float>(n);
            EXPECT_VEC3_NEAR(mesh.vertices[static_cast<size_t>(1 + i)].position,
                             Vec3(0.5f * s * std::cos(a), -0.3f * s, 0.5f * s * std::sin(a)), 1e-5f);
            EXPECT_VEC3_NEAR(mesh.vertices[static_cast<size_t>(1 + n + i)].position,
                             Vec3(0.6f * s * std::cos(b), 0.1f * s, 0.6f * s * std::sin(b)), 1e-5f);
        }
        // Closed: every edge shared by exactly two triangles, the seam of the rings included.
        std::map<std::pair<uint32_t, uint32_t>, int> edges;
        // Edges are keyed by their sorted endpoints, so both directions of an edge count as one.
        auto edge = [&](uint32_t a, uint32_t b) { ++edges[{std::min(a, b), std::max(a, b)}]; };
        for (const Triangle& t : mesh.triangles) {
            edge(t.i0, t.i1);
            edge(t.i1, t.i2);
            edge(t.i2, t.i0);
        }
        // The edges are n in the bottom fan, n on the lower ring, 2n in the zigzag between the
        // rings, n on the upper ring and n in the top fan. For n = 7: V - E + F = 16 - 42 + 28 =
        // 2.
        EXPECT_EQ(edges.size(), static_cast<size_t>(6 * n));
        for (const auto& [e, uses] : edges)
            EXPECT_EQ(uses, 2) << e.first << "-" << e.second;
    }

    // Complexity is not read.
    const Mesh plain = library.generate(T::OrgCrystal, withValues(library, T::OrgCrystal, {1, 9, 1}));
    const Mesh complex = library.generate(T::OrgCrystal, withValues(library, T::OrgCrystal, {1, 9, 5}));
    ASSERT_EQ(plain.vertices.size(), complex.vertices.size());
    EXPECT_EQ(plain.triangles, complex.triangles);
    for (size_t i = 0; i < plain.vertices.size(); ++i)
        EXPECT_EQ(plain.vertices[i].position, complex.vertices[i].position);
}

TEST(OrganicGenerators, TentacleTapersBendsAndTwists)
{
    AlgorithmLibrary library;
    const float L = 4, R = 0.5f;
    const int N = 20;
    for (float twist : {0.0f, 1.5f}) {
        SCOPED_TRACE(twist);
        const Mesh mesh = library.generate(T::OrgTentacle, withValues(library, T::OrgTentacle, {L, R, N, twist}));
        // There are 8 vertices per ring and N + 1 rings, so 168 for N 20.
        ASSERT_EQ(mesh.vertices.size(), 8u * (N + 1));
        for (int i = 0; i <= N; ++i) {
            const float t = static_cast<float>(i) / N;
            // The radius tapers linearly from R at the base to R / 2 at the tip.
            const float r = (1.0f - 0.5f * t) * R;
            // The centreline bows in X by 0.3 L sin(pi t), peaking at 1.2 halfway up for L 4, and
            // rises linearly in Y.
            const Vec3 centre(std::sin(t * kPi) * 0.3f * L, L * t, 0);
            // The twist is counted in turns: twist 1.5 turns the ring's first vertex through three
            // pi from base to tip.
            const float psi = 2.0f * t * twist * kPi;
            EXPECT_VEC3_NEAR(mesh.vertices[static_cast<size_t>(8 * i)].position,
                             centre + Vec3(r * std::cos(psi), 0, r * std::sin(psi)), 1e-4f);
            for (int j = 0; j < 8; ++j) {
                const Vec3 off = mesh.vertices[static_cast<size_t>(8 * i + j)].position - centre;
                // Each ring stays horizontal (zero Y offset from its centre), even where the
                // centreline bends.
                EXPECT_NEAR(off.y, 0.0f, 1e-5f);
                EXPECT_NEAR(off.length(), r, 1e-5f);
            }
        }
    }
}

TEST(OrganicGenerators, LeafVeinsSpanTheirSegments)
{
    AlgorithmLibrary library;
    const float W = 2, L = 3, V = 0.5f;
    // Vein piece p starts at its bottom cap centre and ends at its top cap centre.
    auto pieceEnds = [](const Mesh& mesh, size_t p) {
        const size_t base = kBladeV + kVeinV * p;
        return std::pair{mesh.vertices[base].position, mesh.vertices[base + 6].position};
    };
    struct Levels {
        float branching;
        std::vector<float> q;
    };
    // A single level, with no spacing to spread over, sits mid-leaf.
    for (const Levels& levels : {Levels{3, {0.2f, 0.5f, 0.8f}}, Levels{1, {0.5f}}, Levels{0, {}}}) {
        SCOPED_TRACE(levels.branching);
        const Mesh mesh = library.generate(T::LeafVenation, withValues(library, T::LeafVenation, {W, L, V, levels.branching}));
        // There are 20 midrib pieces plus 20 for each level, 10 per side.
        ASSERT_EQ(mesh.vertices.size(), kBladeV + (20 + 20 * levels.q.size()) * kVeinV);

        // Blade: tapered along X, domed to 0.05 at the centre.
        EXPECT_VEC3_NEAR(mesh.vertices[0].position, Vec3(-W, -L * 1.15f, 0), 1e-5f);
        EXPECT_VEC3_NEAR(mesh.vertices[31 * 30 + 30].position, Vec3(W, L * 0.85f, 0), 1e-5f);
        // The centre vertex (row 15, column 15) carries the dome's peak height.
        EXPECT_VEC3_NEAR(mesh.vertices[31 * 15 + 15].position, Vec3(0, 0, 0.05f), 1e-6f);
        for (size_t k = 0; k < kBladeV; ++k) {
            EXPECT_GE(mesh.vertices[k].position.z, 0.0f);
            EXPECT_LE(mesh.vertices[k].position.z, 0.05f);
        }

        for (size_t i = 0; i < 20; ++i) {
            const auto [a, b] = pieceEnds(mesh, i);
            // The midrib climbs in 20 steps of 0.1 L, from -L to L, at z 0.06, just above the
            // blade's highest point of 0.05.
            EXPECT_VEC3_NEAR(a, Vec3(0, 2 * L * (static_cast<float>(i) / 20 - 0.5f), 0.06f), 1e-5f);
            EXPECT_VEC3_NEAR(b, Vec3(0, 2 * L * (static_cast<float>(i) / 20 - 0.45f), 0.06f), 1e-5f);
        }
        size_t p = 20;
        for (float q : levels.q) {
            // A branch starts on the midrib at y0 and reaches out o, which shrinks with q: q 0.2
            // gives 0.9 W = 1.8, ending 0.3 o higher.
            const float y0 = 2 * L * (q - 0.5f), o = (1 - 0.5f * q) * W;
            // The left side's ten pieces come first, then the right's.
            for (float side : {-1.0f, 1.0f}) {
                EXPECT_VEC3_NEAR(pieceEnds(mesh, p).first, Vec3(0, y0, 0.06f), 1e-5f);
                EXPECT_VEC3_NEAR(pieceEnds(mesh, p + 9).second, Vec3(side * o, y0 + 0.3f * o, 0.06f), 1e-5f);
                for (size_t j = 0; j + 1 < 10; ++j) // the pieces join end to end
                    EXPECT_VEC3_NEAR(pieceEnds(mesh, p + j).second, pieceEnds(mesh, p + j + 1).first, 1e-5f);
                p += 10;
            }
        }
    }
}

TEST(OrganicGenerators, EntriesAndTheirListing)
{
    AlgorithmLibrary library;
    struct Entry {
        T type;
        const char* name;
        const char* display;
        size_t parameters;
    };
    const Entry entries[] = {
        {T::ShellStructure, "Shell Structure", "Nautilus Shell", 4}, {T::OrgShellConch, "Conch Shell", "Conch Shell", 4},
        {T::FlowerPetals, "Flower Petals", "Flower", 4},             {T::CoralGrowth, "Coral Growth", "Coral", 4},
        {T::OrgCrystal, "Crystal", "Crystal", 3},                    {T::OrgTentacle, "Tentacle", "Tentacle", 4},
        {T::LeafVenation, "Leaf Venation", "Leaf Venation", 4},
    };
    // The registry is read once; each library entry must appear in it exactly once, under the
    // ORGANIC category.
    const auto records = AlgorithmRegistry::getAllAlgorithms();
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        const auto& algorithm = library.getAlgorithm(e.type);
        EXPECT_EQ(algorithm.name, e.name);
        EXPECT_EQ(algorithm.parameters.size(), e.parameters);
        int listed = 0;
        for (const auto& record : records) {
            if (record.type != e.type)
                continue;
            ++listed;
            // The registry's display name can differ from the library's name, as Nautilus Shell
            // does for Shell Structure.
            EXPECT_EQ(record.name.toStdString(), e.display);
            EXPECT_EQ(record.category.toStdString(), "ORGANIC");
        }
        EXPECT_EQ(listed, 1);
    }

    const auto& coral = library.getAlgorithm(T::CoralGrowth).parameters;
    EXPECT_EQ(coral[1].name, "Growth Factor");
    EXPECT_FLOAT_EQ(coral[1].value, 1.3f);
    EXPECT_FLOAT_EQ(coral[1].min, 1.1f);
    EXPECT_FLOAT_EQ(coral[1].max, 2.0f);
    EXPECT_EQ(coral[2].name, "Iterations");
    EXPECT_FLOAT_EQ(coral[2].step, 1.0f);
    // Facets steps by 0.1, a fractional step for a count; the generator truncates it, as the count
    // tables show.
    const auto& facets = library.getAlgorithm(T::OrgCrystal).parameters[1];
    EXPECT_EQ(facets.name, "Facets");
    EXPECT_FLOAT_EQ(facets.step, 0.1f);
}

} // namespace
