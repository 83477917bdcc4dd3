/*
 * Tests the stack's modifier steps, which change a mesh in place. It checks the counts each step
 * gives on a small tetrahedron at the window's defaults and transforms with worked numbers. It
 * also checks how steps treat counts that are capped, NaN or infinite, and whether predictSize and
 * sideBytes agree with what apply builds. Each test builds fresh meshes. A function-local
 * catalogue, shared within the file, supplies default parameter lists, names and start meshes.
 * Some tests run short stacks through stackevaluation::evaluate so that a step follows a generated
 * first entry.
 */
#include "algorithms/stack/StackModifiers.h"

#include "algorithms/conventions.h"
#include "algorithms/stack/StackEvaluation.h"
#include "geometry/MeshGenerator.h"
#include "support/MeshChecks.h"
#include "support/Parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using T = AlgorithmLibrary::AlgorithmType;
using stackevaluation::Entry;

// A closed tetrahedron with shared vertices: 4 vertices, 4 triangles, 6 edges.
Mesh tetrahedron()
{
    // No two of the four corners share all three signs, so they form a regular tetrahedron centred
    // on the origin.
    Mesh m;
    m.vertices = {Vertex(Vec3(1, 1, 1)), Vertex(Vec3(-1, -1, 1)), Vertex(Vec3(-1, 1, -1)), Vertex(Vec3(1, -1, -1))};
    // The four triangles share the 4 vertices and use each of the 6 edges twice, so the surface is
    // closed.
    m.triangles = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
    m.name = "tetra";
    return m;
}

// This catalogue belongs to this file's anonymous namespace, apart from the one in the evaluation
// tests.
AlgorithmLibrary& catalogue()
{
    static AlgorithmLibrary library;
    return library;
}

// The parameter list the window would put in a new entry.
std::vector<AlgorithmParameter> windowDefaults(T type)
{
    return testparams::windowDefaults(catalogue(), type);
}

TEST(StackModifiers, CountsAtWindowDefaults)
{
    struct Case {
        T type;
        size_t vertices;
        size_t triangles;
    };
    // Repeat 2.98 -> 2 per axis, Array 4.99 -> 4 copies, Subdivide 1 pass,
    // Decimate 0.496 -> every second vertex.
    const Case cases[] = {
        {T::ModScale, 4, 4},        {T::ModTranslate, 4, 4},      {T::ModRotate, 4, 4},
        {T::ModNoise, 4, 4},        {T::ModPerlinNoise, 4, 4},    {T::ModPulse, 4, 4},
        {T::ModRepeatDomain, 32, 32}, {T::ModSmooth, 4, 4},       {T::ModInflate, 4, 4},
        {T::ModSolidify, 8, 8},     {T::ModSubdivide, 10, 16},    {T::ModDecimate, 2, 4},
        {T::ModTwistDeform, 4, 4},  {T::ModBendDeform, 4, 4},     {T::ModTaperDeform, 4, 4},
        {T::ModWaveDeform, 4, 4},   {T::ModSpherify, 4, 4},       {T::ModLatticeDeform, 4, 4},
        {T::ModMirror, 8, 8},       {T::ModArray, 16, 16},        {T::ModShell, 4, 4},
        {T::ModDisplace, 4, 4},     {T::ModRemesh, 4, 4},         {T::ModExtrude, 8, 8},
        {T::ModLaplacianRelax, 4, 4}, {T::ModCMAESOptimize, 4, 4}, {T::ModNSGAIIOptimize, 4, 4},
        {T::ModRBFOptimize, 4, 4},
    };
    // The worked counts: Repeat gives 2×2×2 copies of 4 vertices, 32. One Subdivide pass gives 4 +
    // 6 edge midpoints = 10 vertices and 4 × 4 = 16 triangles. Mirror doubles to 8. Array gives 4
    // copies, 16. Decimate keeps 2 vertices but all 4 triangles.
    for (const Case& c : cases) {
        Mesh m = tetrahedron();
        const auto params = windowDefaults(c.type);
        // The prediction starts from the tetrahedron's size, {4, 4}, before apply changes the
        // mesh.
        const auto predicted = stackmodifiers::predictSize({4, 4}, c.type, params);
        stackmodifiers::apply(m, c.type, params);
        EXPECT_EQ(m.vertices.size(), c.vertices) << c.type;
        EXPECT_EQ(m.triangles.size(), c.triangles) << c.type;
        EXPECT_TRUE(meshchecks::wellFormed(m)) << c.type;
        // The prediction is only checked as an upper bound, not as an exact count.
        EXPECT_GE(predicted.vertices, m.vertices.size()) << c.type;
        EXPECT_GE(predicted.triangles, m.triangles.size()) << c.type;
    }

    // Voxelize builds 24 vertices and 12 triangles per marked cell.
    Mesh m = tetrahedron();
    // Voxelize's count depends on which cells the tetrahedron marks, so only the ratio is checked.
    stackmodifiers::apply(m, T::ModVoxelize, windowDefaults(T::ModVoxelize));
    EXPECT_GT(m.vertices.size(), 0u);
    EXPECT_EQ(m.vertices.size() % 24, 0u);
    // 24 vertices and 12 triangles per cell make the vertices exactly twice the triangles, and a
    // multiple of 24.
    EXPECT_EQ(m.triangles.size() * 2, m.vertices.size());
    EXPECT_EQ(m.name, "Mesh");
}

