// The stack's evaluation without a window: the way each entry goes, the mesh
// a stack gives against its steps composed by hand, the refusals of the size
// budget, failing steps, and the points where the caller may let events run.

#include "algorithms/stack/StackEvaluation.h"
#include "algorithms/stack/StackModifiers.h"
#include "geometry/MeshGenerator.h"
#include "support/MeshChecks.h"
#include "support/Parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using T = AlgorithmLibrary::AlgorithmType;
using stackevaluation::Entry;
using stackevaluation::Way;
using namespace meshchecks;

// A function-local static: built once on first use and shared by every test in this file, which
// only reads parameters and generates from it.
AlgorithmLibrary& catalogue()
{
    static AlgorithmLibrary library;
    return library;
}

// An entry as the window adds it, its sliders where selecting it leaves them.
Entry entry(T type)
{
    // Seeded with testparams::windowDefaults, so the parameter list matches the one a new entry
    // gets in the window.
    return {type, testparams::windowDefaults(catalogue(), type)};
}

Entry entry(T type, const std::vector<float>& values)
{
    // testparams::withValues applies the given values to the type's parameter list.
    return {type, testparams::withValues(catalogue(), type, values)};
}

// A number outside the catalogue. The rows below expect it to replace with an empty mesh and,
// placed first, to give an empty mesh to merge onto.
const T kUnknown = static_cast<T>(999);

// The reference build, straight from the catalogue's generator and not through evaluate.
Mesh generated(const Entry& e)
{
    return catalogue().generate(e.type, e.parameters);
}

// Takes the mesh by value so the caller's mesh is untouched, then runs a single modifier step on
// the copy.
Mesh modified(Mesh mesh, const Entry& e)
{
    stackmodifiers::apply(mesh, e.type, e.parameters);
    return mesh;
}

// The merge written out: the part's vertices after the mesh's, its indices
// moved past them, normals recomputed, the first name kept.
Mesh appended(Mesh mesh, const Mesh& part)
{
    // Offset for the part's indices: onto a mesh of 8 vertices, a part triangle {0, 1, 2} becomes
    // {8, 9, 10}.
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), part.vertices.begin(), part.vertices.end());
    for (const Triangle& t : part.triangles)
        mesh.triangles.push_back({t.i0 + base, t.i1 + base, t.i2 + base});
    // Normals are recomputed over the joined mesh. The name is not touched, so the first mesh's
    // name stays.
    mesh.computeNormals();
    return mesh;
}

// Entry 0 must always generate, whatever its type. Positions 1 and 7 must agree, so the way
// depends only on whether the entry is first. The values -1, 999 and kAlgorithmCount lie outside
// the catalogue, fall in no set, and so are expected to replace.
TEST(StackEvaluation, EachTypeGoesOneOfThreeWaysAfterTheFirst)
{
    // By type number, apart from the catalogue's stack column that the code
    // reads: the modifiers, the merge set and its fitted part. Every other
    // type, and one outside the catalogue, replaces.
    std::set<int> modified;
    // Types 94 to 122 inclusive: 29 modifier types.
    for (int t = 94; t <= 122; ++t)
        modified.insert(t);
    const std::set<int> merged = {31, 32, 33, 34, 39, 40, 41, 49, 50, 51, 52, 53, 54, 55, 56, 57, 59, 62, 65, 66, 67,
                                  69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 85, 86, 87, 88, 89, 93};
    const std::set<int> fitted = {70, 71, 79, 80, 81};
    // The set drops duplicates, so a number typed twice or dropped from the hand-written list
    // lowers the count and stops the test here.
    ASSERT_EQ(merged.size(), 41u);
    // std::includes needs both ranges sorted; std::set iterates in ascending order, so this holds.
    ASSERT_TRUE(std::includes(merged.begin(), merged.end(), fitted.begin(), fitted.end()));
    std::vector<int> types = {-1, 999};
    // Runs to kAlgorithmCount inclusive, one past the last type.
    for (int t = 0; t <= AlgorithmLibrary::kAlgorithmCount; ++t)
        types.push_back(t);
    for (int t : types) {
        const auto type = static_cast<T>(t);
        // The modifier range starts above the largest merge number, 93, so the two sets are
        // disjoint and the order of the tests here does not change the result.
        const Way expected = modified.count(t) ? Way::Modify : merged.count(t) ? Way::Merge : Way::Replace;
        EXPECT_EQ(stackevaluation::wayOf(0, type), Way::Generate) << t;
        EXPECT_EQ(stackevaluation::wayOf(1, type), expected) << t;
        EXPECT_EQ(stackevaluation::wayOf(7, type), expected) << t;
        // The same sets are checked against isFitted and isModifierType, tying those predicates to
        // the ways above.
        EXPECT_EQ(stackevaluation::isFitted(type), fitted.count(t) == 1) << t;
        EXPECT_EQ(stackmodifiers::isModifierType(type), modified.count(t) == 1) << t;
    }
}

