#include "algorithms/AlgorithmLibrary.h"

#include "algorithms/DartBoard.h"
#include "algorithms/conventions.h"
#include "geometry/MeshGenerator.h"
#include "geometry/PointCloudMeshing.h"

#include <QCoreApplication>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

// Point-cloud samplers: each draws or lays out a list of points and hands it,
// with its last two parameters (method, method parameter), to the point-cloud
// mesher. They let the window process its events before and after sampling,
// since large counts take a while.

using namespace conventions;

using Points = std::vector<Vec3>;

namespace {

// Pending user actions run here; the window keeps the running call's inputs alive.
void letEventsRun()
{
    QCoreApplication::processEvents();
}

// Events run, the points are built, events run again; then the mesher takes
// them with the method (truncated) and its parameter from positions k and k + 1.
template <class Build>
Mesh sampledMesh(const ParameterList& params, size_t k, Build build)
{
    letEventsRun();
    const Points points = build();
    letEventsRun();
    const auto method = static_cast<PointCloudMeshing::MeshingMethod>(count(params, k));
    return PointCloudMeshing::pointsToMesh(points, method, params[k + 1].value);
}

// z, then y, then x, each uniform in [-a, a).
template <class Engine>
Vec3 drawInCube(Engine& g, float a)
{
    const float z = uniformFloat(g, -a, a);
    const float y = uniformFloat(g, -a, a);
    const float x = uniformFloat(g, -a, a);
    return Vec3(x, y, z);
}

// The golden-angle turn of point i, in double and rounded once.
float spiralAngle(int i)
{
    return static_cast<float>(static_cast<double>(i) * angles::kTwoPi / static_cast<double>(1.618034f));
}

// m points on a Fibonacci spiral over the unit sphere, from +Y to -Y. A single
// point would make the step 0/0; it sits at the top instead.
Points fibonacciSphere(int m)
{
    Points points;
    if (m > 0)
        points.reserve(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
        const float t = steps::fraction(i, m - 1);
        const float y = 1.0f - (t + t);
        const float r = std::sqrt(1.0f - y * y);
        const float theta = spiralAngle(i);
        points.emplace_back(r * std::cos(theta), y, std::sin(theta) * r);
    }
    return points;
}

// Radical inverse of i in base b (b >= 2).
float radicalInverse(int i, int b)
{
    const auto fb = static_cast<float>(b);
    float f = 1.0f / fb;
    float sum = 0.0f;
    do {
        sum += static_cast<float>(i % b) * f;
        f = f / fb;
        i = i / b;
    } while (i > 0);
    return sum;
}

// Voxel key as an int, saturating: a tiny or zero voxel size sends x / s
// past int's range (or to NaN), which would be undefined to convert.
int voxelKey(float v, float s)
{
    return toInt(std::floor(v / s));
}

} // namespace

// Uniform points in a cube: p0 Count (truncated), p1 Radius (half the side); p2, p3 meshing.
Mesh AlgorithmLibrary::generatePCRandomScatter(const ParameterList& params)
{
    const int n = count(params, 0, limits::kSamples);
    const float R = params[1].value;
    std::mt19937 g = freshTwister();
    return sampledMesh(params, 2, [&] {
        Points points;
        for (int i = 0; i < n; ++i)
            points.push_back(drawInCube(g, R));
        return points;
    });
}

// A regular grid centred on the origin: p0..p2 Grid X, Y, Z (truncated), p3 Spacing; p4, p5 meshing.
Mesh AlgorithmLibrary::generatePCGridSample(const ParameterList& params)
{
    const int gx = count(params, 0, limits::kVolumeSide);
    const int gy = count(params, 1, limits::kVolumeSide);
    const int gz = count(params, 2, limits::kVolumeSide);
    const float s = params[3].value;
    return sampledMesh(params, 4, [&] {
        Points points;
        if (gx > 0 && gy > 0 && gz > 0)
            points.reserve(static_cast<size_t>(gx) * static_cast<size_t>(gy) * static_cast<size_t>(gz));
        // An even count reaches one step further on the negative side.
        for (int i = -(gx / 2); i <= gx - gx / 2 - 1; ++i)
            for (int j = -(gy / 2); j <= gy - gy / 2 - 1; ++j)
                for (int k = -(gz / 2); k <= gz - gz / 2 - 1; ++k)
                    points.emplace_back(static_cast<float>(i) * s, static_cast<float>(j) * s, static_cast<float>(k) * s);
        return points;
    });
}

// Dart throwing in a cube, always keeping the first point: p0 Count (truncated),
// p1 Min Distance, p2 Radius (half the side); p3, p4 meshing.
Mesh AlgorithmLibrary::generatePCPoissonDisk(const ParameterList& params)
{
    const int n = count(params, 0, limits::kDarts);
    const float d = params[1].value;
    const float R = params[2].value;
    std::mt19937 g = freshTwister();
    DartBoard board(R, d);
    board.tryAdd(drawInCube(g, R)); // the first point is always kept
    return sampledMesh(params, 3, [&] {
        board.throwDarts([&] { return drawInCube(g, R); }, n, static_cast<int64_t>(n) * 30);
        return board.takePoints();
    });
}

