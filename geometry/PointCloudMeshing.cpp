#include "geometry/PointCloudMeshing.h"

#include "geometry/Conversions.h"

#include "geometry/Angles.h"
#include "geometry/MarchingCubesGrid.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A field 0.5 - sum of kernel(d) over the points nearer than the reach
// (d = |q - p|), added in the points' order. The points are binned in cells
// at least the reach wide, and each cell keeps, in index order, the points
// of the 3 x 3 x 3 cells around it: a query sums over its cell's list only.
// The points farther than the reach that a list still holds are skipped by
// the same test, so the sum is the one over all points, float for float.
// Distances are taken four at a time (a vector square root rounds like the
// scalar one).
template <class Kernel>
class PointSumField {
public:
    PointSumField(const std::vector<Vec3>& points, size_t k, float reach, Kernel kernel)
        : reach_(reach), kernel_(kernel)
    {
        Vec3 lo, hi;
        boundsOf(points, k, lo, hi);
        const float los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
        bool finite = reach > 0.0f && reach < 1e30f;
        float extent = reach;
        for (int a = 0; a < 3; ++a) {
            finite = finite && std::isfinite(los[a]) && std::isfinite(his[a]);
            extent = std::fmax(extent, std::fmax(std::fabs(los[a]), std::fabs(his[a])) + 2.0f * reach);
        }
        // A margin over the reach for the rounding of cell lookups. A
        // non-finite point or reach gets one cell holding every point.
        const float cell = reach + (reach + extent) * 1e-5f;
        for (int a = 0; a < 3; ++a) {
            low_[a] = finite ? los[a] : 0.0f;
            const float size = finite ? std::fmax(cell, (his[a] - los[a]) / static_cast<float>(kMaxCells)) : 1.0f;
            inverse_[a] = 1.0f / size;
            cells_[a] = finite ? std::min(kMaxCells, static_cast<int>((his[a] - los[a]) / size) + 1) : 1;
        }

        std::vector<std::vector<uint32_t>> members(static_cast<size_t>(cells_[0] * cells_[1] * cells_[2]));
        for (size_t i = 0; i < k; ++i)
            members[cellAt(points[i])].push_back(static_cast<uint32_t>(i));
        lists_.resize(members.size());
        for (int x = 0; x < cells_[0]; ++x)
            for (int y = 0; y < cells_[1]; ++y)
                for (int z = 0; z < cells_[2]; ++z) {
                    std::vector<uint32_t> near;
                    for (int i = std::max(x - 1, 0); i <= std::min(x + 1, cells_[0] - 1); ++i)
                        for (int j = std::max(y - 1, 0); j <= std::min(y + 1, cells_[1] - 1); ++j)
                            for (int l = std::max(z - 1, 0); l <= std::min(z + 1, cells_[2] - 1); ++l) {
                                const std::vector<uint32_t>& m = members[index(i, j, l)];
                                near.insert(near.end(), m.begin(), m.end());
                            }
                    std::sort(near.begin(), near.end());
                    // Padded to whole groups of four with NaN, which no test keeps.
                    List& list = lists_[index(x, y, z)];
                    const size_t padded = (near.size() + 3) / 4 * 4;
                    for (std::vector<float>* c : {&list.x, &list.y, &list.z})
                        c->assign(padded, std::numeric_limits<float>::quiet_NaN());
                    for (size_t n = 0; n < near.size(); ++n) {
                        list.x[n] = points[near[n]].x;
                        list.y[n] = points[near[n]].y;
                        list.z[n] = points[near[n]].z;
                    }
                    longest_ = std::max(longest_, padded);
                }
        distances_.resize(longest_);
    }

    float operator()(const Vec3& q) const
    {
        const List& list = lists_[cellAt(q)];
        const size_t m = list.x.size();
        float* d = distances_.data();
#if defined(__SSE2__)
        const __m128 qx = _mm_set1_ps(q.x), qy = _mm_set1_ps(q.y), qz = _mm_set1_ps(q.z);
        for (size_t i = 0; i < m; i += 4) {
            const __m128 dx = _mm_sub_ps(qx, _mm_loadu_ps(list.x.data() + i));
            const __m128 dy = _mm_sub_ps(qy, _mm_loadu_ps(list.y.data() + i));
            const __m128 dz = _mm_sub_ps(qz, _mm_loadu_ps(list.z.data() + i));
            const __m128 sq = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
            _mm_storeu_ps(d + i, _mm_sqrt_ps(sq));
        }
#else
        for (size_t i = 0; i < m; ++i)
            d[i] = (q - Vec3(list.x[i], list.y[i], list.z[i])).length();
#endif
        // The distances within the reach, still in order, without a branch per point.
        size_t near = 0;
        for (size_t i = 0; i < m; ++i) {
            d[near] = d[i];
            near += static_cast<size_t>(d[i] < reach_);
        }
        float sum = 0.0f;
        for (size_t i = 0; i < near; ++i)
            sum += kernel_(d[i]);
        return 0.5f - sum;
    }

private:
    static constexpr int kMaxCells = 16;

    struct List {
        std::vector<float> x, y, z;
    };

    // Monotone and clamped, so a point within the reach of q lies within one
    // cell of q's on every axis; NaN lands in cell 0.
    int cellOf(float v, int a) const
    {
        const float t = (v - low_[a]) * inverse_[a];
        const auto last = static_cast<float>(cells_[a] - 1);
        return t > 0.0f ? static_cast<int>(t < last ? t : last) : 0;
    }
    size_t index(int x, int y, int z) const
    {
        return (static_cast<size_t>(x) * static_cast<size_t>(cells_[1]) + static_cast<size_t>(y)) *
                   static_cast<size_t>(cells_[2]) +
               static_cast<size_t>(z);
    }
    size_t cellAt(const Vec3& p) const { return index(cellOf(p.x, 0), cellOf(p.y, 1), cellOf(p.z, 2)); }

    float reach_;
    Kernel kernel_;
    float low_[3] = {}, inverse_[3] = {};
    int cells_[3] = {1, 1, 1};
    std::vector<List> lists_;
    size_t longest_ = 0;
    mutable std::vector<float> distances_;
};

// MeshGenerator::marchingCubes of the field over the first k points' bounds
// widened by `margin`, at `resolution`.
template <class Kernel>
Mesh pointSumSurface(const std::vector<Vec3>& points, size_t k, float margin, float reach, Kernel kernel,
                     int resolution)
{
    Vec3 lo, hi;
    boundsOf(points, k, lo, hi);
    const Vec3 low(lo.x - margin, lo.y - margin, lo.z - margin);
    const marchingcubes::Grid grid(low, hi.x + margin, resolution);
    const PointSumField<Kernel> field(points, k, reach, kernel);
    marchingcubes::StoredGrid<PointSumField<Kernel>> sampler(field, grid);
    return marchingcubes::contour(sampler, grid);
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
    return pointSumSurface(points, k, R, R, [R](float d) { return std::exp(-(d * d) / (R * R)); }, 24);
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
    const float weight = radius * radius;
    return pointSumSurface(points, k, 2.0f * radius, 3.0f * radius,
                           [weight](float d) { return weight / (d * d + 0.0001f); }, 20);
}
