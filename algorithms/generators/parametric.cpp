#include "algorithms/AlgorithmLibrary.h"

#include "algorithms/conventions.h"
#include "geometry/MeshGenerator.h"
#include "geometry/Steps.h"
#include "geometry/TubeSweep.h"

#include <cmath>

using conventions::count;
using conventions::fraction;
using conventions::fullTurn;
namespace limits = conventions::limits;

namespace {

// Points of a curve sampled at t = 2π·i/n for i = 0..n (both ends included).
template <class Point>
std::vector<Vec3> sampleTurn(int n, Point point)
{
    std::vector<Vec3> curve;
    if (n >= 0)
        curve.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        curve.push_back(point(fullTurn(i, n)));
    return curve;
}

TubeSweep openTube(int sides, float radius, bool normalise)
{
    TubeSweep tube;
    tube.sides = sides;
    tube.radius = radius;
    tube.normalise = normalise;
    return tube;
}

} // namespace

// p0 radius, p1 spirals (truncated), p2 turns, p3 resolution (truncated; rings are half of it).
Mesh AlgorithmLibrary::generateSpiralSphere(const ParameterList& params)
{
    const float R = params[0].value;
    const auto k = static_cast<float>(count(params, 1));
    const float T = params[2].value;
    const int n = count(params, 3, limits::kSegments);

    Mesh mesh = MeshGenerator::createSphere(R, n, n / 2);
    for (Vertex& v : mesh.vertices) {
        Vec3& p = v.position;
        const float theta = std::atan2(p.z, p.x);
        // y/R is 0 for a sphere of radius 0, where every vertex is the origin.
        const float lat = steps::ratio(p.y, R) * T;
        const double a = static_cast<double>(theta * k) + static_cast<double>(lat) * angles::kPi;
        const float f = static_cast<float>(std::sin(a)) * 0.1f + 1.0f;
        p = Vec3(p.x * f, p.y * f, p.z * f);
    }
    mesh.computeNormals();
    return mesh;
}

// p0 major radius, p1 minor radius, p2 twist amount, p3 segments (truncated; the tube has half of them).
Mesh AlgorithmLibrary::generateTwistedTorus(const ParameterList& params)
{
    const float R = params[0].value;
    const float r = params[1].value;
    const float w = params[2].value;
    const int N = count(params, 3, limits::kSegments);
    const int M = N / 2;

    Mesh mesh;
    if (N >= 0) {
        // vertices: ring around Y, the cross-section turned by u·w
        for (int i = 0; i <= N; ++i) {
            const float u = fullTurn(i, N);
            const float cu = std::cos(u), su = std::sin(u);
            for (int j = 0; j <= M; ++j) {
                const float v = fullTurn(j, M) + u * w;
                const float cv = std::cos(v), sv = std::sin(v);
                const float rho = cv * r + R;
                mesh.vertices.emplace_back(Vec3(cu * rho, r * sv, rho * su));
            }
        }
        // indices
        if (N >= 2)
            appendGridTriangles(mesh, N, M);
    }
    mesh.computeNormals();
    return mesh;
}

// p0 amplitude, p1 frequency X, p2 frequency Z, p3 resolution (truncated).
Mesh AlgorithmLibrary::generateParametricWave(const ParameterList& params)
{
    const float A = params[0].value;
    const float fx = params[1].value;
    const float fy = params[2].value;
    const int n = count(params, 3, limits::kSegments);

    Mesh mesh;
    if (n >= 0) {
        // vertices over -2.5..2.5 in X and Z
        for (int i = 0; i <= n; ++i) {
            const float e = fraction(i, n) * 5.0f - 2.5f;
            const float g = std::cos(fy * e);
            for (int j = 0; j <= n; ++j) {
                const float h = fraction(j, n) * 5.0f - 2.5f;
                mesh.vertices.emplace_back(Vec3(h, std::sin(fx * h) * A * g, e));
            }
        }
        // indices
        appendGridTriangles(mesh, n, n);
    }
    mesh.computeNormals();
    return mesh;
}