// One jittered point per cell of a grid a little larger than needed, stopping
// at the count: p0 Count (truncated), p1 Radius; p2, p3 meshing.
Mesh AlgorithmLibrary::generatePCBlueNoise(const ParameterList& params)
{
    const int n = count(params, 0, limits::kSamples);
    const float R = params[1].value;
    std::mt19937 g = freshTwister();
    return sampledMesh(params, 2, [&] {
        const int cells = static_cast<int>(std::cbrt(static_cast<double>(n))) + 1;
        const float cell = (R + R) / static_cast<float>(cells);
        const float jitter = cell * 0.3f;
        const int first = -(cells / 2);
        const int last = cells - cells / 2 - 1;

        Points points;
        if (n > 0)
            points.reserve(static_cast<size_t>(n));
        for (int a = first; a <= last && static_cast<int>(points.size()) < n; ++a)
            for (int b = first; b <= last && static_cast<int>(points.size()) < n; ++b)
                for (int c = first; c <= last && static_cast<int>(points.size()) < n; ++c) {
                    const Vec3 j = drawInCube(g, jitter);
                    points.emplace_back(static_cast<float>(a) * cell + j.x, static_cast<float>(b) * cell + j.y,
                                        static_cast<float>(c) * cell + j.z);
                }
        return points;
    });
}

// Points on the triangles of a unit sphere, every triangle equally likely:
// p0 Count (truncated); p1, p2 meshing.
Mesh AlgorithmLibrary::generatePCSurfaceSample(const ParameterList& params)
{
    const int n = count(params, 0, limits::kSamples);
    const Mesh base = MeshGenerator::createSphere(1.0f, 32, 16);
    const uint64_t T = base.triangles.size();
    std::mt19937 g = freshTwister();
    return sampledMesh(params, 1, [&] {
        Points points;
        for (int i = 0; i < n; ++i) {
            const Triangle& tri = base.triangles[drawBelow(g, T)];
            float u = unitFloat(g);
            float v = unitFloat(g);
            if (u + v > 1.0f) {
                u = 1.0f - u;
                v = 1.0f - v;
            }
            const float w = (1.0f - u) - v;
            const Vec3& a = base.vertices[tri.i0].position;
            const Vec3& b = base.vertices[tri.i1].position;
            const Vec3& c = base.vertices[tri.i2].position;
            points.push_back(a * u + b * v + c * w);
        }
        return points;
    });
}

// Uniform points in a ball, polar axis along Z: p0 Count (truncated), p1 Radius; p2, p3 meshing.
Mesh AlgorithmLibrary::generatePCVolumeSample(const ParameterList& params)
{
    const int n = count(params, 0, limits::kSamples);
    const float R = params[1].value;
    std::mt19937 g = freshTwister();
    return sampledMesh(params, 2, [&] {
        Points points;
        for (int i = 0; i < n; ++i) {
            const float twoU = 2.0f * unitFloat(g);
            const auto theta = static_cast<float>(static_cast<double>(twoU) * angles::kPi);
            const float phi = std::acos(2.0f * unitFloat(g) - 1.0f);
            const float r = R * std::cbrt(unitFloat(g));
            const float sp = std::sin(phi);
            points.emplace_back(r * sp * std::cos(theta), r * sp * std::sin(theta), std::cos(phi) * r);
        }
        return points;
    });
}

// A Fibonacci spiral on a sphere: p0 Count (truncated), p1 Radius; p2, p3 meshing.
Mesh AlgorithmLibrary::generatePCFibonacciSphere(const ParameterList& params)
{
    const int n = count(params, 0, limits::kSamples);
    const float R = params[1].value;
    return sampledMesh(params, 2, [&] {
        // Scaling the unit spiral gives the same products as scaling each coordinate.
        Points points = fibonacciSphere(n);
        for (Vec3& p : points)
            p *= R;
        return points;
    });
}

// Halton points in [-2, 2)^3 from index 1, z in base p1 + p2: p0 Count, p1 Base 1,
// p2 Base 2 (all truncated); p3, p4 meshing.
Mesh AlgorithmLibrary::generatePCHaltonSequence(const ParameterList& params)
{
    const int n = count(params, 0, limits::kSamples);
    // A base past the point count leaves one digit per index; capped, the
    // third base b1 + b2 cannot overflow.
    const int b1 = count(params, 1, limits::kSamples);
    const int b2 = count(params, 2, limits::kSamples);
    return sampledMesh(params, 3, [&] {
        Points points;
        // A base below 2 never ends the digit loop (1) or divides by zero (0).
        if (b1 >= 2 && b2 >= 2) {
            for (int i = 1; i <= n; ++i) {
                const float hx = radicalInverse(i, b1);
                const float hy = radicalInverse(i, b2);
                const float hz = radicalInverse(i, b1 + b2);
                points.emplace_back(hx * 4.0f - 2.0f, hy * 4.0f - 2.0f, hz * 4.0f - 2.0f);
            }
        }
        return points;
    });
}

