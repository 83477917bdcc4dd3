#pragma once

// The marching-cubes contour over a grid sampler, for fields that can sample
// their grid faster than one call per point. MeshGenerator::marchingCubes is
// this contour over a sampler that calls SDFEngine::sdf.
//
// A sampler provides
//   const float* plane(int x)   the n x n values of grid plane x, y-major; the
//                               pointer stays valid until the next call; each
//                               plane is asked once, in order, 0 .. n - 1
//   float value(int i, int j, int k)
//                               the value of grid point (i, j, k), the same
//                               float that plane(i) gave; asked after all planes
//   Vec3 gradient(const Vec3& p, int axis, int i, int j, int k)
//                               the unscaled central difference of the field
//                               at the edge point p, with h = grid.h:
//                               (f(p + h x) - f(p - h x), ... y, ... z), each
//                               offset point formed as Vec3 + Vec3 does it. The
//                               edge runs along `axis` (0 x, 1 y, 2 z) from grid
//                               point (i, j, k); its other two coordinates are
//                               normally those of that grid point.

#include "geometry/MarchingCubesTables.h"
#include "geometry/Mesh.h"
#include "geometry/Vec3.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace marchingcubes {

// Where the field crosses iso between pa and pb; the tolerances are tested in
// this order.
inline Vec3 interpolate(float iso, const Vec3& pa, const Vec3& pb, float va, float vb)
{
    if (std::fabs(iso - va) < 1e-5f)
        return pa;
    if (std::fabs(iso - vb) < 1e-5f)
        return pb;
    if (std::fabs(va - vb) < 1e-5f)
        return pa;
    const float mu = (iso - va) / (vb - va);
    return {pa.x + mu * (pb.x - pa.x), pa.y + mu * (pb.y - pa.y), pa.z + mu * (pb.z - pa.z)};
}

// The colour of every polygonised vertex.
inline constexpr Vec3 kSurfaceColor{0.7f, 0.7f, 0.8f};

// res points per axis from the low corner, one cell size (from the x extent) for all axes.
struct Grid {
    int n = 0;
    float step = 0.0f;
    float h = 0.0f; // the gradient's offset
    std::vector<float> coords[3];

    Grid(const Vec3& low, float highX, int res) : n(res)
    {
        if (res < 1)
            return;
        step = (highX - low.x) / static_cast<float>(res);
        h = 0.01f * step;
        const float lows[3] = {low.x, low.y, low.z};
        for (int a = 0; a < 3; ++a) {
            coords[a].resize(static_cast<size_t>(res));
            for (int i = 0; i < res; ++i)
                coords[a][static_cast<size_t>(i)] = lows[a] + static_cast<float>(i) * step;
        }
    }
    Vec3 point(int i, int j, int k) const
    {
        return {coords[0][static_cast<size_t>(i)], coords[1][static_cast<size_t>(j)], coords[2][static_cast<size_t>(k)]};
    }
};

// Unscaled central differences of f at p (no division by 2h): only the
// direction is used.
template <class F>
Vec3 centralDifference(const F& f, const Vec3& p, float h)
{
    const float gx = f(p + Vec3(h, 0.0f, 0.0f)) - f(p - Vec3(h, 0.0f, 0.0f));
    const float gy = f(p + Vec3(0.0f, h, 0.0f)) - f(p - Vec3(0.0f, h, 0.0f));
    const float gz = f(p + Vec3(0.0f, 0.0f, h)) - f(p - Vec3(0.0f, 0.0f, h));
    return {gx, gy, gz};
}

