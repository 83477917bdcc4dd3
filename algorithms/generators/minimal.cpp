#include "algorithms/AlgorithmLibrary.h"
#include "algorithms/conventions.h"
#include "geometry/MarchingCubesGrid.h"
#include "geometry/MeshGenerator.h"
#include "geometry/SDFEngine.h"

#include <cmath>
#include <cstddef>
#include <vector>

// Minimal surfaces: four parametric grids, and three triply periodic surfaces
// each as surfels and as marching cubes. A count of 0 would divide zero by
// zero in the grids; it gives an empty mesh instead.

using namespace conventions;

namespace {

// sin and cos of one coordinate over the scale; fields that use no sine skip it.
struct Trig {
    float s = 0.0f, c = 0.0f;
};

template <bool withSine>
Trig trig(float v, float scale)
{
    const float a = v / scale;
    return {withSine ? std::sin(a) : 0.0f, std::cos(a)};
}

// The periodic fields from the sines and cosines of X = x/s, Y = y/s, Z = z/s,
// each level t subtracted last.
struct Gyroid {
    static constexpr bool kSine = true;
    float t;
    float operator()(Trig x, Trig y, Trig z) const { return x.s * y.c + y.s * z.c + x.c * z.s - t; }
};

struct SchwarzP {
    static constexpr bool kSine = false;
    float t;
    float operator()(Trig x, Trig y, Trig z) const { return x.c + y.c + z.c - t; }
};

// The surfels form has no level shift: t = 0, and x - 0 is x.
struct Neovius {
    static constexpr bool kSine = false;
    float t;
    float operator()(Trig x, Trig y, Trig z) const
    {
        return 3.0f * (x.c + y.c + z.c) + 4.0f * x.c * y.c * z.c - t;
    }
};

template <class Field>
float evaluate(const Field& field, float scale, const Vec3& p)
{
    return field(trig<Field::kSine>(p.x, scale), trig<Field::kSine>(p.y, scale), trig<Field::kSine>(p.z, scale));
}

// One period (2π·scale) of a periodic field, centred on the origin.
template <class Field>
SDFEngine periodicBox(float scale, Field field)
{
    const auto L = static_cast<float>(angles::kPi * static_cast<double>(scale));
    return SDFEngine([scale, field](const Vec3& p) { return evaluate(field, scale, p); }, Vec3(-L, -L, -L),
                     Vec3(L, L, L), 0.001f);
}

// The grid of a periodic field: every grid point and every edge point's
// offsets share their coordinates along all but at most one axis with grid
// lines, so the sines and cosines of grid lines (and of grid lines +- h and
// + 0, as the central difference forms them) are tabulated per axis and
// only the coordinate along an edge is worked out afresh. Same floats as
// evaluating the field at each point.
template <class Field>
class PeriodicSampler {
public:
    PeriodicSampler(const Field& field, float scale, const marchingcubes::Grid& grid)
        : field_(field), scale_(scale), grid_(grid)
    {
        const auto n = static_cast<size_t>(grid.n);
        for (int a = 0; a < 3; ++a) {
            for (Tables* t : {&at_, &atPlusZero_, &up_, &down_})
                (*t)[a].resize(n);
            for (size_t i = 0; i < n; ++i) {
                const float c = grid.coords[a][i];
                at_[a][i] = trigOf(c);
                atPlusZero_[a][i] = trigOf(c + 0.0f);
                up_[a][i] = trigOf(c + grid.h);
                down_[a][i] = trigOf(c - grid.h);
            }
        }
        plane_.resize(n * n);
    }

    const float* plane(int x)
    {
        float* out = plane_.data();
        const Trig tx = at_[0][static_cast<size_t>(x)];
        for (const Trig& ty : at_[1])
            for (const Trig& tz : at_[2])
                *out++ = field_(tx, ty, tz);
        return plane_.data();
    }

    float value(int i, int j, int k) const
    {
        return field_(at_[0][static_cast<size_t>(i)], at_[1][static_cast<size_t>(j)], at_[2][static_cast<size_t>(k)]);
    }

