#include "geometry/VoxelGenerator.h"

#include "geometry/MeshGenerator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace {

// The cell a grid coordinate truncates to, or -1 outside [0, size). Tested
// in double before converting, since converting NaN, infinities or
// out-of-range floats to int is undefined; (-1, 0) still truncates to 0,
// which is a cell only when the axis has one.
int cellOf(float g, int size)
{
    const double d = g;
    if (size <= 0 || !(d > -1.0 && d < static_cast<double>(size)))
        return -1;
    return static_cast<int>(g);
}

bool finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Inclusive cell range [first, last] of truncated bounds, clipped to the
// grid; false when it is empty or a bound is NaN.
bool clipRange(float lo, float hi, int size, int& first, int& last)
{
    const double l = lo, h = hi, s = size;
    if (std::isnan(l) || std::isnan(h) || size <= 0)
        return false;
    if (l >= s || h <= -1.0)
        return false;
    first = l <= 0.0 ? 0 : static_cast<int>(lo);
    last = h >= s ? size - 1 : static_cast<int>(hi);
    return first <= last;
}

// Parameter range [t0, t1] of the segment a + t (b - a), t in [0, 1], inside
// the box that holds every point able to mark a cell, (-1, size) per axis,
// grown by margin (slab clipping); false if the segment misses it.
bool clipSegment(const double a[3], const double b[3], const double sizes[3], double margin, double& t0,
                 double& t1)
{
    t0 = 0.0;
    t1 = 1.0;
    for (int axis = 0; axis < 3; ++axis) {
        const double lo = -1.0 - margin, hi = sizes[axis] + margin;
        const double d = b[axis] - a[axis];
        if (d == 0.0) {
            if (a[axis] < lo || a[axis] > hi)
                return false;
            continue;
        }
        double ta = (lo - a[axis]) / d;
        double tb = (hi - a[axis]) / d;
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1)
            return false;
    }
    return true;
}

} // namespace

VoxelGenerator::VoxelGenerator(int sizeX_, int sizeY_, int sizeZ_)
    : sizeX(std::max(sizeX_, 0)), sizeY(std::max(sizeY_, 0)), sizeZ(std::max(sizeZ_, 0))
{
    // Indices are 32-bit: refuse a grid they cannot address.
    const int64_t cells = int64_t{sizeX} * sizeY * sizeZ;
    if (cells > INT_MAX)
        throw std::length_error("VoxelGenerator: grid too large");
    voxels.assign(static_cast<size_t>(cells), false);
}

int VoxelGenerator::getIndex(int x, int y, int z) const
{
    // Wider arithmetic so a stray triple cannot overflow; valid triples fit in 32 bits.
    const int64_t index = int64_t{x} + int64_t{sizeX} * y + int64_t{sizeX} * sizeY * z;
    return static_cast<int>(index);
}

bool VoxelGenerator::isValidCoord(int x, int y, int z) const
{
    return x >= 0 && x < sizeX && y >= 0 && y < sizeY && z >= 0 && z < sizeZ;
}

void VoxelGenerator::setVoxel(int x, int y, int z, bool value)
{
    if (isValidCoord(x, y, z))
        voxels[static_cast<size_t>(getIndex(x, y, z))] = value;
}

bool VoxelGenerator::getVoxel(int x, int y, int z) const
{
    return isValidCoord(x, y, z) && voxels[static_cast<size_t>(getIndex(x, y, z))];
}

void VoxelGenerator::fillSphere(const Vec3& center, float radius)
{
    for (int x = 0; x < sizeX; ++x)
        for (int y = 0; y < sizeY; ++y)
            for (int z = 0; z < sizeZ; ++z) {
                const float dx = static_cast<float>(x) - center.x;
                const float dy = static_cast<float>(y) - center.y;
                const float dz = static_cast<float>(z) - center.z;
                if (std::sqrt(dx * dx + dy * dy + dz * dz) <= radius)
                    setVoxel(x, y, z, true);
            }
}