inline bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A sampler for any field of a point: one call per grid point, every value
// kept for the contour's second pass, gradients by central differences.
template <class Field>
class StoredGrid {
public:
    StoredGrid(const Field& field, const Grid& grid) : field_(field), grid_(grid)
    {
        const auto n = static_cast<size_t>(grid.n);
        values_.reserve(n * n * n);
    }
    const float* plane(int x)
    {
        const size_t first = values_.size();
        for (int y = 0; y < grid_.n; ++y)
            for (int z = 0; z < grid_.n; ++z)
                values_.push_back(field_(grid_.point(x, y, z)));
        return values_.data() + first;
    }
    float value(int i, int j, int k) const
    {
        const auto n = static_cast<size_t>(grid_.n);
        return values_[(static_cast<size_t>(i) * n + static_cast<size_t>(j)) * n + static_cast<size_t>(k)];
    }
    Vec3 gradient(const Vec3& p, int, int, int, int) const { return centralDifference(field_, p, grid_.h); }

private:
    const Field& field_;
    const Grid& grid_;
    std::vector<float> values_;
};

namespace detail {

// Triangles of each cube index.
struct TriangleCounts {
    uint8_t count[256];
    TriangleCounts()
    {
        for (int c = 0; c < 256; ++c) {
            int t = 0;
            while (triTable[c][t] != -1)
                t += 3;
            count[c] = static_cast<uint8_t>(t / 3);
        }
    }
};

// Where a cell's edge lives in the slot arrays. Edges along x run between the
// slab's two planes; edges along y or z lie in one of them. Interpolation runs
// from the edge's first corner to its second, so the two directions of one
// grid edge have slots of their own: they need not round to the same point.
struct EdgeSlot {
    int axis;    // 0 x, 1 y, 2 z
    int plane;   // the x offset of the edge's lower end: 0 or 1 (always 0 along x)
    int dy, dz;  // lower end of the edge, relative to the cell
    int reverse; // 1 when interpolated from the higher end to the lower
    int a, b;    // corners, in interpolation order
};

struct EdgeSlots {
    EdgeSlot slot[12];
    EdgeSlots()
    {
        for (int e = 0; e < 12; ++e) {
            const int* a = cornerOffset[edgeCorners[e][0]];
            const int* b = cornerOffset[edgeCorners[e][1]];
            EdgeSlot& s = slot[e];
            s.axis = a[0] != b[0] ? 0 : (a[1] != b[1] ? 1 : 2);
            s.plane = a[0] < b[0] ? a[0] : b[0];
            s.dy = a[1] < b[1] ? a[1] : b[1];
            s.dz = a[2] < b[2] ? a[2] : b[2];
            s.reverse = a[s.axis] > b[s.axis] ? 1 : 0;
            s.a = edgeCorners[e][0];
            s.b = edgeCorners[e][1];
        }
    }
};

struct EdgePoint {
    Vec3 position;
    Vec3 normal;
};

// The cells of the grid that the level cuts (cube index neither 0 nor 255),
// slab by slab in x, y, z order: slab x holds entries first[x] .. first[x + 1].
struct CutCells {
    std::vector<uint32_t> at; // y * n + z
    std::vector<uint8_t> cube;
    std::vector<size_t> first;
    size_t triangles = 0;
};

// Bit c of a cube index is set when corner c (offset dx, dy, dz) is inside.
// The pair (dx = 0, dx = 1) of one grid line gives bits 0-1 at dy = dz = 0
// and, swapped, bits 2-3 at dy = 1 (c2 is (1,1,0), c3 (0,1,0)); at dz = 1 the
// same gives bits 4-7.
template <class Sampler>
CutCells cutCells(Sampler& sampler, size_t n, const uint8_t (&triangles)[256])
{
    CutCells cells;
    cells.first.reserve(n);
    const size_t size = n * n;
    std::vector<uint8_t> inside[2] = {std::vector<uint8_t>(size), std::vector<uint8_t>(size)};
    std::vector<uint8_t> pairs(size), swapped(size), row(n);
    auto signs = [&](int x, uint8_t* out) {
        const float* v = sampler.plane(x);
        for (size_t at = 0; at < size; ++at)
            out[at] = static_cast<uint8_t>(v[at] < 0.0f);
    };
    signs(0, inside[1].data());
    size_t kept = 0;
    for (size_t x = 0; x + 1 < n; ++x) {
        std::swap(inside[0], inside[1]);
        signs(static_cast<int>(x + 1), inside[1].data());
        const uint8_t* in0 = inside[0].data();
        const uint8_t* in1 = inside[1].data();
        for (size_t at = 0; at < size; ++at) {
            pairs[at] = static_cast<uint8_t>(in0[at] | in1[at] << 1);
            swapped[at] = static_cast<uint8_t>(in1[at] | in0[at] << 1);
        }
        cells.first.push_back(kept);
        for (size_t y = 0; y + 1 < n; ++y) {
            const uint8_t* p = pairs.data() + y * n;
            const uint8_t* q = swapped.data() + y * n + n;
            for (size_t z = 0; z + 1 < n; ++z)
                row[z] = static_cast<uint8_t>(p[z] | q[z] << 2 | p[z + 1] << 4 | q[z + 1] << 6);
            if (cells.at.size() < kept + n) {
                cells.at.resize(2 * (kept + n));
                cells.cube.resize(2 * (kept + n));
            }
            // Neighbours along z share four corners, so eight uncut cells in
            // a row are all outside (0) or all inside (255): skipped at once.
            // Within a word, every cell is written and kept only when cut.
            uint32_t* at = cells.at.data();
            uint8_t* cube = cells.cube.data();
            const size_t last = n - 1;
            for (size_t z = 0; z < last; z += 8) {
                uint64_t word = 1; // a short last word is looked at cell by cell
                if (z + 8 <= last)
                    std::memcpy(&word, row.data() + z, sizeof word);
                if (word == 0 || word == ~uint64_t{0})
                    continue;
                for (size_t w = z; w < z + 8 && w < last; ++w) {
                    const uint8_t c = row[w];
                    at[kept] = static_cast<uint32_t>(y * n + w);
                    cube[kept] = c;
                    kept += static_cast<size_t>(c != 0 && c != 255);
                }
            }
        }
    }
    for (size_t c = 0; c < kept; ++c)
        cells.triangles += triangles[cells.cube[c]];
    cells.first.push_back(kept);
    cells.at.resize(kept);
    cells.cube.resize(kept);
    return cells;
}

} // namespace detail

