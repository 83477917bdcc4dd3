#pragma once

// Rules shared by every generator: how parameters are read, how angles and
// grids are formed, where random numbers come from and how a part built
// along +Y is set onto a segment. Generators call these instead of writing
// their own, so that the same inputs give the same mesh everywhere.

#include "algorithms/AlgorithmParameter.h"
#include "geometry/Angles.h"
#include "geometry/Conversions.h"
#include "geometry/GridTriangles.h"
#include "geometry/Mesh.h"
#include "geometry/MeshGenerator.h"
#include "geometry/RandomDraws.h"
#include "geometry/Steps.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

namespace conventions {

// A step over a count of 0 is 0, so degenerate counts stay finite.
using steps::fraction;
using steps::fullTurn;
using steps::halfTurn;
using angles::radians;

// ---- parameters ----------------------------------------------------------

// Truncation toward zero, saturating where the value leaves int's range.
inline int toInt(float v)
{
    return convert::truncateToInt(v);
}

// pK as a count.
inline int count(const std::vector<AlgorithmParameter>& params, size_t k)
{
    return toInt(params[k].value);
}

// ---- limits --------------------------------------------------------------

// Where the counts that size a mesh saturate. No slider reaches a limit: each
// is at or above the largest value the catalogue gives a count of its kind,
// so every slider value passes unchanged. They stop an infinite, huge or
// mistyped value (the stack, presets and direct callers pass any) from
// running a generator out of memory, time or stack.
namespace limits {

// Samples along one axis of a surface or grid, segments around a ring, and
// parts set one by one along a line or a ring.
inline constexpr int kSegments = 256;
// Points along a curve, or rings along a tube that follows one.
inline constexpr int kCurveSamples = 4096;
// Cells along one side of a sampled volume or voxel grid.
inline constexpr int kVolumeSide = 64;
// Parts along one side of a flat arrangement: tiles, hexagonal rings, panels.
inline constexpr int kGridSide = 64;
// Parts along one side of a block of parts: lattice nodes, bays, copies.
inline constexpr int kBlockSide = 12;
// Seeds of a Voronoi or Delaunay construction, whose cost grows with their square.
inline constexpr int kSites = 128;
// Points a sampler lays out; the mesher thins them to a few thousand.
inline constexpr int kSamples = 1 << 18;
// Points placed by dart throwing, each candidate tested against those kept near it.
inline constexpr int kDarts = 8192;
// Points a tracer iterates or integrates, each of which carries geometry.
inline constexpr int kTracePoints = 1 << 16;
// Passes over a state of fixed size: generations, smoothing passes,
// evaluations, the steps of an escape-time test.
inline constexpr int kPasses = 256;
// Members of an optimiser's population.
inline constexpr int kPopulation = 64;
// Times a mesh is split into four per triangle.
inline constexpr int kSubdivisions = 6;

// Generators whose size grows geometrically, or with a product of counts,
// saturate at their largest slider value, where some already build tens of
// millions of vertices.
inline constexpr int kTreeDepth = 7;
inline constexpr int kTreeBranches = 5;
inline constexpr int kCoralDepth = 8;
inline constexpr int kPipeLevels = 5;
inline constexpr int kPipeBranches = 16;
inline constexpr int kSpongeLevels = 5;
inline constexpr int kAutomatonGenerations = 20;
inline constexpr int kEvolutionGenerations = 50;
inline constexpr int kEvolutionPopulation = 20;
inline constexpr int kEvolutionComplexity = 20; // twice Complexity
inline constexpr int kIslamicSymmetry = 12;
inline constexpr int kIslamicLayers = 6;
// Doubling generators stop where the result nears a million vertices.
inline constexpr int kMountainLevels = 9;   // 513 x 513 heights
inline constexpr int kPenroseLevels = 12;   // 20480 boxes; more gives none
inline constexpr int kSierpinskiLevels = 10;
inline constexpr int kKochLevels = 8;
inline constexpr int kDragonRounds = 16;

} // namespace limits

// n within [-limit, limit]: past the limit a count acts as the limit.
inline int capped(int n, int limit)
{
    return n < -limit ? -limit : (n > limit ? limit : n);
}

// pK as a count within [-limit, limit].
inline int count(const std::vector<AlgorithmParameter>& params, size_t k, int limit)
{
    return capped(count(params, k), limit);
}

// ---- grid triangulations -------------------------------------------------

// The row-major (A+1) x (B+1) grid is the kernel's appendGridTriangles.

// Row-major n x n vertices starting at `base`: per cell
// (k, k+n, k+n+1) then (k, k+n+1, k+1).
inline void gridTrianglesB(Mesh& mesh, int n, uint32_t base = 0)
{
    const auto un = static_cast<uint32_t>(n);
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = 0; j + 1 < n; ++j) {
            const uint32_t k = base + static_cast<uint32_t>(i) * un + static_cast<uint32_t>(j);
            mesh.triangles.push_back({k, k + un, k + un + 1});
            mesh.triangles.push_back({k, k + un + 1, k + 1});
        }
    }
}

// ---- random sources ------------------------------------------------------

// A seed from the operating system: results differ per call.
inline uint32_t freshSeed()
{
    std::random_device device;
    return device();
}

// Seeded from the operating system on every use.
inline std::mt19937 freshTwister()
{
    return std::mt19937(freshSeed());
}

// Same mesh on every call.
inline std::mt19937 fixedTwister()
{
    return std::mt19937(42u);
}

// Seeded with int(value) modulo 2^32.
inline std::mt19937 seededTwister(float value)
{
    return std::mt19937(static_cast<uint32_t>(toInt(value)));
}