// p0 radius, p1 coil radius, p2 turns, p3 pitch, p4 segments per turn (truncated).
Mesh AlgorithmLibrary::generateSpringCoil(const ParameterList& params)
{
    const float R = params[0].value;
    const float r = params[1].value;
    const float T = params[2].value;
    const float P = params[3].value;
    // Rings are segments per turn times turns: the product saturates like a count.
    const int N = conventions::capped(conventions::toInt(static_cast<float>(count(params, 4)) * T),
                                      limits::kCurveSamples);

    Mesh mesh;
    if (N >= 0) {
        // vertices: rings of eight along the helix, climbing P per turn
        for (int i = 0; i <= N; ++i) {
            const auto t = static_cast<float>(static_cast<double>(2.0f * (fraction(i, N) * T)) * angles::kPi);
            const float ct = std::cos(t), st = std::sin(t);
            const auto h = static_cast<float>(static_cast<double>(t * P) / angles::kTwoPi);
            for (int j = 0; j < 8; ++j) {
                const float phi = fullTurn(j, 8);
                const float e = std::cos(phi) * r;
                mesh.vertices.emplace_back(Vec3(e * ct + R * ct, std::sin(phi) * r + h, st * e + R * st));
            }
        }
        // indices: each ring closed around and joined to the next
        for (int i = 0; i < N; ++i) {
            for (int j = 0; j < 8; ++j) {
                const auto a = static_cast<uint32_t>(8 * i + j);
                const auto a1 = static_cast<uint32_t>(8 * i + (j + 1) % 8);
                mesh.triangles.push_back({a, a + 8, a1});
                mesh.triangles.push_back({a1, a + 8, a1 + 8});
            }
        }
    }
    mesh.computeNormals();
    return mesh;
}

// p0 A, p1 B, p2 C (frequencies along X, Y, Z), p3 segments (truncated).
Mesh AlgorithmLibrary::generateParamLissajous(const ParameterList& params)
{
    const float A = params[0].value;
    const float B = params[1].value;
    const float C = params[2].value;
    const std::vector<Vec3> curve = sampleTurn(count(params, 3, limits::kCurveSamples), [&](float t) {
        return Vec3(std::sin(A * t), std::sin(B * t), std::sin(t * C));
    });
    // The up test sees the raw difference, so only long steep segments switch.
    return openTube(8, 0.05f, false).sweep(curve);
}

// p0 N, p1 D (petals N/D), p2 scale, p3 segments (truncated).
Mesh AlgorithmLibrary::generateParamRose(const ParameterList& params)
{
    // D = 0 has no ratio; the curve is then the plain circle of k = 0.
    const float k = steps::ratio(params[0].value, params[1].value);
    const float S = params[2].value;
    const std::vector<Vec3> curve = sampleTurn(count(params, 3, limits::kCurveSamples), [&](float t) {
        const float rho = std::cos(t * k) * S;
        return Vec3(std::cos(t) * rho, rho * std::sin(t), 0.0f);
    });
    TubeSweep tube = openTube(8, 0.05f, false);
    tube.planar = true;
    tube.skipShort = true;
    return tube.sweep(curve);
}

// p0 radius, p1 height, p2 turns, p3 segments (truncated).
Mesh AlgorithmLibrary::generateParamHelix(const ParameterList& params)
{
    const float R = params[0].value;
    const float H = params[1].value;
    const float T = params[2].value;
    const int n = count(params, 3, limits::kCurveSamples);

    std::vector<Vec3> curve;
    const double sweep = static_cast<double>(2.0f * T) * angles::kPi;
    for (int i = 0; i <= n; ++i) {
        // With no segments the single point sits at the start.
        const auto theta = n == 0 ? 0.0f : static_cast<float>(static_cast<double>(i) * sweep / static_cast<double>(n));
        const float y = steps::ratio(static_cast<float>(i) * H, static_cast<float>(n));
        curve.emplace_back(R * std::cos(theta), y, std::sin(theta) * R);
    }
    return openTube(8, 0.08f, true).sweep(curve);
}