// Triangle soup of the zero level over (n - 1)^3 cells: cells in x, y, z
// order, each cell's triangles in table order, three new vertices each with
// the unit gradient normal ((0, 1, 0) where it vanishes), the surface colour
// and uv 0. A first pass samples the grid, finds the cut cells and counts
// their triangles, so that the mesh is allocated once; the second visits
// only the cut cells. Edge points are kept for the two planes and the slab
// in hand, so each is interpolated, and its normal computed, once per
// direction.
template <class Sampler>
Mesh contour(Sampler& sampler, const Grid& grid)
{
    Mesh mesh;
    const int n = grid.n;
    if (n < 2)
        return mesh;
    static const detail::TriangleCounts counts;
    static const detail::EdgeSlots slots;
    const auto un = static_cast<size_t>(n);

    const detail::CutCells cells = detail::cutCells(sampler, un, counts.count);
    if (cells.triangles == 0)
        return mesh;
    mesh.vertices.reserve(cells.triangles * 3);
    mesh.triangles.reserve(cells.triangles);

    // Per plane: y and z edges, two directions each; per slab: x edges, two
    // directions (the direction is the slot's low bit). Points live in a pool
    // per slot array; a slot holds the array's base plus the point's place in
    // the pool. The base is the count of points made when the array was last
    // reused, so older entries fall below it and count as unknown.
    const size_t planeSize = un * un;
    std::vector<int32_t> planeSlots[2] = {std::vector<int32_t>(planeSize * 4, -1),
                                          std::vector<int32_t>(planeSize * 4, -1)};
    std::vector<int32_t> slabSlots(planeSize * 2, -1);
    std::vector<detail::EdgePoint> planePool[2], slabPool;
    int32_t planeBase[2] = {0, 0}, slabBase = 0;
    int32_t made = 0;

    // Edge e of the cell at (y, z) has slot at * stride + offset of its array.
    struct EdgeRef {
        int32_t* slots;
        std::vector<detail::EdgePoint>* pool;
        int32_t base;
        size_t stride, offset;
    };
    EdgeRef refs[12];

    for (int x = 0; x + 1 < n; ++x) {
        // The low plane keeps what the last slab found on its high plane.
        if (x > 0) {
            std::swap(planeSlots[0], planeSlots[1]);
            std::swap(planePool[0], planePool[1]);
            std::swap(planeBase[0], planeBase[1]);
        }
        planePool[1].clear();
        planeBase[1] = made;
        slabPool.clear();
        slabBase = made;
        for (int e = 0; e < 12; ++e) {
            const detail::EdgeSlot& s = slots.slot[e];
            const size_t end = static_cast<size_t>(s.dy) * un + static_cast<size_t>(s.dz);
            const auto reverse = static_cast<size_t>(s.reverse);
            if (s.axis == 0)
                refs[e] = {slabSlots.data(), &slabPool, slabBase, 2, end * 2 + reverse};
            else
                refs[e] = {planeSlots[s.plane].data(), &planePool[s.plane], planeBase[s.plane], 4,
                           end * 4 + static_cast<size_t>(s.axis - 1) * 2 + reverse};
        }

        int y = 0;
        for (size_t c = cells.first[static_cast<size_t>(x)]; c < cells.first[static_cast<size_t>(x) + 1]; ++c) {
            const size_t at = cells.at[c];
            while (at >= static_cast<size_t>(y + 1) * un)
                ++y;
            const int z = static_cast<int>(at - static_cast<size_t>(y) * un);
            const int cubeIndex = cells.cube[c];

            auto cornerValue = [&](int corner) {
                const int* o = cornerOffset[corner];
                return sampler.value(x + o[0], y + o[1], z + o[2]);
            };
            auto cornerPosition = [&](int corner) {
                const int* o = cornerOffset[corner];
                return grid.point(x + o[0], y + o[1], z + o[2]);
            };
            auto edgePoint = [&](int e) -> const detail::EdgePoint& {
                const EdgeRef& r = refs[e];
                const size_t k = at * r.stride + r.offset;
                std::vector<detail::EdgePoint>& pool = *r.pool;
                if (r.slots[k] >= r.base)
                    return pool[static_cast<size_t>(r.slots[k] - r.base)];

                const detail::EdgeSlot& s = slots.slot[e];
                detail::EdgePoint ep;
                ep.position =
                    interpolate(0.0f, cornerPosition(s.a), cornerPosition(s.b), cornerValue(s.a), cornerValue(s.b));
                // The normal depends on the position alone: the other
                // direction may have landed on the same point.
                const int32_t other = r.slots[k ^ 1];
                const detail::EdgePoint* twin = other >= r.base ? &pool[static_cast<size_t>(other - r.base)] : nullptr;
                if (twin && sameBits(twin->position.x, ep.position.x) && sameBits(twin->position.y, ep.position.y) &&
                    sameBits(twin->position.z, ep.position.z)) {
                    ep.normal = twin->normal;
                } else {
                    const Vec3 g = sampler.gradient(ep.position, s.axis, x + s.plane, y + s.dy, z + s.dz);
                    const float len = g.length();
                    ep.normal = len > 1e-5f ? Vec3(g.x / len, g.y / len, g.z / len) : Vec3(0.0f, 1.0f, 0.0f);
                }
                r.slots[k] = r.base + static_cast<int32_t>(pool.size());
                ++made;
                pool.push_back(ep);
                return pool.back();
            };

            const std::int32_t* row = triTable[cubeIndex];
            for (int t = 0; row[t] != -1; t += 3) {
                const auto first = static_cast<uint32_t>(mesh.vertices.size());
                for (int k = 0; k < 3; ++k) {
                    const detail::EdgePoint& ep = edgePoint(row[t + k]);
                    Vertex& v = mesh.vertices.emplace_back(ep.position, ep.normal);
                    v.color = kSurfaceColor;
                }
                mesh.triangles.push_back({first, first + 1, first + 2});
            }
        }
    }
    return mesh;
}

} // namespace marchingcubes