// A grid of less than one cell, which a slider never gives but a stack entry
// can hold, marks nothing and leaves the empty mesh.
TEST(StackModifiers, VoxelizeBelowOneCellGivesTheEmptyMesh)
{
    // Fractional, zero, negative and NaN grid values, each with three voxel sizes, must all give
    // an empty mesh.
    for (const float grid : {0.5f, 0.99f, 0.0f, -0.5f, -32.0f, -256.0f, std::nanf("")})
        for (const float voxel : {1.37f, 2.0f, 10.0f}) {
            Mesh m = tetrahedron();
            auto params = windowDefaults(T::ModVoxelize);
            params[0].value = grid;
            params[1].value = voxel;
            stackmodifiers::apply(m, T::ModVoxelize, params);
            EXPECT_TRUE(m.vertices.empty()) << grid << " " << voxel;
            EXPECT_TRUE(m.triangles.empty()) << grid << " " << voxel;
        }
}

TEST(StackModifiers, TransformSteps)
{
    Mesh m;
    m.vertices = {Vertex(Vec3(0, 1, 0))};
    // A 90-degree turn about x takes (0, 1, 0) to (0, 0, 1), within 1e-6.
    stackmodifiers::apply(m, T::ModRotate, testparams::withValues(catalogue(), T::ModRotate, {90, 0, 0}));
    EXPECT_VEC3_NEAR(m.vertices[0].position, Vec3(0, 0, 1), 1e-6f);

    Mesh s = tetrahedron();
    stackmodifiers::apply(s, T::ModScale, testparams::withValues(catalogue(), T::ModScale, {2, 1, 0.5f}));
    // (1, 1, 1) scaled by (2, 1, 0.5) is (2, 1, 0.5). All the values are exact in float, so
    // EXPECT_EQ holds.
    EXPECT_EQ(s.vertices[0].position, Vec3(2, 1, 0.5f));
    stackmodifiers::apply(s, T::ModTranslate, testparams::withValues(catalogue(), T::ModTranslate, {1, -1, 0}));
    // Translating (2, 1, 0.5) by (1, -1, 0) gives (3, 0, 0.5).
    EXPECT_EQ(s.vertices[0].position, Vec3(3, 0, 0.5f));
}

