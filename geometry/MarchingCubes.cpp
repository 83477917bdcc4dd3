#include "geometry/MarchingCubesGrid.h"
#include "geometry/MeshGenerator.h"
#include "geometry/SDFEngine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

// Unscaled central differences (no division by 2h): only the direction is used.
Vec3 centralDifference(const SDFEngine& field, const Vec3& p, float h)
{
    const float gx = field.sdf(p + Vec3(h, 0.0f, 0.0f)) - field.sdf(p - Vec3(h, 0.0f, 0.0f));
    const float gy = field.sdf(p + Vec3(0.0f, h, 0.0f)) - field.sdf(p - Vec3(0.0f, h, 0.0f));
    const float gz = field.sdf(p + Vec3(0.0f, 0.0f, h)) - field.sdf(p - Vec3(0.0f, 0.0f, h));
    return {gx, gy, gz};
}

// Calls the field once per grid point, keeping every value for the second
// pass of the contour.
class FieldSampler {
public:
    FieldSampler(const SDFEngine& field, const marchingcubes::Grid& grid) : field_(field), grid_(grid)
    {
        const auto n = static_cast<size_t>(grid.n);
        values_.reserve(n * n * n);
    }

    const float* plane(int x)
    {
        const auto n = static_cast<size_t>(grid_.n);
        const size_t first = values_.size();
        values_.resize(first + n * n);
        float* out = values_.data() + first;
        for (int y = 0; y < grid_.n; ++y)
            for (int z = 0; z < grid_.n; ++z)
                *out++ = field_.sdf(grid_.point(x, y, z));
        return values_.data() + first;
    }

    float value(int i, int j, int k) const
    {
        const auto n = static_cast<size_t>(grid_.n);
        return values_[(static_cast<size_t>(i) * n + static_cast<size_t>(j)) * n + static_cast<size_t>(k)];
    }

    Vec3 gradient(const Vec3& p, int, int, int, int) const { return centralDifference(field_, p, grid_.h); }

private:
    const SDFEngine& field_;
    const marchingcubes::Grid& grid_;
    std::vector<float> values_;
};

} // namespace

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
    FieldSampler sampler(field, grid);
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
                const Vec3 g = centralDifference(field, p, h);
                const Vec3 n = unitOr(g, g);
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