// Each row pairs a stack and a morph value with the same steps written out by hand. The merge rows
// at morph 40 and 100 expect the same plain append, so morph only enters where a replace blends.
TEST(StackEvaluation, StacksGiveTheirStepsComposedByHand)
{
    const Entry sphere = entry(T::PrimSphere), cube = entry(T::PrimCube), plane = entry(T::PrimPlane);
    const Entry torus = entry(T::PrimTorus), helix = entry(T::ParamHelix), grid = entry(T::HexagonalGrid);
    const Entry mirror = entry(T::ModMirror), twist = entry(T::ModTwistDeform), unknown{kUnknown, {}};
    const struct {
        const char* why;
        std::vector<Entry> stack;
        float morph;
        std::function<Mesh()> expected;
    } rows[] = {
        {"one entry is what its generator gives", {sphere}, 100, [&] { return generated(sphere); }},
        {"a modifier in first place is its demonstration shape", {twist}, 100, [&] { return generated(twist); }},
        {"modifiers change the mesh in place, in order", {cube, mirror, twist}, 100,
         [&] { return modified(modified(generated(cube), mirror), twist); }},
        {"a merge appends and keeps the first name", {sphere, helix}, 100,
         [&] { return appended(generated(sphere), generated(helix)); }},
        {"a merge after a modifier appends to the modified mesh", {cube, twist, helix}, 40,
         [&] { return appended(modified(generated(cube), twist), generated(helix)); }},
        {"a fitted pattern joining an empty mesh is appended as generated", {unknown, grid}, 100,
         [&] { return appended(Mesh(), generated(grid)); }},
        {"a replace at morph 100 is the new mesh, name included", {plane, torus}, 100, [&] { return generated(torus); }},
        {"an unknown type replaces with the empty placeholder", {cube, unknown}, 100, [] { return Mesh(); }},
        {"a blend with an empty mesh is empty", {cube, unknown}, 0, [] { return Mesh(); }},
    };
    for (const auto& row : rows) {
        Mesh result;
        // An empty optional means no step was refused or failed.
        const auto refused = stackevaluation::evaluate(catalogue(), row.stack, row.morph, result);
        EXPECT_FALSE(refused.has_value()) << row.why;
        // Everything compares every field, so the name each rule keeps is checked along with the
        // geometry.
        EXPECT_TRUE(sameMesh(result, row.expected(), Everything)) << row.why;
    }
}

// The pattern's appended vertices must have the sphere's largest extent and the same bounding-box
// centre, within 1e-4.
TEST(StackEvaluation, AFlatPatternIsFittedOntoTheMeshItJoins)
{
    const Entry sphere = entry(T::PrimSphere, {1.0f});
    Mesh result;
    ASSERT_FALSE(stackevaluation::evaluate(catalogue(), {sphere, entry(T::HexagonalGrid)}, 100, result));
    const Mesh alone = generated(sphere);
    ASSERT_GT(result.vertices.size(), alone.vertices.size());
    Mesh part;
    // A merge appends after the mesh's own vertices, so everything past the sphere's count is the
    // fitted pattern.
    part.vertices.assign(result.vertices.begin() + static_cast<std::ptrdiff_t>(alone.vertices.size()),
                         result.vertices.end());
    Vec3 lo, hi, slo, shi;
    part.getBounds(lo, hi);
    alone.getBounds(slo, shi);
    // Only the largest extent is compared, so the check holds however the pattern's other extents
    // compare with the sphere's.
    EXPECT_NEAR(std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}), std::max({shi.x - slo.x, shi.y - slo.y, shi.z - slo.z}),
                1e-4f);
    EXPECT_VEC3_NEAR((lo + hi) * 0.5f, (slo + shi) * 0.5f, 1e-4f);
}

