#include "geometry/PointCloudMeshing.h"

#include "geometry/Conversions.h"

#include "geometry/Angles.h"
#include "geometry/MeshGenerator.h"
#include "geometry/SDFEngine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr size_t kMaxPoints = 2000;

// Every k-th point from the first, at most kMaxPoints of them.
std::vector<Vec3> thinned(const std::vector<Vec3>& points)
{
    const size_t n = points.size();
    if (n <= kMaxPoints)
        return points;
    const size_t step = n / kMaxPoints;
    std::vector<Vec3> kept;
    kept.reserve(kMaxPoints);
    for (size_t i = 0; i < kMaxPoints; ++i)
        kept.push_back(points[i * step]);
    return kept;
}

// The first m points as vertices, in order.
Mesh verticesOf(const std::vector<Vec3>& points, size_t m)
{
    Mesh mesh;
    mesh.vertices.reserve(m);
    for (size_t i = 0; i < m; ++i)
        mesh.vertices.emplace_back(points[i]);
    return mesh;
}

// The first m points as vertices and, in lexicographic order, every triple
// i < j < k below `searched` that `keep` accepts, up to `cap` of them. With
// none found, the hull of all the points instead.
template <class Keep>
Mesh tripleSearch(const std::vector<Vec3>& points, size_t m, size_t searched, size_t cap, Keep keep)
{
    Mesh mesh = verticesOf(points, m);
    for (size_t i = 0; i < searched && mesh.triangles.size() < cap; ++i)
        for (size_t j = i + 1; j < searched && mesh.triangles.size() < cap; ++j)
            for (size_t k = j + 1; k < searched && mesh.triangles.size() < cap; ++k)
                if (keep(points[i], points[j], points[k]))
                    mesh.triangles.push_back(
                        {static_cast<uint32_t>(i), static_cast<uint32_t>(j), static_cast<uint32_t>(k)});
    if (mesh.triangles.empty())
        return PointCloudMeshing::convexHull(points);
    mesh.computeNormals();
    return mesh;
}

// Per-axis bounds of the first k points (k >= 1).
void boundsOf(const std::vector<Vec3>& points, size_t k, Vec3& lo, Vec3& hi)
{
    lo = hi = points[0];
    for (size_t i = 1; i < k; ++i) {
        const Vec3& p = points[i];
        lo = Vec3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
}

} // namespace

Mesh PointCloudMeshing::pointsToMesh(const std::vector<Vec3>& points, MeshingMethod method, float param)
{
    if (points.empty())
        return Mesh();
    const std::vector<Vec3> working = thinned(points);

    switch (method) {
    case RawPoints: {
        Mesh mesh;
        mesh.vertices.reserve(working.size());
        for (const Vec3& p : working)
            mesh.vertices.emplace_back(p, Vec3(0.0f, 1.0f, 0.0f));
        return mesh;
    }
    case ConvexHull:
        return convexHull(working);
    case Delaunay3D:
        return delaunay3D(working);
    case AlphaShapes:
        return alphaShapes(working, param);
    case BallPivoting:
        return ballPivoting(working, param);
    case PowerCrust:
        return powerCrust(working);
    case Poisson:
        return poissonReconstruction(working, convert::truncateToInt(param));
    case MarchingCubes:
        return marchingCubesDensity(working, param);
    case Splats:
        return splats(working, param);
    case Metaballs:
        return metaballs(working, param);
    }
    return Mesh();
}

Mesh PointCloudMeshing::convexHull(const std::vector<Vec3>& points)
{
    if (points.size() < 4)
        return Mesh();
    Mesh mesh = verticesOf(points, points.size());

    // The first of equal extremes wins: only a strictly better one replaces it.
    size_t minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3& p = points[i];
        if (p.x < points[minX].x) minX = i;
        if (p.x > points[maxX].x) maxX = i;
        if (p.y < points[minY].y) minY = i;
        if (p.y > points[maxY].y) maxY = i;
        if (p.z < points[minZ].z) minZ = i;
        if (p.z > points[maxZ].z) maxZ = i;
    }

    if (minX != maxX && minY != maxY && minZ != maxZ) {
        auto add = [&](size_t a, size_t b, size_t c) {
            mesh.triangles.push_back({static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c)});
        };
        add(minX, minY, minZ);
        add(maxX, maxY, maxZ);
        add(minX, maxY, minZ);
        add(maxX, minY, maxZ);
        add(minX, minY, maxZ);
        add(maxX, maxY, minZ);
    }
    mesh.computeNormals();
    return mesh;
}