TEST(StackModifiers, NoiseRepeatsForASeedAndPerlinDoesNot)
{
    Mesh a = tetrahedron(), b = tetrahedron();
    // The same amplitude and seed, 7, on two copies must give identical positions.
    stackmodifiers::apply(a, T::ModNoise, testparams::withValues(catalogue(), T::ModNoise, {0.5f, 7}));
    stackmodifiers::apply(b, T::ModNoise, testparams::withValues(catalogue(), T::ModNoise, {0.5f, 7}));
    for (size_t i = 0; i < a.vertices.size(); ++i)
        EXPECT_EQ(a.vertices[i].position, b.vertices[i].position);

    // A flat grid away from the zeros of sin(x)cos(z): Perlin moves only y.
    Mesh grid;
    for (int i = 0; i < 10; ++i)
        grid.vertices.emplace_back(Vec3(0.3f + 0.1f * i, 0, 0.2f));
    Mesh g1 = grid, g2 = grid;
    // Two runs with the same parameters: x must not move, |y| must stay within amplitude 1, and at
    // least one y must differ between the runs.
    stackmodifiers::apply(g1, T::ModPerlinNoise, testparams::withValues(catalogue(), T::ModPerlinNoise, {1, 2}));
    stackmodifiers::apply(g2, T::ModPerlinNoise, testparams::withValues(catalogue(), T::ModPerlinNoise, {1, 2}));
    bool differs = false;
    for (size_t i = 0; i < grid.vertices.size(); ++i) {
        EXPECT_EQ(g1.vertices[i].position.x, grid.vertices[i].position.x);
        EXPECT_LE(std::fabs(g1.vertices[i].position.y), 1.0f);
        differs |= g1.vertices[i].position.y != g2.vertices[i].position.y;
    }
    EXPECT_TRUE(differs);
}

TEST(StackModifiers, TwistOfAFlatMeshUsesRangeOne)
{
    Mesh m;
    m.vertices = {Vertex(Vec3(1, 0, 0)), Vertex(Vec3(2, 0, 0))};
    const float a = 0.5f;
    // All y are 0, so the mesh is flat, and the step uses a range of one, as the test's name says.
    stackmodifiers::apply(m, T::ModTwistDeform, testparams::withValues(catalogue(), T::ModTwistDeform, {a}));
    // every vertex turned by -a
    EXPECT_NEAR(m.vertices[0].position.x, std::cos(-a), 1e-6f);
    EXPECT_NEAR(m.vertices[0].position.z, std::sin(-a), 1e-6f);
}

TEST(StackModifiers, ArrayCapsAndSkips)
{
    struct Case {
        float count;
        size_t instances;
        bool normalsRefreshed;
    };
    // 35 is capped to 20 instances, and any count below 1 (0.5, -3) gives a single instance.
    const Case cases[] = {{20, 20, true}, {35, 20, true}, {1, 1, false}, {0.5f, 1, false}, {-3, 1, false}};
    for (const Case& c : cases) {
        Mesh m = tetrahedron();
        m.vertices[0].normal = Vec3(0, 0, 7); // sentinel: no refresh keeps it
        stackmodifiers::apply(m, T::ModArray, testparams::withValues(catalogue(), T::ModArray, {c.count, 1}));
        // Four vertices per instance: 35 gives 80, and -3 gives 4.
        EXPECT_EQ(m.vertices.size(), 4 * c.instances) << c.count;
        EXPECT_EQ(m.vertices[0].normal, Vec3(0, 0, 7)) << c.count; // Array never refreshes
    }
}