    Vec3 gradient(const Vec3& p, int axis, int i, int j, int k) const
    {
        const float c[3] = {p.x, p.y, p.z};
        const size_t index[3] = {static_cast<size_t>(i), static_cast<size_t>(j), static_cast<size_t>(k)};
        for (int b = 0; b < 3; ++b)
            if (b != axis && !marchingcubes::sameBits(c[b], grid_.coords[b][index[b]]))
                return fallback(p);

        // Along the edge: p, p + h, p - h and p + 0 (which differs from p at -0 only).
        const float h = grid_.h;
        const float along = c[axis];
        const Trig mid = trigOf(along);
        const Trig up = trigOf(along + h);
        const Trig down = trigOf(along - h);
        const Trig midPlusZero = marchingcubes::sameBits(along + 0.0f, along) ? mid : trigOf(along + 0.0f);

        // Offset d moves axis d by +-h and the others by +-0; x - 0 is x.
        float g[3];
        for (int d = 0; d < 3; ++d) {
            Trig plus[3], minus[3];
            for (int b = 0; b < 3; ++b) {
                if (b == axis) {
                    plus[b] = b == d ? up : midPlusZero;
                    minus[b] = b == d ? down : mid;
                } else {
                    plus[b] = b == d ? up_[b][index[b]] : atPlusZero_[b][index[b]];
                    minus[b] = b == d ? down_[b][index[b]] : at_[b][index[b]];
                }
            }
            g[d] = field_(plus[0], plus[1], plus[2]) - field_(minus[0], minus[1], minus[2]);
        }
        return {g[0], g[1], g[2]};
    }

private:
    using Tables = std::vector<Trig>[3];

    Trig trigOf(float v) const { return trig<Field::kSine>(v, scale_); }

    // An edge point off its grid lines (a NaN field): every offset point in full.
    Vec3 fallback(const Vec3& p) const
    {
        return marchingcubes::centralDifference([&](const Vec3& q) { return evaluate(field_, scale_, q); }, p,
                                                grid_.h);
    }

    Field field_;
    float scale_;
    const marchingcubes::Grid& grid_;
    Tables at_, atPlusZero_, up_, down_;
    std::vector<float> plane_;
};

// What MeshGenerator::marchingCubes gives for periodicBox(scale, field), with
// the field's grid tabulated.
template <class Field>
Mesh periodicMarchingCubes(float scale, const Field& field, int resolution)
{
    if (resolution < 2)
        return Mesh();
    const SDFEngine box = periodicBox(scale, field);
    const marchingcubes::Grid grid(box.boundsMin, box.boundsMax.x, resolution);
    PeriodicSampler<Field> sampler(field, scale, grid);
    return marchingcubes::contour(sampler, grid);
}

} // namespace

// p0 Size, p1 Curvature, p2 Resolution (truncated)
Mesh AlgorithmLibrary::generateHyperbolicParaboloid(const std::vector<AlgorithmParameter>& params)
{
    const float S = params[0].value;
    const float C = params[1].value;
    const int n = count(params, 2, limits::kSegments);
    Mesh mesh;
    if (n > 0) {
        // vertices
        const float SS = S * S;
        for (int i = 0; i <= n; ++i) {
            const float z = (static_cast<float>(i) / static_cast<float>(n)) * S - 0.5f * S;
            for (int j = 0; j <= n; ++j) {
                const float x = (static_cast<float>(j) / static_cast<float>(n)) * S - 0.5f * S;
                // A Size of 0 collapses the saddle to the origin; keep it flat there.
                const float y = SS != 0.0f ? (x * x - z * z) * C / SS : 0.0f;
                mesh.vertices.emplace_back(Vec3(x, y, z));
            }
        }
        // indices
        appendGridTriangles(mesh, n, n);
    }
    mesh.computeNormals();
    return mesh;
}

// p0 Scale, p1 Thickness, p2 Resolution (truncated)
Mesh AlgorithmLibrary::generateGyroidSurface(const std::vector<AlgorithmParameter>& params)
{
    return MeshGenerator::surfels(periodicBox(params[0].value, Gyroid{params[1].value}),
                                  count(params, 2, limits::kVolumeSide));
}

// p0 Scale, p1 Thickness, p2 Resolution (truncated)
Mesh AlgorithmLibrary::generateSchwarzPSurface(const std::vector<AlgorithmParameter>& params)
{
    return MeshGenerator::surfels(periodicBox(params[0].value, SchwarzP{params[1].value}),
                                  count(params, 2, limits::kVolumeSide));
}

// p0 Scale, p2 Resolution (truncated); p1 Thickness is not read
Mesh AlgorithmLibrary::generateMinNeovius(const std::vector<AlgorithmParameter>& params)
{
    return MeshGenerator::surfels(periodicBox(params[0].value, Neovius{0.0f}),
                                  count(params, 2, limits::kVolumeSide));
}