TEST(StackEvaluation, MorphBlendsOnTheFirstMeshsTriangles)
{
    // Two cubes of one layout: at 50 the midpoints, nothing subdivided.
    const Entry small = entry(T::PrimCube, {0.5f}), large = entry(T::PrimCube, {4.0f});
    Mesh half;
    // The two cubes have the same vertex layout, so no subdivision is needed and vertex i of one
    // pairs with vertex i of the other.
    ASSERT_FALSE(stackevaluation::evaluate(catalogue(), {small, large}, 50, half));
    const Mesh a = generated(small), b = generated(large);
    ASSERT_EQ(half.vertices.size(), a.vertices.size());
    for (size_t i = 0; i < a.vertices.size(); ++i)
        EXPECT_EQ(half.vertices[i].position, (a.vertices[i].position * 0.5f + b.vertices[i].position * 0.5f)) << i;
    // A blend is named "Mesh" rather than after either input.
    EXPECT_EQ(half.name, "Mesh");

    // At 0 the plane's own positions, on its triangles subdivided towards the torus.
    const Entry plane = entry(T::PrimPlane);
    Mesh none;
    // The plane has fewer vertices than the torus, so the plane is the one subdivided.
    ASSERT_FALSE(stackevaluation::evaluate(catalogue(), {plane, entry(T::PrimTorus)}, 0, none));
    const Mesh first = generated(plane);
    // Subdivision appends new vertices after the plane's own, so the first ones keep their index
    // and, at morph 0, their position.
    ASSERT_GE(none.vertices.size(), first.vertices.size());
    for (size_t i = 0; i < first.vertices.size(); ++i)
        EXPECT_EQ(none.vertices[i].position, first.vertices[i].position) << i;
    // More triangles show that the plane was subdivided rather than left as it was.
    EXPECT_GT(none.triangles.size(), first.triangles.size());
    EXPECT_TRUE(indicesValid(none));
    EXPECT_EQ(none.name, "Mesh");
}

// b only sets the target vertex count. a is the mesh that may be subdivided, and b must come back
// unchanged.
TEST(StackEvaluation, TheSmallerMeshIsSubdividedTowardsTheOthersCount)
{
    const Mesh cube = catalogue().generate(T::PrimCube, testparams::windowDefaults(catalogue(), T::PrimCube));
    Mesh points;
    for (int i = 0; i < 5; ++i)
        points.vertices.emplace_back(Vec3(static_cast<float>(i), 0, 0));
    const struct {
        const char* why;
        Mesh smaller;
        size_t target;
        size_t atLeast; // vertices afterwards
        size_t below;   // and fewer than this
    } cases[] = {
        {"without triangles it cannot grow", points, 1000, 5, 6},
        {"passes stop once 0.9 of the target is reached", cube, 1000, 900, 4000},
        {"a target already passed changes nothing", cube, 20, 24, 25},
    };
    for (const auto& c : cases) {
        Mesh a = c.smaller, b;
        // Only b's vertex count is read here; its positions stay at their defaults.
        b.vertices.resize(c.target);
        // The three cases: 5 bare points cannot grow; the cube must land between 900 and 4000 for
        // a target of 1000; 20 is below the cube's 24, so nothing happens.
        stackevaluation::matchVertexCounts(a, b);
        EXPECT_GE(a.vertices.size(), c.atLeast) << c.why;
        EXPECT_LT(a.vertices.size(), c.below) << c.why;
        EXPECT_EQ(b.vertices.size(), c.target) << c.why;
        // One pass fewer would not have reached the fraction.
        if (a.vertices.size() > c.smaller.vertices.size()) {
            // Repeats the passes one at a time from the original mesh. The last mesh still below
            // a's count is the result of one pass fewer.
            Mesh fewer = c.smaller;
            while (true) {
                Mesh next = fewer;
                MeshGenerator::subdivide(next, 1);
                // Uses >= so that the loop also ends when a pass lands exactly on a's count.
                if (next.vertices.size() >= a.vertices.size())
                    break;
                fewer = std::move(next);
            }
            // That earlier mesh must be under 0.9 of the target (under 900 for a target of 1000),
            // which shows that the passes stop at the first one to reach the fraction.
            EXPECT_LT(static_cast<double>(fewer.vertices.size()), 0.9 * static_cast<double>(c.target)) << c.why;
        }
    }
}

