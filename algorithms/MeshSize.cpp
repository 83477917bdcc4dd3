#include "algorithms/MeshSize.h"

#include "algorithms/conventions.h"

#include <algorithm>
#include <cmath>

namespace meshsize {

namespace {

using T = AlgorithmLibrary::AlgorithmType;
using conventions::count;
namespace limits = conventions::limits;

// The parts the predicted generators assemble, as their builders make them.
constexpr MeshSize sphere(uint64_t segments, uint64_t rings)
{
    return {(segments + 1) * (rings + 1), 2 * segments * rings};
}
constexpr MeshSize cylinder(uint64_t segments)
{
    return {4 * segments + 6, 4 * segments};
}
constexpr MeshSize kCube = {24, 12};
constexpr uint64_t kCubeEdges = 30; // each face's two triangles share a diagonal
constexpr MeshSize kTetrahedron = {4, 4};

MeshSize times(const MeshSize& part, uint64_t copies)
{
    return {saturatingMul(part.vertices, copies), saturatingMul(part.triangles, copies)};
}

MeshSize plus(const MeshSize& a, const MeshSize& b)
{
    return {saturatingAdd(a.vertices, b.vertices), saturatingAdd(a.triangles, b.triangles)};
}

uint64_t power(uint64_t base, int exponent)
{
    uint64_t n = 1;
    for (int i = 0; i < exponent && n != UINT64_MAX; ++i)
        n = saturatingMul(n, base);
    return n;
}

// A count read from a parameter, negative ones as none.
uint64_t atLeastZero(int n)
{
    return static_cast<uint64_t>(std::max(n, 0));
}

uint64_t cubed(uint64_t n)
{
    return saturatingMul(saturatingMul(n, n), n);
}

// Parts of a recursion that grows `fanOut` children per part for `levels`
// levels while its radius, shrinking by 0.7 per level, stays at least
// `smallest`. The radius must be finite, so that it ends within a few hundred levels.
uint64_t branchingParts(float radius, int levels, int fanOut, float smallest)
{
    uint64_t total = 0, atDepth = 1;
    for (int k = levels; k > 0 && !(radius < smallest); --k) {
        total = saturatingAdd(total, atDepth);
        if (k == 1 || fanOut <= 0 || total == UINT64_MAX)
            break;
        atDepth = saturatingMul(atDepth, static_cast<uint64_t>(fanOut));
        radius = 0.7f * radius;
    }
    return total;
}

std::optional<MeshSize> branchingTree(const ParameterList& p)
{
    const float radius = p[0].value;
    if (!std::isfinite(radius))
        return std::nullopt;
    return times(cylinder(6), branchingParts(radius, count(p, 2, limits::kTreeDepth), count(p, 4, limits::kTreeBranches),
                                             0.01f));
}

std::optional<MeshSize> pipeNetwork(const ParameterList& p)
{
    const float radius = p[2].value;
    if (!std::isfinite(radius))
        return std::nullopt;
    // A pipe and the sphere at its joint.
    return times(plus(cylinder(8), sphere(8, 6)),
                 branchingParts(radius, count(p, 3, limits::kPipeLevels), count(p, 0, limits::kPipeBranches), 0.02f));
}

MeshSize fern(const ParameterList& p)
{
    // The first 101 points of the walk are dropped; each other one is a small sphere.
    const int n = count(p, 1, limits::kTracePoints);
    return times(sphere(4, 4), n > 101 ? static_cast<uint64_t>(n - 101) : 0);
}

MeshSize sierpinski(const ParameterList& p)
{
    const int n = count(p, 0, limits::kSierpinskiLevels);
    if (p[2].value > 0.5f) {
        // Each pass keeps three corner triangles of every face, each with vertices of its own.
        if (n <= 0)
            return kTetrahedron;
        const uint64_t triangles = saturatingMul(kTetrahedron.triangles, power(3, n));
        return {saturatingMul(triangles, 3), triangles};
    }
    const uint64_t triangles = power(3, n);
    return {saturatingMul(triangles, 3), triangles};
}

std::optional<MeshSize> dragonCurve(const ParameterList& p)
{
    // Every segment is as long as Scale: a tube ring of six vertices each,
    // unless it is so short that the sweep skips it.
    const float scale = p[1].value;
    if (!std::isfinite(scale) || std::fabs(scale) < 0.01f)
        return std::nullopt;
    const uint64_t rings = power(2, count(p, 0, limits::kDragonRounds));
    return MeshSize{saturatingMul(rings, 6), saturatingMul(rings - 1, 12)};
}

std::optional<MeshSize> lattice(const ParameterList& p)
{
    const int n = std::max(count(p, 1, limits::kBlockSide), 1);
    // Struts shorter than a thousandth are left out; far above that, none is.
    const float cell = p[0].value / static_cast<float>(n);
    if (!(std::fabs(cell) >= 0.01f) || !std::isfinite(cell))
        return std::nullopt;
    const auto u = static_cast<uint64_t>(n);
    const uint64_t nodes = cubed(u + 1);
    const uint64_t axial = saturatingMul(saturatingMul(3, u), saturatingMul(u + 1, u + 1));
    const uint64_t diagonal = saturatingMul(6, cubed(u));
    return plus(times(sphere(6, 4), nodes), times(cylinder(6), saturatingAdd(axial, diagonal)));
}

} // namespace

uint64_t saturatingAdd(uint64_t a, uint64_t b)
{
    return b > UINT64_MAX - a ? UINT64_MAX : a + b;
}

uint64_t saturatingMul(uint64_t a, uint64_t b)
{
    if (a != 0 && b > UINT64_MAX / a)
        return UINT64_MAX;
    return a * b;
}

MeshSize subdivided(MeshSize size, uint64_t edges, int passes)
{
    for (int i = 0; i < passes && size.triangles != UINT64_MAX; ++i) {
        size.vertices = saturatingAdd(size.vertices, edges);
        edges = saturatingAdd(saturatingMul(edges, 2), saturatingMul(size.triangles, 3));
        size.triangles = saturatingMul(size.triangles, 4);
    }
    return size;
}

uint64_t subdivisionSideBytes(const MeshSize& size)
{
    const uint64_t heads = saturatingMul(size.vertices, 8);
    const uint64_t corners = saturatingMul(saturatingMul(size.triangles, 3), 8 + 8);
    return saturatingAdd(saturatingAdd(heads, corners), saturatingMul(size.triangles, kTriangleBytes));
}

MeshSize of(const Mesh& mesh)
{
    return {mesh.vertices.size(), mesh.triangles.size()};
}

uint64_t meshBytes(const MeshSize& size)
{
    return saturatingAdd(saturatingMul(size.vertices, kVertexBytes), saturatingMul(size.triangles, kTriangleBytes));
}

uint64_t pathBytes(const MeshSize& size, uint64_t sideBytes)
{
    const uint64_t copies = saturatingMul(meshBytes(size), 3);
    const uint64_t drawn = saturatingAdd(saturatingMul(size.triangles, kDrawBytesPerTriangle),
                                         saturatingMul(size.vertices, kDrawBytesPerVertex));
    return saturatingAdd(saturatingAdd(copies, drawn), sideBytes);
}

bool withinBudget(const MeshSize& size, uint64_t sideBytes)
{
    return pathBytes(size, sideBytes) <= kBudgetBytes;
}

std::optional<MeshSize> predicted(AlgorithmLibrary::AlgorithmType type, const std::vector<AlgorithmParameter>& params)
{
    const auto& p = params;
    switch (type) {
    case T::BranchingTree: return branchingTree(p);
    case T::FracFern: return fern(p);
    case T::FracMengerSponge: return times(kCube, power(20, count(p, 1, limits::kSpongeLevels)));
    case T::FracSierpinski: return sierpinski(p);
    case T::FracDragonCurve: return dragonCurve(p);
    case T::StructDiamondLattice:
        // Four bonds per cell, each a strut and an atom.
        return times(plus(cylinder(6), sphere(8, 6)), saturatingMul(4, cubed(atLeastZero(count(p, 1, limits::kBlockSide)))));
    case T::StructPipeNetwork: return pipeNetwork(p);
    case T::StructLattice: return lattice(p);
    case T::ModRepeatDomain: {
        auto side = [&p](size_t k) { return atLeastZero(count(p, k, limits::kBlockSide)); };
        return times(sphere(16, 8), saturatingMul(saturatingMul(side(0), side(1)), side(2)));
    }
    case T::ModSubdivide: return subdivided(kCube, kCubeEdges, count(p, 0, limits::kSubdivisions));
    case T::ModArray: return times(sphere(8, 8), atLeastZero(count(p, 0, limits::kSegments)));
    default: return std::nullopt;
    }
}

} // namespace meshsize
