#include "geometry/PointCloudMeshing.h"

#include "geometry/Conversions.h"

#include "geometry/Angles.h"
#include "geometry/MarchingCubesGrid.h"
#include "geometry/QuickExp.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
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

// ---- fields summed over points ---------------------------------------------
//
// The density and metaball fields are 0.5 - the sum of a kernel of d = |q - p|
// over the points nearer than the reach, added in the points' order. Eight
// queries run side by side, each lane adding its own terms in that order, so
// every lane's sum is the one of the literal loop, float for float. A batch
// of queries looks only at the points that may lie within reach of one of
// them; the others cannot pass the distance test. At Method Param 2.0 nearly
// every point is in reach of every sample: there the literal sum takes about
// three frames, four lanes with the library's exp about one, eight lanes
// with the quick exp (AVX2) half of one.

// Queries per batch, as one or two vectors; on the grid, two rows of four.
constexpr int kBatch = 8;
constexpr int kRows = 2, kColumns = kBatch / kRows;

// Appends to out at count, in lane order, the points of x, y, z whose lane
// of `keep` is set; returns the new count.
template <class Floats, class Ints>
size_t appendLanes(float* const (&out)[3], size_t count, const Floats& x, const Floats& y, const Floats& z,
                   const Ints& keep)
{
    for (int l = 0; l < static_cast<int>(sizeof x / sizeof x[0]); ++l) {
        out[0][count] = x[l];
        out[1][count] = y[l];
        out[2][count] = z[l];
        count += static_cast<size_t>(keep[l] != 0);
    }
    return count;
}

// The vector code the sums run on: its lane count, and the operations whose
// rounding must match the scalar code's lane by lane (square roots, exp).
struct Portable {
    static constexpr int kLanes = 4;
    typedef float Floats __attribute__((vector_size(16)));
    typedef int32_t Ints __attribute__((vector_size(16)));
    static void root(Floats& v)
    {
#if defined(__SSE2__)
        v = _mm_sqrt_ps(v);
#else
        for (int l = 0; l < 4; ++l)
            v[l] = std::sqrt(v[l]);
#endif
    }
    // Whether any lane of a comparison's mask is set.
    static bool any(const Ints& m)
    {
#if defined(__SSE2__)
        return _mm_movemask_ps(__builtin_bit_cast(__m128, m)) != 0;
#else
        uint64_t w[2];
        std::memcpy(w, &m, sizeof w);
        return (w[0] | w[1]) != 0;
#endif
    }
    // Four lanes of the quick exp in double cost more than the library's exp.
    static void exp(const Floats& x, Floats& e, Ints& sure)
    {
        for (int l = 0; l < kLanes; ++l)
            e[l] = std::exp(x[l]);
        sure = Ints{} - 1;
    }
};

#if QUICKEXP_WIDE
#define OVOLAN_WIDE_LANES 1
struct Avx2 {
    static constexpr int kLanes = 8;
    using Floats = quickexp::Lanes8::Floats;
    using Ints = quickexp::Lanes8::Ints;
    __attribute__((target("avx"))) static void root(Floats& v) { v = _mm256_sqrt_ps(v); }
    __attribute__((target("avx"))) static bool any(const Ints& m)
    {
        return _mm256_movemask_ps(__builtin_bit_cast(__m256, m)) != 0;
    }
    __attribute__((target("avx2,fma"))) static void exp(const Floats& x, Floats& e, Ints& sure)
    {
        quickexp::exp(x, e, sure);
    }
};
#endif

template <class Set>
void keepOnly(typename Set::Floats& v, const typename Set::Ints& keep)
{
    v = __builtin_bit_cast(typename Set::Floats, __builtin_bit_cast(typename Set::Ints, v) & keep);
}

// Each kernel turns a distance into an argument in float, exactly as the
// literal sum does, then the argument into the term: in vectors where it can
// be sure of the float, lane by lane (`exact`) where it cannot.

// exp(-(d d) / (R R)), each term the float std::exp gives.
struct DensityKernel {
    float RR;
    template <class Set>
    void argument(const typename Set::Floats& d, typename Set::Floats& x) const
    {
        x = -(d * d) / RR;
    }
    template <class Set>
    void term(const typename Set::Floats& x, typename Set::Floats& t, typename Set::Ints& unsure) const
    {
        typename Set::Ints sure;
        Set::exp(x, t, sure);
        unsure = ~sure;
    }
    float exact(float x) const { return std::exp(x); }
};