TEST(StackModifiers, DecimateAndRepeatDomain)
{
    Mesh unchanged = tetrahedron();
    unchanged.vertices[0].normal = Vec3(0, 0, 7);
    // A factor of 1 keeps all four vertices and leaves the sentinel normal as it was.
    stackmodifiers::apply(unchanged, T::ModDecimate, testparams::withValues(catalogue(), T::ModDecimate, {1}));
    EXPECT_EQ(unchanged.vertices.size(), 4u);
    EXPECT_EQ(unchanged.vertices[0].normal, Vec3(0, 0, 7));

    Mesh half = tetrahedron();
    // A factor of 0.5 keeps vertices 0 and 2.
    stackmodifiers::apply(half, T::ModDecimate, testparams::withValues(catalogue(), T::ModDecimate, {0.5f}));
    ASSERT_EQ(half.vertices.size(), 2u);
    // The second kept vertex is the tetrahedron's old vertex 2.
    EXPECT_EQ(half.vertices[1].position, Vec3(-1, 1, -1));
    // Old indices map to i / 2, so the triangle {0, 1, 2} becomes {0, 0, 1}.
    EXPECT_EQ(half.triangles[0], (Triangle{0, 0, 1}));

    Mesh none = tetrahedron();
    // A repeat of zero in X gives no copies, and the empty result is named "Mesh".
    stackmodifiers::apply(none, T::ModRepeatDomain, testparams::withValues(catalogue(), T::ModRepeatDomain, {0, 3, 3, 2}));
    EXPECT_TRUE(none.vertices.empty());
    EXPECT_EQ(none.name, "Mesh");

    Mesh two = tetrahedron();
    // Two copies along X, 3 apart, with one copy in Y and one in Z.
    stackmodifiers::apply(two, T::ModRepeatDomain, testparams::withValues(catalogue(), T::ModRepeatDomain, {2, 1, 1, 3}));
    ASSERT_EQ(two.vertices.size(), 8u);
    // The second copy starts at vertex 4: (1, 1, 1) shifted 3 in x is (4, 1, 1).
    EXPECT_EQ(two.vertices[4].position, Vec3(4, 1, 1));
    // The copy's indices move by 4: {0, 1, 2} becomes {4, 5, 6}.
    EXPECT_EQ(two.triangles[4], (Triangle{4, 5, 6}));
}

TEST(StackModifiers, ShortParameterListOnlyRefreshesNormals)
{
    Mesh m = tetrahedron();
    const Mesh before = m;
    // One parameter for a step that reads four: positions stay put, and the normals still come
    // back at unit length.
    stackmodifiers::apply(m, T::ModRepeatDomain, {{"Repeat X", 3, 1, 10, 1}});
    ASSERT_EQ(m.vertices.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(m.vertices[i].position, before.vertices[i].position);
        EXPECT_NEAR(m.vertices[i].normal.length(), 1.0f, 1e-5f);
    }
}

TEST(StackModifiers, SmoothAveragesListNeighbours)
{
    Mesh m;
    m.vertices = {Vertex(Vec3(0, 0, 0)), Vertex(Vec3(3, 0, 0)), Vertex(Vec3(0, 0, 0))};
    // No triangles, so the neighbours are the previous and next vertices in the list, and factor 1
    // replaces each position outright.
    stackmodifiers::apply(m, T::ModSmooth, testparams::withValues(catalogue(), T::ModSmooth, {1, 1}));
    // An end averages itself and its one neighbour: (0 + 3) / 2 = 1.5.
    EXPECT_EQ(m.vertices[0].position.x, 1.5f);
    // The middle vertex gives (0 + 3 + 0) / 3 = 1. That the last end is still 1.5 shows the
    // averages read the positions from before the pass.
    EXPECT_EQ(m.vertices[1].position.x, 1.0f);
    EXPECT_EQ(m.vertices[2].position.x, 1.5f);
}

TEST(StackModifiers, OptimiserStepsStayFinite)
{
    // An empty NSGA population (population 0) falls back to weights of 1.
    for (T type : {T::ModCMAESOptimize, T::ModNSGAIIOptimize, T::ModRBFOptimize}) {
        Mesh m = tetrahedron();
        stackmodifiers::apply(m, type, windowDefaults(type));
        EXPECT_TRUE(meshchecks::wellFormed(m)) << type;
    }
    Mesh m = tetrahedron();
    // Population 0, the NSGA case that the comment above says falls back to weights of 1.
    stackmodifiers::apply(m, T::ModNSGAIIOptimize, testparams::withValues(catalogue(), T::ModNSGAIIOptimize, {10, 0, 5}));
    EXPECT_TRUE(meshchecks::wellFormed(m));
}