// p0 Radius, p1 Height, p2 Turns, p3 Segments (truncated)
Mesh AlgorithmLibrary::generateMinHelicoid(const std::vector<AlgorithmParameter>& params)
{
    const float R = params[0].value;
    const float H = params[1].value;
    const float T = params[2].value;
    const int n = count(params, 3, limits::kSegments);
    const int m = n / 4;
    Mesh mesh;
    if (n > 0) {
        // vertices: rows are straight segments from the axis out to R
        for (int i = 0; i <= n; ++i) {
            const auto theta = static_cast<float>(
                (static_cast<double>(i) * angles::kTwoPi) / static_cast<double>(n) * static_cast<double>(T));
            const auto z =
                static_cast<float>(static_cast<double>(theta * H) / (angles::kTwoPi * static_cast<double>(T)));
            const float c = std::cos(theta), s = std::sin(theta);
            for (int k = 0; k <= m; ++k) {
                // Fewer than 4 segments leave one column, on the axis.
                const float rho = m > 0 ? (static_cast<float>(k) / static_cast<float>(m)) * R : 0.0f;
                mesh.vertices.emplace_back(Vec3(rho * c, rho * s, z));
            }
        }
        // indices
        if (m >= 1)
            appendGridTriangles(mesh, n, m);
    }
    mesh.computeNormals();
    return mesh;
}

// p0 Radius, p1 Height, p2 Segments (truncated)
Mesh AlgorithmLibrary::generateMinCatenoid(const std::vector<AlgorithmParameter>& params)
{
    const float c = params[0].value;
    const float H = params[1].value;
    const int n = count(params, 2, limits::kSegments);
    Mesh mesh;
    if (n > 0) {
        // vertices
        for (int i = 0; i <= n; ++i) {
            const float u = fullTurn(i, n);
            const float cu = std::cos(u), su = std::sin(u);
            for (int j = 0; j <= n; ++j) {
                const float v = (static_cast<float>(j) / static_cast<float>(n)) * H - H * 0.5f;
                const float rho = std::cosh(v / c) * c;
                mesh.vertices.emplace_back(Vec3(cu * rho, v, rho * su));
            }
        }
        // indices
        appendGridTriangles(mesh, n, n);
    }
    mesh.computeNormals();
    return mesh;
}

// p0 Scale, p1 Resolution (truncated)
Mesh AlgorithmLibrary::generateMinEnneper(const std::vector<AlgorithmParameter>& params)
{
    const float s = params[0].value;
    const int n = count(params, 1, limits::kSegments);
    Mesh mesh;
    if (n > 0) {
        // vertices over the parameter square [-2s, 2s]^2
        for (int i = 0; i <= n; ++i) {
            const float u = (static_cast<float>(i) / static_cast<float>(n) - 0.5f) * 4.0f * s;
            for (int j = 0; j <= n; ++j) {
                const float v = (static_cast<float>(j) / static_cast<float>(n) - 0.5f) * 4.0f * s;
                mesh.vertices.emplace_back(Vec3(u * v * v + (u - u * u * u / 3.0f),
                                                v - v * v * v / 3.0f + u * v * u,
                                                u * u - v * v));
            }
        }
        // indices
        appendGridTriangles(mesh, n, n);
    }
    mesh.computeNormals();
    return mesh;
}

// p0 Scale, p1 Thickness, p2 Resolution (truncated)
Mesh AlgorithmLibrary::generateGyroidSurfaceMC(const std::vector<AlgorithmParameter>& params)
{
    return periodicMarchingCubes(params[0].value, Gyroid{params[1].value}, count(params, 2, limits::kVolumeSide));
}

// p0 Scale, p1 Thickness, p2 Resolution (truncated)
Mesh AlgorithmLibrary::generateSchwarzPSurfaceMC(const std::vector<AlgorithmParameter>& params)
{
    return periodicMarchingCubes(params[0].value, SchwarzP{params[1].value}, count(params, 2, limits::kVolumeSide));
}

// p0 Scale, p1 Thickness, p2 Resolution (truncated)
Mesh AlgorithmLibrary::generateMinNeoviusMC(const std::vector<AlgorithmParameter>& params)
{
    return periodicMarchingCubes(params[0].value, Neovius{params[1].value}, count(params, 2, limits::kVolumeSide));
}