void VoxelGenerator::fillBox(const Vec3& min, const Vec3& max)
{
    int x0, x1, y0, y1, z0, z1;
    if (!clipRange(min.x, max.x, sizeX, x0, x1) || !clipRange(min.y, max.y, sizeY, y0, y1) ||
        !clipRange(min.z, max.z, sizeZ, z0, z1))
        return;
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            for (int z = z0; z <= z1; ++z)
                setVoxel(x, y, z, true);
}

void VoxelGenerator::fillFromMesh(const Mesh& mesh, float voxelSize)
{
    // A grid without cells (a side below 1) has nothing to mark.
    if (voxels.empty() || mesh.vertices.empty() || voxelSize == 0.0f || std::isnan(voxelSize))
        return;

    Vec3 lo = mesh.vertices.front().position;
    Vec3 hi = lo;
    for (const Vertex& v : mesh.vertices) {
        const Vec3& p = v.position;
        lo.x = std::min(lo.x, p.x);
        lo.y = std::min(lo.y, p.y);
        lo.z = std::min(lo.z, p.z);
        hi.x = std::max(hi.x, p.x);
        hi.y = std::max(hi.y, p.y);
        hi.z = std::max(hi.z, p.z);
    }
    const float offX = static_cast<float>(sizeX) * 0.5f - ((lo.x + hi.x) * 0.5f) / voxelSize;
    const float offY = static_cast<float>(sizeY) * 0.5f - ((lo.y + hi.y) * 0.5f) / voxelSize;
    const float offZ = static_cast<float>(sizeZ) * 0.5f - ((lo.z + hi.z) * 0.5f) / voxelSize;

    auto toGrid = [&](const Vec3& p) {
        return Vec3(p.x / voxelSize + offX, p.y / voxelSize + offY, p.z / voxelSize + offZ);
    };
    auto mark = [&](const Vec3& g) {
        const int x = cellOf(g.x, sizeX), y = cellOf(g.y, sizeY), z = cellOf(g.z, sizeZ);
        if (x >= 0 && y >= 0 && z >= 0)
            voxels[static_cast<size_t>(getIndex(x, y, z))] = true;
    };

    const double sizes[3] = {static_cast<double>(sizeX), static_cast<double>(sizeY), static_cast<double>(sizeZ)};
    // Samples t*b + (1 - t)*a for t = k / steps, k = first ... last.
    auto sampleRun = [&](const Vec3& a, const Vec3& b, int steps, int first, int last) {
        for (int k = first; k <= last; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(steps);
            mark(Vec3(t * b.x + (1.0f - t) * a.x, t * b.y + (1.0f - t) * a.y, t * b.z + (1.0f - t) * a.z));
        }
    };
    auto sampleEdge = [&](const Vec3& a, const Vec3& b) {
        // An edge with a NaN or infinite end has no finite samples; its
        // finite end is marked as a vertex anyway.
        if (!finite(a) || !finite(b))
            return;
        const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
        double t0, t1;

        // n = (int)|b - a| gives n + 2 samples about one cell apart. Only those
        // near the grid are visited, so a long edge costs no more than one
        // across the grid; the margin covers the samples' rounding.
        constexpr float exactCounts = 16777216.0f; // beyond this, float sample indices round
        const float len = (b - a).length();
        if (len < exactCounts) {
            const double reach = std::max({std::fabs(pa[0]), std::fabs(pa[1]), std::fabs(pa[2]),
                                           std::fabs(pb[0]), std::fabs(pb[1]), std::fabs(pb[2])});
            if (!clipSegment(pa, pb, sizes, 2.0 + 3e-6 * reach, t0, t1))
                return;
            const int steps = static_cast<int>(len) + 1;
            const auto first = static_cast<int>(std::max(0.0, std::floor(t0 * steps) - 1.0));
            const auto last = static_cast<int>(std::min(static_cast<double>(steps), std::ceil(t1 * steps) + 1.0));
            sampleRun(a, b, steps, first, last);
            return;
        }

        // Longer edges (whose float length may even overflow): sample just the
        // part near the grid, by the same rule. Measured from the end nearer
        // the grid, so that the clipped points keep their precision.
        const double centre[3] = {sizes[0] * 0.5, sizes[1] * 0.5, sizes[2] * 0.5};
        auto distance = [&](const double p[3]) {
            return std::max({std::fabs(p[0] - centre[0]), std::fabs(p[1] - centre[1]), std::fabs(p[2] - centre[2])});
        };
        const double* from = distance(pa) <= distance(pb) ? pa : pb;
        const double* to = from == pa ? pb : pa;
        if (!clipSegment(from, to, sizes, 2.0, t0, t1))
            return;
        auto at = [&](double t) {
            return Vec3(static_cast<float>(from[0] + t * (to[0] - from[0])),
                        static_cast<float>(from[1] + t * (to[1] - from[1])),
                        static_cast<float>(from[2] + t * (to[2] - from[2])));
        };
        const Vec3 ca = at(t0), cb = at(t1);
        const float clipped = (cb - ca).length();
        if (!(clipped < exactCounts))
            return;
        const int steps = static_cast<int>(clipped) + 1;
        sampleRun(ca, cb, steps, 0, steps);
    };

    for (const Vertex& v : mesh.vertices)
        mark(toGrid(v.position));

    for (const Triangle& tri : mesh.triangles) {
        const Vec3 g0 = toGrid(mesh.vertices[tri.i0].position);
        const Vec3 g1 = toGrid(mesh.vertices[tri.i1].position);
        const Vec3 g2 = toGrid(mesh.vertices[tri.i2].position);
        sampleEdge(g0, g1);
        sampleEdge(g1, g2);
        sampleEdge(g2, g0);
    }
}

