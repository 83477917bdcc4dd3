#include "geometry/MarchingCubesTables.h"
#include "geometry/MeshGenerator.h"
#include "geometry/SDFEngine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

const Vec3 kSurfaceColor(0.7f, 0.7f, 0.8f);

// Unscaled central differences (no division by 2h): only the direction is used.
Vec3 centralDifference(const SDFEngine& field, const Vec3& p, float h)
{
    const float gx = field.sdf(p + Vec3(h, 0.0f, 0.0f)) - field.sdf(p - Vec3(h, 0.0f, 0.0f));
    const float gy = field.sdf(p + Vec3(0.0f, h, 0.0f)) - field.sdf(p - Vec3(0.0f, h, 0.0f));
    const float gz = field.sdf(p + Vec3(0.0f, 0.0f, h)) - field.sdf(p - Vec3(0.0f, 0.0f, h));
    return {gx, gy, gz};
}

// Grid coordinate i along one axis: low + i * step, i converted to float first.
std::vector<float> axisCoordinates(float low, float step, int count)
{
    std::vector<float> coords(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        coords[static_cast<size_t>(i)] = low + static_cast<float>(i) * step;
    return coords;
}

// Where a cell's edge lives in the slab caches. Edges along x run between the
// slab's two planes; edges along y or z lie in one of them. Interpolation runs
// from the edge's first corner to its second, so the two directions of one
// grid edge are cached apart: they need not round to the same point.
struct EdgeSlot {
    bool alongX;
    int plane;   // 0: the slab's low plane, 1: its high plane (y and z edges)
    int dy, dz;  // lower end of the edge, relative to the cell
    int axis;    // 0: y, 1: z (y and z edges)
    int reverse; // 1 when interpolated from the higher end to the lower
};

EdgeSlot edgeSlot(int e)
{
    const int* a = marchingcubes::cornerOffset[marchingcubes::edgeCorners[e][0]];
    const int* b = marchingcubes::cornerOffset[marchingcubes::edgeCorners[e][1]];
    EdgeSlot s{};
    s.alongX = a[0] != b[0];
    s.plane = a[0];
    s.dy = std::min(a[1], b[1]);
    s.dz = std::min(a[2], b[2]);
    s.axis = a[2] != b[2] ? 1 : 0;
    const int along = s.alongX ? 0 : (a[1] != b[1] ? 1 : 2);
    s.reverse = a[along] > b[along] ? 1 : 0;
    return s;
}

struct EdgePoint {
    Vec3 position;
    Vec3 normal;
    bool known = false;
};

} // namespace

Vec3 MeshGenerator::vertexInterp(float iso, const Vec3& pa, const Vec3& pb, float va, float vb)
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