TEST(StackModifiers, NsgaWithoutPopulationMovesByUnitWeightHarmonics)
{
    // Population 0 leaves the optimiser nothing, so the weights are six 1.0s
    // and the move is exact: position + normal * d * 0.4, left to right.
    const Mesh torus = MeshGenerator::createTorus(1.3f, 0.45f, 12, 8);
    Mesh m = torus;
    Mesh expected = torus;
    expected.computeNormals();
    // The normals must be computed before the move, since the displacement runs along them.
    for (Vertex& v : expected.vertices) {
        const Vec3& p = v.position;
        const float r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // The 0.001 keeps the division defined for a vertex at the origin.
        const float theta = std::atan2(p.z, p.x), phi = std::acos(p.y / (r + 0.001f));
        float d = 0.0f;
        // The sum is taken in double and rounded to float after each term, so EXPECT_EQ can hold
        // bit for bit.
        for (int k = 1; k <= 6; ++k)
            d = static_cast<float>(static_cast<double>(d) +
                                   static_cast<double>(std::cos(static_cast<float>(k) * theta)) * 1.0 *
                                       static_cast<double>(std::sin(static_cast<float>(k) * phi)));
        // Displacement along the normal by d × 0.4.
        v.position = v.position + v.normal * d * 0.4f;
    }
    // Normals are computed again after the move, and the comparison checks them too.
    expected.computeNormals();

    stackmodifiers::apply(m, T::ModNSGAIIOptimize, testparams::withValues(catalogue(), T::ModNSGAIIOptimize, {10, 0, 5}));
    ASSERT_EQ(m.vertices.size(), expected.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        EXPECT_EQ(m.vertices[i].position, expected.vertices[i].position) << i;
        EXPECT_EQ(m.vertices[i].normal, expected.vertices[i].normal) << i;
    }
}

TEST(StackModifiers, PredictionSaturatesInsteadOfOverflowing)
{
    // Three passes multiply the triangles by 4 each time: 2^40 × 64 = 2^46.
    const auto huge = stackmodifiers::predictSize({1ull << 40, 1ull << 40}, T::ModSubdivide,
                                                  testparams::withValues(catalogue(), T::ModSubdivide, {3}));
    // Only a lower bound is checked, so a saturated UINT64_MAX also passes.
    EXPECT_GE(huge.triangles, 1ull << 46);
    const auto repeat = stackmodifiers::predictSize({1ull << 62, 1ull << 62}, T::ModRepeatDomain,
                                                    testparams::withValues(catalogue(), T::ModRepeatDomain, {10, 10, 10, 1}));
    // 1000 copies of 2^62 vertices overflow 64 bits, so the prediction must saturate at
    // UINT64_MAX.
    EXPECT_EQ(repeat.vertices, UINT64_MAX);
}

// Every count a step reads: where it truncates a parameter to an integer.
struct CountParameter {
    T type;
    size_t index;
};
// Each row names a step and the index of a parameter it reads as a count; the tests below drive
// exactly these indices to extreme values.
const CountParameter kCountParameters[] = {
    {T::ModNoise, 1},          {T::ModRepeatDomain, 0},   {T::ModRepeatDomain, 1},   {T::ModRepeatDomain, 2},
    {T::ModSmooth, 0},         {T::ModSubdivide, 0},      {T::ModLatticeDeform, 1},  {T::ModMirror, 0},
    {T::ModArray, 0},          {T::ModVoxelize, 0},       {T::ModLaplacianRelax, 0}, {T::ModCMAESOptimize, 0},
    {T::ModCMAESOptimize, 1},  {T::ModNSGAIIOptimize, 0}, {T::ModNSGAIIOptimize, 1}, {T::ModRBFOptimize, 0},
};