// radius^2 / (d d + 0.0001), sure in any lane.
struct MetaballKernel {
    float weight;
    template <class Set>
    void argument(const typename Set::Floats& d, typename Set::Floats& x) const
    {
        x = weight / (d * d + 0.0001f);
    }
    template <class Set>
    void term(const typename Set::Floats& x, typename Set::Floats& t, typename Set::Ints& unsure) const
    {
        t = x;
        unsure = typename Set::Ints{};
    }
    float exact(float x) const { return x; }
};

// Queries of one batch, a coordinate array per axis.
struct Batch {
    float q[3][kBatch];
};

// The first k points, padded to whole vectors with points infinitely far
// away, their bounds, and room for those that one batch may reach.
struct PointSoup {
    std::vector<float> at[3], near[3];
    float lo[3], hi[3];
};

// The points, in index order, that may lie within reach of some query of the
// batch, in `from`: every point but those farther from the box around the
// queries than the reach, by a margin well over the rounding of the distance
// test (beyond 2^-59, where squares do not underflow). NaN coordinates keep a
// point: the distance test itself refuses it. Without a finite bound, or
// when the whole cloud lies within reach of the box, every point, uncopied.
// Returns the count.
template <class Set>
size_t gatherNear(const Batch& b, float reach, PointSoup& soup, const float* (&from)[3])
{
    using Floats = typename Set::Floats;
    using Ints = typename Set::Ints;
    constexpr int W = Set::kLanes;
    float lo[3], hi[3], farthest = 0.0f;
    for (int a = 0; a < 3; ++a) {
        lo[a] = *std::min_element(b.q[a], b.q[a] + kBatch);
        hi[a] = *std::max_element(b.q[a], b.q[a] + kBatch);
        const float gap = std::max(soup.hi[a] - lo[a], hi[a] - soup.lo[a]);
        farthest += gap * gap;
    }
    const size_t m = soup.at[0].size();
    for (int a = 0; a < 3; ++a)
        from[a] = soup.at[a].data();
    // Only a shortcut: a point out of reach still fails the distance test.
    if (farthest < reach * reach)
        return m;
    const double bound = std::max(static_cast<double>(reach), 0x1p-59) * (1.0 + 0x1p-14);
    if (!(bound * bound < 1e36))
        return m;
    const auto limit = static_cast<float>(bound * bound * (1.0 + 0x1p-20));
    // How far v lies outside [lo, hi] of axis a.
    auto outside = [&lo, &hi](const Floats& v, int a, Floats& e) {
        const Floats below = lo[a] - v, above = v - hi[a];
        e = below > above ? below : above;
        e = e > 0.0f ? e : Floats{};
    };

    size_t count = 0;
    float* out[3] = {soup.near[0].data(), soup.near[1].data(), soup.near[2].data()};
    for (size_t i = 0; i < m; i += W) {
        Floats x, y, z;
        std::memcpy(&x, from[0] + i, sizeof x);
        std::memcpy(&y, from[1] + i, sizeof y);
        std::memcpy(&z, from[2] + i, sizeof z);
        Floats dx, dy, dz;
        outside(x, 0, dx);
        outside(y, 1, dy);
        outside(z, 2, dz);
        const Ints near = !(dx * dx + dy * dy + dz * dz >= limit);
        if (!Set::any(near))
            continue;
        if (!Set::any(~near)) {
            std::memcpy(out[0] + count, &x, sizeof x);
            std::memcpy(out[1] + count, &y, sizeof y);
            std::memcpy(out[2] + count, &z, sizeof z);
            count += W;
            continue;
        }
        count = appendLanes(out, count, x, y, z, near);
    }
    for (int a = 0; a < 3; ++a)
        from[a] = out[a];
    return count;
}

