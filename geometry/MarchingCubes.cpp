#include "geometry/MarchingCubesGrid.h"
#include "geometry/MeshGenerator.h"
#include "geometry/SDFEngine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

Vec3 MeshGenerator::vertexInterp(float iso, const Vec3& pa, const Vec3& pb, float va, float vb)
{
    return marchingcubes::interpolate(iso, pa, pb, va, vb);
}

// Triangle soup of the zero level over (res - 1)^3 cells of size
// (boundsMax.x - boundsMin.x) / res; each grid point is evaluated once.
Mesh MeshGenerator::marchingCubes(const SDFEngine& field, int resolution)
{
    // Checked before the cell size: resolution 0 would divide by zero.
    if (resolution < 2)
        return Mesh();
    const marchingcubes::Grid grid(field.boundsMin, field.boundsMax.x, resolution);
    marchingcubes::StoredGrid<std::function<float(const Vec3&)>> sampler(field.sdf, grid);
    return marchingcubes::contour(sampler, grid);
}

// One square of side `step` per grid point within 0.6 step of the zero
// level, facing along the field's gradient.
Mesh MeshGenerator::surfels(const SDFEngine& field, int resolution)
{
    Mesh mesh;
    // Checked before the cell size: resolution 0 would divide by zero.
    if (resolution < 1)
        return mesh;

    const marchingcubes::Grid grid(field.boundsMin, field.boundsMax.x, resolution);
    const float step = grid.step;
    const float h = grid.h;
    const float s = 0.5f * step;

    // v / |v| when |v| > 0, otherwise the fallback.
    auto unitOr = [](const Vec3& v, const Vec3& fallback) {
        const float len = v.length();
        return len > 0.0f ? Vec3(v.x / len, v.y / len, v.z / len) : fallback;
    };

    for (float x : grid.coords[0]) {
        for (float y : grid.coords[1]) {
            for (float z : grid.coords[2]) {
                const Vec3 p(x, y, z);
                const float d = field.sdf(p);
                if (!(std::fabs(d) < 0.6f * step))
                    continue;

                // A vanishing gradient leaves n zero and the square collapsed to p.
                const Vec3 g = marchingcubes::centralDifference(field.sdf, p, h);
                const Vec3 n = g.normalizedUnlessZero();
                const Vec3 a = std::fabs(n.x) < 0.9f ? Vec3(1.0f, 0.0f, 0.0f) : Vec3(0.0f, 1.0f, 0.0f);
                const Vec3 t = unitOr(a.cross(n), Vec3());
                const Vec3 b = unitOr(n.cross(t), Vec3());

                const auto base = static_cast<uint32_t>(mesh.vertices.size());
                const Vec3 corners[4] = {p + t * s + b * s, p - t * s + b * s, p - t * s - b * s, p + t * s - b * s};
                for (const Vec3& c : corners) {
                    Vertex v(c, n);
                    v.color = marchingcubes::kSurfaceColor;
                    mesh.vertices.push_back(v);
                }
                mesh.triangles.push_back({base, base + 1, base + 2});
                mesh.triangles.push_back({base, base + 2, base + 3});
            }
        }
    }
    return mesh;
}
