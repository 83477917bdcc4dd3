#pragma once

// How large a mesh is or will be, and what the window can afford to build
// and show. Some generators' sizes follow from their parameters alone; those
// are predicted, so that a result far past the budget is refused before
// anything is allocated. Each prediction sits beside its generator, named
// in the generator's catalogue row; below are the counts they are made of.

#include "algorithms/AlgorithmLibrary.h"
#include "algorithms/AlgorithmParameter.h"
#include "geometry/Mesh.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace meshsize {

struct MeshSize {
    uint64_t vertices = 0;
    uint64_t triangles = 0;

    bool operator==(const MeshSize&) const = default;
};

MeshSize of(const Mesh& mesh);

// One copy of a mesh: a vertex is position, normal, colour and uv; a
// triangle three 32-bit indices.
inline constexpr uint64_t kVertexBytes = 44;
inline constexpr uint64_t kTriangleBytes = 12;
// The viewport's draw array (position, normal and colour for each corner)
// and its outline lists; and its vertex markers with their marks of use.
inline constexpr uint64_t kDrawBytesPerTriangle = 108 + 8;
inline constexpr uint64_t kDrawBytesPerVertex = 12 + 1;
// A mesh without triangles draws each vertex as a point instead, in the
// draw array's layout.
inline constexpr uint64_t kDrawBytesPerPoint = 36;

// What the window may spend on one result. Its old mesh stays in memory
// until the new one is shown, so the peak is about twice this: still well
// inside a 24 GB machine, with room left for the desktop and the GL driver.
inline constexpr uint64_t kBudgetBytes = 4'000'000'000;

uint64_t meshBytes(const MeshSize& size);

// The memory that building and showing a mesh of `size` takes: the mesh as
// built (which the window then keeps), room for its lists to grow while they
// are filled, the viewport's copy and its draw lists, plus `sideBytes` that
// the step holds on the side while it works (a copy of its input, a map).
// Saturates instead of overflowing.
uint64_t pathBytes(const MeshSize& size, uint64_t sideBytes = 0);

bool withinBudget(const MeshSize& size, uint64_t sideBytes = 0);

// The exact size of the mesh that the generator of `type` gives for params,
// when it follows from the parameters alone and cheaply; nothing is built.
// Saturates for counts past 64 bits. The catalogue row's prediction.
std::optional<MeshSize> predicted(AlgorithmLibrary::AlgorithmType type, const std::vector<AlgorithmParameter>& params);

// The size after `passes` passes of the kernel's subdivision of a mesh with
// `edges` distinct edges: each pass adds a vertex per edge, splits every edge
// in two and adds three inside each triangle, whose count quadruples. Exact
// for a mesh without repeated triangles, an upper bound otherwise, and for
// any `edges` at least the true count.
MeshSize subdivided(MeshSize size, uint64_t edges, int passes);

// What one subdivision pass of a mesh of `size` holds besides its result:
// its edge index (a slice head per vertex, a slot and a pending midpoint per
// triangle corner) and the old triangle list. The few hub vertices it files
// in a hash map instead are not counted.
uint64_t subdivisionSideBytes(const MeshSize& size);

constexpr uint64_t saturatingAdd(uint64_t a, uint64_t b)
{
    return b > UINT64_MAX - a ? UINT64_MAX : a + b;
}

constexpr uint64_t saturatingMul(uint64_t a, uint64_t b)
{
    if (a != 0 && b > UINT64_MAX / a)
        return UINT64_MAX;
    return a * b;
}

// ---- what the predictions count with ----------------------------------------

// The kernel's parts as its builders make them.
constexpr MeshSize sphere(uint64_t segments, uint64_t rings)
{
    return {(segments + 1) * (rings + 1), 2 * segments * rings};
}
constexpr MeshSize cylinder(uint64_t segments)
{
    return {4 * segments + 6, 4 * segments};
}
inline constexpr MeshSize kCube = {24, 12};

constexpr MeshSize times(const MeshSize& part, uint64_t copies)
{
    return {saturatingMul(part.vertices, copies), saturatingMul(part.triangles, copies)};
}

constexpr MeshSize plus(const MeshSize& a, const MeshSize& b)
{
    return {saturatingAdd(a.vertices, b.vertices), saturatingAdd(a.triangles, b.triangles)};
}

// base^exponent; 1 for an exponent of 0 or below.
constexpr uint64_t power(uint64_t base, int exponent)
{
    uint64_t n = 1;
    for (int i = 0; i < exponent && n != UINT64_MAX; ++i)
        n = saturatingMul(n, base);
    return n;
}

constexpr uint64_t cubed(uint64_t n)
{
    return saturatingMul(saturatingMul(n, n), n);
}

// A count read from a parameter, negative ones as none.
constexpr uint64_t atLeastZero(int n)
{
    return n > 0 ? static_cast<uint64_t>(n) : 0;
}

// Parts of a recursion that grows `fanOut` children per part for `levels`
// levels while its radius, shrinking by 0.7 per level, stays at least
// `smallest` (a NaN radius never stops it).
inline uint64_t branchingParts(float radius, int levels, int fanOut, float smallest)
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

} // namespace meshsize