// f[l] = 0.5 - the sum over the points near query l, in index order.
template <class Set, class Kernel>
void sumBatch(const Batch& b, float reach, const Kernel& kernel, PointSoup& soup, float (&f)[kBatch])
{
    using Floats = typename Set::Floats;
    using Ints = typename Set::Ints;
    constexpr int W = Set::kLanes;
    constexpr int kHalves = kBatch / W;
    const float* p[3];
    const size_t m = gatherNear<Set>(b, reach, soup, p);
    Floats q[kHalves][3];
    for (int h = 0; h < kHalves; ++h)
        for (int a = 0; a < 3; ++a)
            std::memcpy(&q[h][a], b.q[a] + h * W, sizeof q[h][a]);
    // A chunk of points at a time, in passes short enough for their long
    // chains of operations to overlap: the distances and arguments, then the
    // terms of the vectors with a point in reach, then the few lanes the
    // quick path left unsure, then the sums in index order.
    constexpr size_t kChunk = 32;
    Floats x[kChunk * kHalves], terms[kChunk * kHalves];
    Ints near[kChunk * kHalves], doubt[kChunk * kHalves];
    uint32_t reached[kChunk * kHalves], unsure[kChunk * kHalves];
    Floats sum[kHalves] = {};
    for (size_t first = 0; first < m; first += kChunk) {
        const size_t count = std::min(kChunk, m - first);
        size_t reachedCount = 0;
        for (size_t j = 0; j < count; ++j) {
            const size_t i = first + j;
            for (int h = 0; h < kHalves; ++h) {
                const size_t v = j * kHalves + static_cast<size_t>(h);
                const Floats dx = q[h][0] - p[0][i], dy = q[h][1] - p[1][i], dz = q[h][2] - p[2][i];
                Floats d = dx * dx + dy * dy + dz * dz;
                Set::root(d);
                near[v] = d < reach;
                terms[v] = Floats{};
                kernel.template argument<Set>(d, x[v]);
                reached[reachedCount] = static_cast<uint32_t>(v);
                reachedCount += static_cast<size_t>(Set::any(near[v]));
            }
        }
        size_t unsureCount = 0;
        for (size_t r = 0; r < reachedCount; ++r) {
            const uint32_t v = reached[r];
            kernel.template term<Set>(x[v], terms[v], doubt[v]);
            keepOnly<Set>(terms[v], near[v]);
            doubt[v] &= near[v];
            unsure[unsureCount] = v;
            unsureCount += static_cast<size_t>(Set::any(doubt[v]));
        }
        for (size_t u = 0; u < unsureCount; ++u) {
            const uint32_t v = unsure[u];
            for (int l = 0; l < W; ++l)
                if (doubt[v][l])
                    terms[v][l] = kernel.exact(x[v][l]);
        }
        for (size_t j = 0; j < count; ++j)
            for (int h = 0; h < kHalves; ++h)
                sum[h] += terms[j * kHalves + static_cast<size_t>(h)];
    }
    for (int h = 0; h < kHalves; ++h) {
        const Floats v = 0.5f - sum[h];
        std::memcpy(f + h * W, &v, sizeof v);
    }
}

template <class Kernel>
using BatchSum = void (*)(const Batch&, float, const Kernel&, PointSoup&, float (&)[kBatch]);

template <class Kernel>
void sumPortable(const Batch& b, float reach, const Kernel& kernel, PointSoup& soup, float (&f)[kBatch])
{
    sumBatch<Portable>(b, reach, kernel, soup, f);
}

#if OVOLAN_WIDE_LANES
template <class Kernel>
__attribute__((target("avx2,fma"), flatten)) void sumAvx2(const Batch& b, float reach, const Kernel& kernel,
                                                          PointSoup& soup, float (&f)[kBatch])
{
    sumBatch<Avx2>(b, reach, kernel, soup, f);
}
#endif

using FieldCode = PointCloudMeshing::FieldCode;

bool hasFieldCode(FieldCode code)
{
    switch (code) {
    case FieldCode::Widest:
    case FieldCode::Portable:
        return true;
#if OVOLAN_WIDE_LANES
    case FieldCode::Avx2:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#endif
    default:
        return false;
    }
}

FieldCode chosenFieldCode = FieldCode::Widest;

template <class Kernel>
BatchSum<Kernel> batchSum()
{
#if OVOLAN_WIDE_LANES
    if (chosenFieldCode == FieldCode::Avx2 || (chosenFieldCode == FieldCode::Widest && hasFieldCode(FieldCode::Avx2)))
        return &sumAvx2<Kernel>;
#endif
    return &sumPortable<Kernel>;
}