// Each case gives the index of the entry that must be refused. Refusals here come from size, not
// from a failing step.
TEST(StackEvaluation, AStepPastTheBudgetIsRefusedAndEndsTheEvaluation)
{
    const Entry sponge = entry(T::FracMengerSponge);          // 8000 cubes
    const Entry bigSponge = entry(T::FracMengerSponge, {3, 5}); // 3.2 million cubes
    const Entry smallSponge = entry(T::FracMengerSponge, {2, 2});
    const Entry array20 = entry(T::ModArray, {20, 1});
    const Entry subdivide3 = entry(T::ModSubdivide, {3});
    const struct {
        const char* why;
        std::vector<Entry> stack;
        size_t refused;
    } cases[] = {
        {"a first entry predicted past the budget", {bigSponge, entry(T::ModMirror)}, 0},
        {"a merge whose joined mesh would not fit", {entry(T::PrimSphere), bigSponge}, 1},
        {"a thousand copies of the sponge", {sponge, entry(T::ModRepeatDomain, {10, 10, 10, 5})}, 1},
        {"a second array of twenty", {sponge, array20, array20}, 2},
        {"twice three subdivision passes", {smallSponge, subdivide3, subdivide3, entry(T::ModMirror)}, 2},
    };
    for (const auto& c : cases) {
        std::vector<size_t> begun;
        stackevaluation::Hooks hooks;
        hooks.stepBegins = [&begun](size_t i) { begun.push_back(i); };
        Mesh result;
        // The hooks record every entry that begins, so a refused entry is seen to begin and none
        // after it.
        const auto refusal = stackevaluation::evaluate(catalogue(), c.stack, 100, result, hooks);
        ASSERT_TRUE(refusal.has_value()) << c.why;
        EXPECT_EQ(refusal->entry, c.refused) << c.why;
        EXPECT_FALSE(refusal->failed()) << c.why;
        // The size and side bytes the refusal carries must themselves fail the budget.
        EXPECT_FALSE(meshsize::withinBudget(refusal->size, refusal->sideBytes)) << c.why;
        EXPECT_EQ(begun.size(), c.refused + 1) << c.why; // nothing after it ran
    }

    // Refused from its predicted size alone: nothing was built.
    Mesh result;
    // A single oversized entry: the refusal carries its predicted size.
    const auto refusal = stackevaluation::evaluate(catalogue(), {bigSponge}, 100, result);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->size, meshsize::predicted(bigSponge.type, bigSponge.parameters));
    // The result stays empty because the entry was refused before anything was generated.
    EXPECT_TRUE(result.vertices.empty());
}

// The stepBegins hook throws at one chosen entry to stand for that step failing. evaluate must
// report that entry and keep the exception.
TEST(StackEvaluation, AStepThatThrowsFailsAtItsEntry)
{
    const std::vector<Entry> stack = {entry(T::PrimCube), entry(T::ModMirror), entry(T::ModTwistDeform)};
    const struct {
        size_t at;
        std::function<void()> fault;
        bool outOfMemory;
    } cases[] = {
        {0, [] { throw std::runtime_error("broken"); }, false},
        {1, [] { throw std::bad_alloc(); }, true},
        {2, [] { throw std::length_error("vector"); }, false},
    };
    for (const auto& c : cases) {
        stackevaluation::Hooks hooks;
        size_t begun = 0;
        // The hook counts the entries that begin and throws only at the chosen one.
        hooks.stepBegins = [&](size_t i) {
            ++begun;
            if (i == c.at)
                c.fault();
        };
        Mesh result;
        const auto refusal = stackevaluation::evaluate(catalogue(), stack, 100, result, hooks);
        ASSERT_TRUE(refusal.has_value()) << c.at;
        EXPECT_EQ(refusal->entry, c.at);
        ASSERT_TRUE(refusal->failed());
        // Exactly at + 1 entries began, so none ran after the failing one.
        EXPECT_EQ(begun, c.at + 1);
        bool wasOutOfMemory = false;
        try {
            // Rethrowing the stored exception_ptr is how its type is inspected. bad_alloc is
            // caught first because it also derives from std::exception.
            std::rethrow_exception(refusal->error);
        } catch (const std::bad_alloc&) {
            wasOutOfMemory = true;
        } catch (const std::exception&) {
        }
        EXPECT_EQ(wasOutOfMemory, c.outOfMemory) << c.at;
    }
}

// Logs 'p' for each pause and the index for each entry that begins, so the string records their
// order.
TEST(StackEvaluation, TheCallerRunsAfterTheFirstEntryAndBeforeEachLaterOne)
{
    const auto trace = [](const std::vector<Entry>& stack) {
        std::string steps;
        stackevaluation::Hooks hooks;
        hooks.pause = [&steps] { steps += 'p'; };
        hooks.stepBegins = [&steps](size_t i) { steps += std::to_string(i); };
        Mesh result;
        stackevaluation::evaluate(catalogue(), stack, 100, result, hooks);
        return steps;
    };
    // An empty stack neither begins an entry nor pauses.
    EXPECT_EQ(trace({}), "");
    // A single entry is followed by one pause.
    EXPECT_EQ(trace({entry(T::PrimCube)}), "0p");
    // Read as "0p", then "p1" and "p2": one pause after the first entry, and one before each later
    // entry, with none after the last.
    EXPECT_EQ(trace({entry(T::PrimCube), entry(T::ModMirror), entry(T::ParamHelix)}), "0pp1p2");
    // A refusal ends it without a pause after the refused entry.
    EXPECT_EQ(trace({entry(T::PrimCube), entry(T::ModArray, {20, 1}), entry(T::ModRepeatDomain, {10, 10, 10, 5}),
                     entry(T::ModRepeatDomain, {10, 10, 10, 5}), entry(T::ModMirror)}),
              "0pp1p2p3");
}

} // namespace