// No slider reaches these, but a stack entry can hold them: each step
// returns, quickly, with finite positions and no more than its predicted size.
TEST(StackModifiers, EveryCountReturnsAtAnyValue)
{
    const float inf = std::numeric_limits<float>::infinity();
    // A generated tetrahedron as the first entry, so each step runs through evaluate as it would
    // in a stack.
    const Entry first = {T::PlatoTetrahedron, windowDefaults(T::PlatoTetrahedron)};
    Mesh start;
    // The start mesh is kept for its size, which the bound below uses.
    ASSERT_FALSE(stackevaluation::evaluate(catalogue(), {first}, 100, start));
    for (const CountParameter& c : kCountParameters)
        for (const float value : {inf, -inf, std::nanf(""), 3.4e38f, -3.4e38f, 1e9f}) {
            Entry step = {c.type, windowDefaults(c.type)};
            // Only the one count changes; the step's other parameters stay at the window's
            // defaults.
            step.parameters[c.index].value = value;
            const std::string label = catalogue().getAlgorithm(c.type).name + " p" + std::to_string(c.index) + " " +
                                      ::testing::PrintToString(value);
            Mesh result;
            const auto refused = stackevaluation::evaluate(catalogue(), {first, step}, 100, result);
            EXPECT_FALSE(refused.has_value()) << label;
            EXPECT_TRUE(meshchecks::wellFormed(result)) << label;
            // The bound is predicted from the start mesh's size with the same extreme parameters,
            // and the built mesh must fit within it.
            const auto bound = stackmodifiers::predictSize(meshsize::of(start), c.type, step.parameters);
            EXPECT_LE(result.vertices.size(), bound.vertices) << label;
            EXPECT_LE(result.triangles.size(), bound.triangles) << label;
        }
}

// Past its cap a count acts as the cap, the one the catalogue's generator of
// the same type uses, and NaN as 0: the mesh, its size and the side memory.
// Smoothing at the least factor, so that the passes past the cap would show.
TEST(StackModifiers, ACountPastItsCapActsAsTheCap)
{
    namespace limits = conventions::limits;
    const float inf = std::numeric_limits<float>::infinity();
    // The caps are int limits; the test compares them as float slider values.
    const auto cap = [](int limit) { return static_cast<float>(limit); };
    const struct {
        T type;
        std::vector<float> at; // leading values, the count at its cap
        size_t index;
        float past;
    } cases[] = {
        {T::ModRepeatDomain, {cap(limits::kBlockSide), 2, 2}, 0, inf},
        {T::ModRepeatDomain, {2, 2, cap(limits::kBlockSide)}, 2, 1e9f},
        {T::ModRepeatDomain, {2, 0, 2}, 1, std::nanf("")},
        {T::ModSmooth, {cap(limits::kPasses), 0.1f}, 0, 3.4e38f},
        {T::ModSmooth, {0, 0.1f}, 0, std::nanf("")},
        {T::ModSubdivide, {cap(limits::kSubdivisions)}, 0, inf},
        {T::ModArray, {cap(limits::kSegments)}, 0, 1e9f},
        {T::ModVoxelize, {cap(limits::kVolumeSide)}, 0, inf},
        {T::ModLaplacianRelax, {cap(limits::kPasses), 0.1f}, 0, inf},
        {T::ModLaplacianRelax, {-cap(limits::kPasses), 0.1f}, 0, -3.4e38f},
    };
    const Mesh start = catalogue().generate(T::PrimCube, windowDefaults(T::PrimCube));
    const meshsize::MeshSize size = meshsize::of(start);
    for (const auto& c : cases) {
        // at puts the count exactly at its cap (0 for the NaN rows), with the other leading values
        // as listed.
        const auto at = testparams::withValues(catalogue(), c.type, c.at);
        auto past = at;
        // past changes only the count, to infinity, 1e9, ±3.4e38 or NaN.
        past[c.index].value = c.past;
        const std::string label = catalogue().getAlgorithm(c.type).name + " " + ::testing::PrintToString(c.past);
        Mesh a = start, b = start;
        // Both copies start from the same cube, so any difference comes from the count alone.
        stackmodifiers::apply(a, c.type, past);
        stackmodifiers::apply(b, c.type, at);
        // The meshes must match in every field: positions, triangles, normals and name.
        EXPECT_TRUE(meshchecks::sameMesh(a, b, meshchecks::Everything)) << label;
        // The prediction and the side memory must be the same too, not just the built mesh.
        EXPECT_EQ(stackmodifiers::predictSize(size, c.type, past), stackmodifiers::predictSize(size, c.type, at))
            << label;
        EXPECT_EQ(stackmodifiers::sideBytes(size, c.type, past), stackmodifiers::sideBytes(size, c.type, at))
            << label;
    }
}

} // namespace