Mesh VoxelGenerator::generateMesh(float voxelSize) const
{
    Mesh result;
    for (int x = 0; x < sizeX; ++x)
        for (int y = 0; y < sizeY; ++y)
            for (int z = 0; z < sizeZ; ++z) {
                if (!voxels[static_cast<size_t>(getIndex(x, y, z))])
                    continue;
                Mesh cube = MeshGenerator::createCube(voxelSize);
                cube.transform(Vec3(static_cast<float>(x) * voxelSize, static_cast<float>(y) * voxelSize,
                                    static_cast<float>(z) * voxelSize));
                result.merge(cube);
            }
    return result;
}

void VoxelGenerator::relaxMesh(Mesh& mesh, int iterations, float factor) const
{
    if (mesh.vertices.empty() || mesh.triangles.empty() || iterations <= 0)
        return;

    const size_t count = mesh.vertices.size();
    for (int pass = 0; pass < iterations; ++pass) {
        std::vector<std::vector<uint64_t>> neighbours(count);
        for (const Triangle& t : mesh.triangles) {
            neighbours[t.i0].push_back(t.i1);
            neighbours[t.i0].push_back(t.i2);
            neighbours[t.i1].push_back(t.i0);
            neighbours[t.i1].push_back(t.i2);
            neighbours[t.i2].push_back(t.i0);
            neighbours[t.i2].push_back(t.i1);
        }
        // A shared edge counts once.
        for (auto& list : neighbours) {
            std::sort(list.begin(), list.end());
            list.erase(std::unique(list.begin(), list.end()), list.end());
        }

        std::vector<Vec3> moved(count);
        for (size_t v = 0; v < count; ++v) {
            const Vec3& old = mesh.vertices[v].position;
            const auto& list = neighbours[v];
            if (list.empty()) {
                moved[v] = old;
                continue;
            }
            Vec3 sum(0.0f, 0.0f, 0.0f);
            for (uint64_t n : list)
                sum += mesh.vertices[n].position;
            const float inv = 1.0f / static_cast<float>(list.size());
            moved[v] = Vec3(sum.x * inv * factor + old.x * (1.0f - factor),
                            sum.y * inv * factor + old.y * (1.0f - factor),
                            sum.z * inv * factor + old.z * (1.0f - factor));
        }
        for (size_t v = 0; v < count; ++v)
            mesh.vertices[v].position = moved[v];
        mesh.computeNormals();
    }
}