// Digit sums from index 0: x the base-2 radical inverse, y and z the base-3 digits
// equal to 1 and to 2, spread to twice p1 Scale. p0 Count (truncated); p2, p3 meshing.
Mesh AlgorithmLibrary::generatePCSobolSequence(const ParameterList& params)
{
    const int n = count(params, 0, limits::kSamples);
    const float S = params[1].value;
    return sampledMesh(params, 2, [&] {
        Points points;
        for (int i = 0; i < n; ++i) {
            float x = 0.0f;
            float power = 2.0f;
            for (int v = i; v > 0; v >>= 1, power *= 2.0f)
                if (v & 1)
                    x += 1.0f / power;

            float y = 0.0f, z = 0.0f;
            power = 3.0f;
            for (int v = i; v > 0; v /= 3, power *= 3.0f) {
                if (v % 3 == 1)
                    y += 1.0f / power;
                else if (v % 3 == 2)
                    z += 1.0f / power;
            }

            const float sx = (x - 0.5f) * S;
            const float sy = (y - 0.5f) * S;
            const float sz = (z - 0.5f) * S;
            points.emplace_back(sx + sx, sy + sy, sz + sz);
        }
        return points;
    });
}

// One random point per cell of [-1, 1)^3, drawn x first: p0..p2 Strata X, Y, Z
// (truncated); p3, p4 meshing.
Mesh AlgorithmLibrary::generatePCStratifiedSample(const ParameterList& params)
{
    const int nx = count(params, 0, limits::kVolumeSide);
    const int ny = count(params, 1, limits::kVolumeSide);
    const int nz = count(params, 2, limits::kVolumeSide);
    const float dx = 2.0f / static_cast<float>(nx);
    const float dy = 2.0f / static_cast<float>(ny);
    const float dz = 2.0f / static_cast<float>(nz);
    std::mt19937 g = freshTwister();
    return sampledMesh(params, 3, [&] {
        Points points;
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k) {
                    const float x = unitFloat(g) * dx + (static_cast<float>(i) * dx - 1.0f);
                    const float y = unitFloat(g) * dy + (static_cast<float>(j) * dy - 1.0f);
                    const float z = unitFloat(g) * dz + (static_cast<float>(k) * dz - 1.0f);
                    points.emplace_back(x, y, z);
                }
        return points;
    });
}

// Dart throwing of non-overlapping spheres: p0 Count (truncated), p1 Sphere Radius,
// p2 Domain Size (half the side); p3, p4 meshing.
Mesh AlgorithmLibrary::generatePCSpherePacking(const ParameterList& params)
{
    const int n = count(params, 0, limits::kDarts);
    const float r = params[1].value;
    const float D = params[2].value;
    std::mt19937 g = freshTwister();
    return sampledMesh(params, 3, [&] {
        DartBoard board(D, r + r);
        board.throwDarts([&] { return drawInCube(g, D); }, n, static_cast<int64_t>(n) * 100);
        return board.takePoints();
    });
}

// 5000 random points in [-2, 2)^3 averaged per voxel, voxels in key order:
// p0 Voxel Size; p1, p2 meshing.
Mesh AlgorithmLibrary::generatePCVoxelDownsample(const ParameterList& params)
{
    const float s = params[0].value;
    std::mt19937 g = freshTwister();
    return sampledMesh(params, 1, [&] {
        Points drawn;
        drawn.reserve(5000);
        for (int i = 0; i < 5000; ++i)
            drawn.push_back(drawInCube(g, 2.0f));
        letEventsRun();

        struct Voxel {
            Vec3 sum;
            int count = 0;
        };
        std::map<std::tuple<int, int, int>, Voxel> voxels;
        for (const Vec3& p : drawn) {
            Voxel& v = voxels[{voxelKey(p.x, s), voxelKey(p.y, s), voxelKey(p.z, s)}];
            v.sum += p;
            ++v.count;
        }
        Points points;
        points.reserve(voxels.size());
        for (const auto& [key, v] : voxels)
            points.push_back(v.sum * (1.0f / static_cast<float>(v.count)));
        return points;
    });
}

// A fixed unit Fibonacci sphere of 500 points: p0 K Neighbors not read; p1, p2 meshing.
Mesh AlgorithmLibrary::generatePCNormalEstimate(const ParameterList& params)
{
    return sampledMesh(params, 1, [] { return fibonacciSphere(500); });
}

// 1000 random points in [-2, 2)^3: p0 K Neighbors, p1 Std Dev not read; p2, p3 meshing.
Mesh AlgorithmLibrary::generatePCOutlierRemoval(const ParameterList& params)
{
    std::mt19937 g = freshTwister();
    return sampledMesh(params, 2, [&] {
        Points points;
        points.reserve(1000);
        for (int i = 0; i < 1000; ++i)
            points.push_back(drawInCube(g, 2.0f));
        return points;
    });
}

// A fixed unit Fibonacci sphere of 200 points: p0 Iterations, p1 Tolerance not read; p2, p3 meshing.
Mesh AlgorithmLibrary::generatePCICPAlign(const ParameterList& params)
{
    return sampledMesh(params, 2, [] { return fibonacciSphere(200); });
}