// Float draws, the integer draw and the shuffle live with the geometry
// kernel, whose pattern builders use them too.
using draws::unitFloat;
using draws::uniformFloat;
using draws::drawBelow;
using draws::shuffle;

// Two outputs as a double in [0, 1), the first the low word.
inline double unitDouble(std::mt19937& g)
{
    const double lo = static_cast<double>(g());
    const double hi = static_cast<double>(g());
    const double u = (lo + hi * 4294967296.0) / 18446744073709551616.0;
    return u >= 1.0 ? 0.99999999999999989 : u;
}

inline double uniformDouble(std::mt19937& g, double a, double b)
{
    return (b - a) * unitDouble(g) + a;
}

// Uniform integer in [lo, hi], both inclusive, hi - lo < 2^32 - 1.
inline int uniformInt(std::mt19937& g, int lo, int hi)
{
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(drawBelow(g, span)));
}

// The C library's generator, never seeded: r * 2^-31 in single precision,
// kept below 1 (the largest outputs round up to 2^31 as floats).
inline float crandUnit()
{
    const float u = static_cast<float>(std::rand()) * 4.656612873077393e-10f;
    return u >= 1.0f ? 0.99999994f : u;
}

// ---- oriented placement ---------------------------------------------------

// d scaled to unit length; +Y when d has no direction (zero length or not
// finite), so that such a part keeps its own orientation instead of NaN.
inline Vec3 unitDirection(const Vec3& d)
{
    const float len = d.length();
    if (!(len > 0.0f) || !std::isfinite(len))
        return Vec3(0.0f, 1.0f, 0.0f);
    return Vec3(d.x / len, d.y / len, d.z / len);
}

// A segment as start, unit direction and length.
struct Segment {
    Vec3 start;
    Vec3 direction;
    float length;
};

// From a to b. A zero-length segment points along +Y with length 0, so a
// part built with that length collapses onto a.
inline Segment segmentBetween(const Vec3& a, const Vec3& b)
{
    const Vec3 ab = b - a;
    const float L = ab.length();
    if (!(L > 0.0f))
        return {a, Vec3(0.0f, 1.0f, 0.0f), 0.0f};
    return {a, unitDirection(ab), L};
}

// Turns a part built along +Y so that +Y points along d (positions and
// normals alike), then moves its origin to `at`. Always a proper rotation:
// a mirror would turn the winding and so every computed normal inside out.
inline void orientAlong(Mesh& part, const Vec3& d, const Vec3& at)
{
    const Vec3 u = unitDirection(d);
    // Rotation taking (0,1,0) to u about the axis (0,1,0) x u.
    const float c = u.y;
    const Vec3 axis(u.z, 0.0f, -u.x);
    const float s = axis.length();
    auto rotate = [&](const Vec3& v) -> Vec3 {
        if (s < 1e-6f)
            return c >= 0.0f ? v : Vec3(v.x, -v.y, -v.z); // along -Y: half turn about X
        const Vec3 k(axis.x / s, axis.y / s, axis.z / s);
        const float kv = k.dot(v);
        const Vec3 kxv = k.cross(v);
        return v * c + kxv * s + k * (kv * (1.0f - c));
    };
    for (Vertex& v : part.vertices) {
        v.position = rotate(v.position) + at;
        v.normal = rotate(v.normal);
    }
}

// A centred +Y cylinder of height L spanning p .. p + d*L.
inline void placeCylinder(Mesh& cylinder, const Vec3& p, const Vec3& d, float L)
{
    const Vec3 u = unitDirection(d);
    orientAlong(cylinder, u, p + u * (L * 0.5f));
}

inline void placeCylinder(Mesh& cylinder, const Segment& segment)
{
    placeCylinder(cylinder, segment.start, segment.direction, segment.length);
}

// A +Y cone (base at its origin, apex at +L) with base at p and apex at p + d*L.
inline void placeCone(Mesh& cone, const Vec3& p, const Vec3& d)
{
    orientAlong(cone, d, p);
}

inline void placeCone(Mesh& cone, const Segment& segment)
{
    placeCone(cone, segment.start, segment.direction);
}

// Appends part to result exactly as Mesh::merge does.
inline void append(Mesh& result, const Mesh& part)
{
    result.merge(part);
}

// Room for `parts` more copies of `part`, so that appending many small parts
// does not copy the growing lists once per part; nothing when that is more
// than a vector can hold (the deepest fractal levels), where the product
// would also wrap around.
inline void reserveFor(Mesh& mesh, size_t parts, const Mesh& part)
{
    const size_t v = part.vertices.size(), t = part.triangles.size();
    const size_t haveV = mesh.vertices.size(), haveT = mesh.triangles.size();
    if (v == 0 || parts > (mesh.vertices.max_size() - haveV) / v
        || parts > (mesh.triangles.max_size() - haveT) / (t + 1))
        return;
    mesh.vertices.reserve(haveV + parts * v);
    mesh.triangles.reserve(haveT + parts * t);
}

// The part moved by Mesh::transform (normals recomputed), then appended.
inline void appendTransformed(Mesh& mesh, Mesh part, const Vec3& t, const Vec3& s = Vec3(1.0f, 1.0f, 1.0f),
                              const Vec3& r = Vec3(0.0f, 0.0f, 0.0f))
{
    part.transform(t, s, r);
    append(mesh, part);
}

// A cylinder built with `height`, set onto the segment from a to b, appended.
inline void appendStrut(Mesh& mesh, float radius, float height, int segments, const Vec3& a, const Vec3& b)
{
    Mesh strut = MeshGenerator::createCylinder(radius, height, segments);
    placeCylinder(strut, segmentBetween(a, b));
    append(mesh, strut);
}

} // namespace conventions