// The marching-cubes sampler of such a field over the first k points: grid
// rows eight samples at a time, and the six points of a gradient together.
template <class Kernel>
class PointSumGrid {
public:
    PointSumGrid(const std::vector<Vec3>& points, size_t k, float reach, Kernel kernel,
                 const marchingcubes::Grid& grid)
        : reach_(reach), kernel_(kernel), grid_(grid)
    {
        sum_ = batchSum<Kernel>();
        const size_t padded = (k + 7) / 8 * 8;
        for (int a = 0; a < 3; ++a) {
            soup_.at[a].assign(padded, std::numeric_limits<float>::infinity());
            soup_.near[a].resize(padded);
        }
        for (size_t i = 0; i < k; ++i) {
            soup_.at[0][i] = points[i].x;
            soup_.at[1][i] = points[i].y;
            soup_.at[2][i] = points[i].z;
        }
        Vec3 lo, hi;
        boundsOf(points, k, lo, hi);
        soup_.lo[0] = lo.x, soup_.lo[1] = lo.y, soup_.lo[2] = lo.z;
        soup_.hi[0] = hi.x, soup_.hi[1] = hi.y, soup_.hi[2] = hi.z;
        const auto n = static_cast<size_t>(grid.n);
        values_.reserve(n * n * n);
    }

    // Batches of two rows by four samples: compact, so that most of their
    // lanes reach the same points. At the plane's edges a batch repeats its
    // last row or sample.
    const float* plane(int x)
    {
        const size_t first = values_.size();
        const int n = grid_.n;
        values_.resize(first + static_cast<size_t>(n) * static_cast<size_t>(n));
        const std::vector<float>* c = grid_.coords;
        Batch b;
        for (int y = 0; y < n; y += kRows)
            for (int z = 0; z < n; z += kColumns) {
                for (int l = 0; l < kBatch; ++l) {
                    b.q[0][l] = c[0][static_cast<size_t>(x)];
                    b.q[1][l] = c[1][static_cast<size_t>(std::min(y + l / kColumns, n - 1))];
                    b.q[2][l] = c[2][static_cast<size_t>(std::min(z + l % kColumns, n - 1))];
                }
                float f[kBatch];
                sum_(b, reach_, kernel_, soup_, f);
                for (int l = 0; l < kBatch; ++l) {
                    const int j = y + l / kColumns, k = z + l % kColumns;
                    if (j < n && k < n)
                        values_[first + static_cast<size_t>(j * n + k)] = f[l];
                }
            }
        return values_.data() + first;
    }

    float value(int i, int j, int k) const
    {
        const auto n = static_cast<size_t>(grid_.n);
        return values_[(static_cast<size_t>(i) * n + static_cast<size_t>(j)) * n + static_cast<size_t>(k)];
    }

    // The central difference at p, its six points formed as Vec3 +- Vec3 does.
    Vec3 gradient(const Vec3& p, int, int, int, int)
    {
        const float h = grid_.h;
        const Vec3 at[6] = {p + Vec3(h, 0.0f, 0.0f), p - Vec3(h, 0.0f, 0.0f), p + Vec3(0.0f, h, 0.0f),
                            p - Vec3(0.0f, h, 0.0f), p + Vec3(0.0f, 0.0f, h), p - Vec3(0.0f, 0.0f, h)};
        Batch b;
        for (int l = 0; l < kBatch; ++l) {
            const Vec3& v = at[std::min(l, 5)];
            b.q[0][l] = v.x;
            b.q[1][l] = v.y;
            b.q[2][l] = v.z;
        }
        float f[kBatch];
        sum_(b, reach_, kernel_, soup_, f);
        return {f[0] - f[1], f[2] - f[3], f[4] - f[5]};
    }

private:
    float reach_;
    Kernel kernel_;
    const marchingcubes::Grid& grid_;
    BatchSum<Kernel> sum_;
    PointSoup soup_;
    std::vector<float> values_;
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
    PointSumGrid<Kernel> sampler(points, k, reach, kernel, grid);
    return marchingcubes::contour(sampler, grid);
}

} // namespace

bool PointCloudMeshing::useFieldCode(FieldCode code)
{
    if (!hasFieldCode(code))
        return false;
    chosenFieldCode = code;
    return true;
}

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
    return pointSumSurface(points, k, R, R, DensityKernel{R * R}, 24);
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
    return pointSumSurface(points, k, 2.0f * radius, 3.0f * radius, MetaballKernel{weight}, 20);
}