Mesh PointCloudMeshing::delaunay3D(const std::vector<Vec3>& points)
{
    const size_t m = std::min<size_t>(points.size(), 50);
    return tripleSearch(points, m, std::min<size_t>(m, 30), SIZE_MAX, [](const Vec3& a, const Vec3& b, const Vec3& c) {
        return (a - b).length() < 0.5f && (b - c).length() < 0.5f && (c - a).length() < 0.5f;
    });
}

Mesh PointCloudMeshing::alphaShapes(const std::vector<Vec3>& points, float alpha)
{
    const size_t m = std::min<size_t>(points.size(), 50);
    return tripleSearch(points, m, m, 200, [alpha](const Vec3& a, const Vec3& b, const Vec3& c) {
        const Vec3 centre = (a + b + c) * 0.33333334f;
        return (a - centre).length() < alpha && (b - centre).length() < alpha && (c - centre).length() < alpha;
    });
}

Mesh PointCloudMeshing::ballPivoting(const std::vector<Vec3>& points, float radius)
{
    return alphaShapes(points, radius);
}

Mesh PointCloudMeshing::powerCrust(const std::vector<Vec3>& points)
{
    return convexHull(points);
}

Mesh PointCloudMeshing::poissonReconstruction(const std::vector<Vec3>& points, int /*depth*/)
{
    return marchingCubesDensity(points, 0.2f);
}

Mesh PointCloudMeshing::marchingCubesDensity(const std::vector<Vec3>& points, float radius)
{
    if (points.empty())
        return Mesh();
    const size_t k = std::min<size_t>(points.size(), 500);
    const float R = radius * 3.0f;

    Vec3 lo, hi;
    boundsOf(points, k, lo, hi);
    const Vec3 low(lo.x - R, lo.y - R, lo.z - R);
    const Vec3 high(hi.x + R, hi.y + R, hi.z + R);

    const std::vector<Vec3> used(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(k));
    auto density = [used, R](const Vec3& q) {
        float sum = 0.0f;
        for (const Vec3& p : used) {
            const float d = (q - p).length();
            if (d < R)
                sum += std::exp(-(d * d) / (R * R));
        }
        return 0.5f - sum;
    };
    return MeshGenerator::marchingCubes(SDFEngine(density, low, high), 24);
}

Mesh PointCloudMeshing::splats(const std::vector<Vec3>& points, float size)
{
    Mesh mesh;
    if (points.empty())
        return mesh;
    const size_t k = std::min<size_t>(points.size(), 200);
    mesh.vertices.reserve(k * 7);
    mesh.triangles.reserve(k * 6);

    // The rim's directions are the same for every disc.
    float cosA[6], sinA[6];
    for (int j = 0; j < 6; ++j) {
        const float turns = static_cast<float>(j) / 6.0f * 2.0f;
        const auto a = static_cast<float>(static_cast<double>(turns) * angles::kPi);
        cosA[j] = std::cos(a);
        sinA[j] = std::sin(a);
    }

    const Vec3 facing(0.0f, 0.0f, 1.0f);
    for (size_t i = 0; i < k; ++i) {
        const Vec3& p = points[i];
        const auto c = static_cast<uint32_t>(mesh.vertices.size());
        mesh.vertices.emplace_back(p, facing);
        for (int j = 0; j < 6; ++j)
            mesh.vertices.emplace_back(Vec3(p.x + cosA[j] * size, p.y + sinA[j] * size, p.z), facing);
        for (uint32_t j = 1; j <= 6; ++j)
            mesh.triangles.push_back({c, c + j, c + (j % 6) + 1});
    }
    return mesh;
}

Mesh PointCloudMeshing::metaballs(const std::vector<Vec3>& points, float radius)
{
    if (points.empty())
        return Mesh();
    const size_t k = std::min<size_t>(points.size(), 50);

    Vec3 lo, hi;
    boundsOf(points, k, lo, hi);
    const float margin = 2.0f * radius;
    const Vec3 low(lo.x - margin, lo.y - margin, lo.z - margin);
    const Vec3 high(hi.x + margin, hi.y + margin, hi.z + margin);

    const std::vector<Vec3> used(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(k));
    const float reach = 3.0f * radius;
    const float weight = radius * radius;
    auto field = [used, reach, weight](const Vec3& q) {
        float sum = 0.0f;
        for (const Vec3& p : used) {
            const float d = (q - p).length();
            if (d < reach)
                sum += weight / (d * d + 0.0001f);
        }
        return 0.5f - sum;
    };
    return MeshGenerator::marchingCubes(SDFEngine(field, low, high), 20);
}