// Triangle soup of the zero level over (res - 1)^3 cells of size
// (boundsMax.x - boundsMin.x) / res. Corner values live in two planes of the
// grid and edge points in slab caches, so each grid point and each emitted
// edge point costs one evaluation set; the output is the same as evaluating
// every cell's corners afresh.
Mesh MeshGenerator::marchingCubes(const SDFEngine& field, int resolution)
{
    Mesh mesh;
    // Checked before the cell size: resolution 0 would divide by zero.
    if (resolution < 2)
        return mesh;

    const float step = (field.boundsMax.x - field.boundsMin.x) / static_cast<float>(resolution);
    const float h = 0.01f * step;
    const int n = resolution;
    const size_t planeSize = static_cast<size_t>(n) * static_cast<size_t>(n);
    const std::vector<float> xs = axisCoordinates(field.boundsMin.x, step, n);
    const std::vector<float> ys = axisCoordinates(field.boundsMin.y, step, n);
    const std::vector<float> zs = axisCoordinates(field.boundsMin.z, step, n);

    auto normalAt = [&](const Vec3& p) {
        const Vec3 g = centralDifference(field, p, h);
        const float len = g.length();
        if (len > 1e-5f)
            return Vec3(g.x / len, g.y / len, g.z / len);
        return Vec3(0.0f, 1.0f, 0.0f);
    };

    EdgeSlot slots[12];
    for (int e = 0; e < 12; ++e)
        slots[e] = edgeSlot(e);

    auto samplePlane = [&](std::vector<float>& values, int x) {
        for (int y = 0; y < n; ++y)
            for (int z = 0; z < n; ++z)
                values[static_cast<size_t>(y) * static_cast<size_t>(n) + static_cast<size_t>(z)] =
                    field.sdf(Vec3(xs[static_cast<size_t>(x)], ys[static_cast<size_t>(y)], zs[static_cast<size_t>(z)]));
    };

    std::vector<float> values[2] = {std::vector<float>(planeSize), std::vector<float>(planeSize)};
    // Per plane: y and z edges, two directions each. Per slab: x edges, two directions.
    std::vector<EdgePoint> planeEdges[2] = {std::vector<EdgePoint>(planeSize * 4), std::vector<EdgePoint>(planeSize * 4)};
    std::vector<EdgePoint> slabEdges(planeSize * 2);

    samplePlane(values[1], 0);
    for (int x = 0; x + 1 < n; ++x) {
        std::swap(values[0], values[1]);
        samplePlane(values[1], x + 1);
        std::swap(planeEdges[0], planeEdges[1]);
        std::fill(planeEdges[1].begin(), planeEdges[1].end(), EdgePoint{});
        std::fill(slabEdges.begin(), slabEdges.end(), EdgePoint{});

        for (int y = 0; y + 1 < n; ++y) {
            for (int z = 0; z + 1 < n; ++z) {
                auto cornerIndex = [&](int c) {
                    const int* o = marchingcubes::cornerOffset[c];
                    return static_cast<size_t>(y + o[1]) * static_cast<size_t>(n) + static_cast<size_t>(z + o[2]);
                };
                auto cornerValue = [&](int c) { return values[marchingcubes::cornerOffset[c][0]][cornerIndex(c)]; };
                auto cornerPosition = [&](int c) {
                    const int* o = marchingcubes::cornerOffset[c];
                    return Vec3(xs[static_cast<size_t>(x + o[0])], ys[static_cast<size_t>(y + o[1])],
                                zs[static_cast<size_t>(z + o[2])]);
                };

                int cubeIndex = 0;
                for (int c = 0; c < 8; ++c)
                    if (cornerValue(c) < 0.0f)
                        cubeIndex |= 1 << c;
                if (marchingcubes::edgeTable[cubeIndex] == 0)
                    continue;

                auto edgePoint = [&](int e) -> const EdgePoint& {
                    const EdgeSlot& s = slots[e];
                    const size_t at = static_cast<size_t>(y + s.dy) * static_cast<size_t>(n) + static_cast<size_t>(z + s.dz);
                    EdgePoint& ep = s.alongX ? slabEdges[at * 2 + static_cast<size_t>(s.reverse)]
                                             : planeEdges[s.plane][at * 4 + static_cast<size_t>(s.axis * 2 + s.reverse)];
                    if (!ep.known) {
                        const int a = marchingcubes::edgeCorners[e][0];
                        const int b = marchingcubes::edgeCorners[e][1];
                        ep.position = vertexInterp(0.0f, cornerPosition(a), cornerPosition(b), cornerValue(a),
                                                   cornerValue(b));
                        ep.normal = normalAt(ep.position);
                        ep.known = true;
                    }
                    return ep;
                };

                const std::int32_t* row = marchingcubes::triTable[cubeIndex];
                for (int t = 0; row[t] != -1; t += 3) {
                    const auto base = static_cast<uint32_t>(mesh.vertices.size());
                    for (int k = 0; k < 3; ++k) {
                        const EdgePoint& ep = edgePoint(row[t + k]);
                        Vertex v(ep.position, ep.normal);
                        v.color = kSurfaceColor;
                        mesh.vertices.push_back(v);
                    }
                    mesh.triangles.push_back({base, base + 1, base + 2});
                }
            }
        }
    }
    return mesh;
}

// One square of side `step` per grid point within 0.6 step of the zero
// level, facing along the field's gradient.
Mesh MeshGenerator::surfels(const SDFEngine& field, int resolution)
{
    Mesh mesh;
    // Checked before the cell size: resolution 0 would divide by zero.
    if (resolution < 1)
        return mesh;

    const float step = (field.boundsMax.x - field.boundsMin.x) / static_cast<float>(resolution);
    const float h = 0.01f * step;
    const float s = 0.5f * step;
    const std::vector<float> xs = axisCoordinates(field.boundsMin.x, step, resolution);
    const std::vector<float> ys = axisCoordinates(field.boundsMin.y, step, resolution);
    const std::vector<float> zs = axisCoordinates(field.boundsMin.z, step, resolution);

    // v / |v| when |v| > 0, otherwise the fallback.
    auto unitOr = [](const Vec3& v, const Vec3& fallback) {
        const float len = v.length();
        return len > 0.0f ? Vec3(v.x / len, v.y / len, v.z / len) : fallback;
    };

    for (float x : xs) {
        for (float y : ys) {
            for (float z : zs) {
                const Vec3 p(x, y, z);
                const float d = field.sdf(p);
                if (!(std::fabs(d) < 0.6f * step))
                    continue;

                // A vanishing gradient leaves n zero and the square collapsed to p.
                const Vec3 g = centralDifference(field, p, h);
                const Vec3 n = unitOr(g, g);
                const Vec3 a = std::fabs(n.x) < 0.9f ? Vec3(1.0f, 0.0f, 0.0f) : Vec3(0.0f, 1.0f, 0.0f);
                const Vec3 t = unitOr(a.cross(n), Vec3());
                const Vec3 b = unitOr(n.cross(t), Vec3());

                const auto base = static_cast<uint32_t>(mesh.vertices.size());
                const Vec3 corners[4] = {p + t * s + b * s, p - t * s + b * s, p - t * s - b * s, p + t * s - b * s};
                for (const Vec3& c : corners) {
                    Vertex v(c, n);
                    v.color = kSurfaceColor;
                    mesh.vertices.push_back(v);
                }
                mesh.triangles.push_back({base, base + 1, base + 2});
                mesh.triangles.push_back({base, base + 2, base + 3});
            }
        }
    }
    return mesh;
}