// p0 segments (truncated), p1 profile scale (radii only).
Mesh AlgorithmLibrary::generateLathe(const ParameterList& params)
{
    const float s = params[1].value;
    const std::vector<Vec3> profile = {
        Vec3(0.5f * s, 0.0f, 0.0f),
        Vec3(s, 0.3f, 0.0f),
        Vec3(0.8f * s, 0.6f, 0.0f),
        Vec3(0.5f * s, 1.0f, 0.0f),
    };
    return MeshGenerator::lathe(profile, count(params, 0, limits::kSegments));
}

// p0 segments (truncated), p1 blend factor (the upper ring's radius from 0.5 to 1).
Mesh AlgorithmLibrary::generateLoft(const ParameterList& params)
{
    const int S = count(params, 0, limits::kSegments);
    const float rho = params[1].value * 0.5f + 0.5f;

    std::vector<Vec3> lower, upper;
    for (int i = 0; i < S; ++i) {
        const auto a = static_cast<float>(static_cast<double>(static_cast<float>(2 * i)) * angles::kPi /
                                          static_cast<double>(S));
        const float c = std::cos(a), s = std::sin(a);
        lower.emplace_back(c, 0.0f, s);
        upper.emplace_back(rho * c, 2.0f, rho * s);
    }
    return MeshGenerator::loft({lower, upper});
}

// p0 radius, p1 width, p2 segments (truncated).
Mesh AlgorithmLibrary::generateMobiusStrip(const ParameterList& params)
{
    return MeshGenerator::createMobiusStrip(params[0].value, params[1].value,
                                            count(params, 2, limits::kCurveSamples));
}

// p1 segments (truncated); p0 scale is not read.
Mesh AlgorithmLibrary::generateKleinBottle(const ParameterList& params)
{
    return MeshGenerator::createKleinBottle(count(params, 1, limits::kSegments));
}

// p0 scale, p2 segments (truncated); p1 tube radius is not read.
Mesh AlgorithmLibrary::generateTrefoilKnot(const ParameterList& params)
{
    return MeshGenerator::createTrefoilKnot(params[0].value, count(params, 2, limits::kCurveSamples));
}

// p0 scale, p1 tube radius, p2 segments (truncated).
Mesh AlgorithmLibrary::generateTopoFigureEightKnot(const ParameterList& params)
{
    const float S = params[0].value;
    const std::vector<Vec3> curve = sampleTurn(count(params, 2, limits::kCurveSamples), [&](float t) {
        const float w = std::cos(t + t) + 2.0f;
        const float t3 = 3.0f * t;
        return Vec3(std::cos(t3) * w * S, w * std::sin(t3) * S, std::sin(4.0f * t) * S);
    });
    // The last point repeats the first; its near-zero closing segment still makes a ring.
    TubeSweep tube = openTube(12, params[1].value, true);
    tube.closed = true;
    return tube.sweep(curve);
}

// p0 scale, p1 segments (truncated).
Mesh AlgorithmLibrary::generateTopoHeart(const ParameterList& params)
{
    const float S = params[0].value;
    const std::vector<Vec3> curve = sampleTurn(count(params, 1, limits::kCurveSamples), [&](float t) {
        const float x = std::pow(std::sin(t), 3.0f) * 16.0f * S * 0.1f;
        const float y = (((std::cos(t) * 13.0f - std::cos(t + t) * 5.0f) - 2.0f * std::cos(3.0f * t)) -
                         std::cos(4.0f * t)) *
                        S * 0.1f;
        return Vec3(x, y, 0.0f);
    });
    // The closing segment is too short and is skipped; the ring wrap closes the tube.
    TubeSweep tube = openTube(8, 0.08f * S, true);
    tube.closed = true;
    tube.planar = true;
    tube.skipShort = true;
    return tube.sweep(curve);
}
