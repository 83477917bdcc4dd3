#include "algorithms/AlgorithmLibrary.h"

#include "algorithms/conventions.h"
#include "geometry/MeshGenerator.h"
#include "geometry/TubeSweep.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Tessellations: kernel parts (boxes, struts, balls, plates, rings) set out
// on rings and grids. The Lorenz attractor: an integrated curve in a tube.

using namespace conventions;

namespace {

// Point at radius rho and angle a in the XZ plane.
Vec3 onCircle(float rho, float a)
{
    return Vec3(rho * std::cos(a), 0.0f, rho * std::sin(a));
}

// 2π·k/n for counts that may pass int's range, rounded once from double.
float turn(int64_t k, int64_t n)
{
    return static_cast<float>(angles::kTwoPi * static_cast<double>(k) / static_cast<double>(n));
}

// Past this the Euler steps have run away: the squares and cross products
// that the tube and its normals take of such points would overflow.
constexpr float kDiverged = 1.0e6f;

bool bounded(float x, float y, float z)
{
    return std::fabs(x) <= kDiverged && std::fabs(y) <= kDiverged && std::fabs(z) <= kDiverged;
}

} // namespace

// Flat boxes on a wavy ring: p0 iterations (truncated, 5·2^n boxes), p1 scale, p2 thickness.
Mesh AlgorithmLibrary::generatePenroseTiling(const ParameterList& params)
{
    const int n = count(params, 0);
    const float S = params[1].value;
    const float t = params[2].value;

    Mesh mesh;
    // Below 0 there is no box; past the limit the count would soon leave
    // memory (and from 29 on an int), and that gives none either.
    if (n < 0 || n > limits::kPenroseLevels)
        return mesh;
    const int m = 5 << n;

    const Mesh box = MeshGenerator::createCube(1.0f);
    reserveFor(mesh, static_cast<size_t>(m), box);
    for (int i = 0; i < m; ++i) {
        const float theta = fullTurn(i, m);
        const float r = (std::sin(1.618034f * theta) * 0.5f + 1.0f) * S;
        appendTransformed(mesh, box, Vec3(r * std::cos(theta), 0.0f, r * std::sin(theta)),
                          Vec3(0.3f * S, t, 0.5f * S), Vec3(0.0f, theta, 0.0f));
    }
    mesh.computeNormals();
    return mesh;
}

// Concentric polygons joined by spokes, a ball at each corner: p0 symmetry (truncated),
// p1 radius, p2 complexity (truncated, layers beyond the first), p3 line width.
Mesh AlgorithmLibrary::generateIslamicPattern(const ParameterList& params)
{
    const int q = count(params, 0, limits::kIslamicSymmetry);
    const float R = params[1].value;
    const int C = count(params, 2, limits::kIslamicLayers);
    const float w = params[3].value;

    Mesh mesh;
    if (C < 0)
        return mesh;

    const Mesh ball = MeshGenerator::createSphere(1.5f * w, 8, 6);
    float outer = R; // radius of the previous layer
    for (int64_t i = 0; i <= C; ++i) {
        const int64_t c = (i + 1) * q;
        const float r = (1.0f - 0.15f * static_cast<float>(i)) * R;
        if (c > 0) {
            // chords, each followed by its spoke out to the previous layer
            Vec3 from = onCircle(r, turn(0, c));
            for (int64_t k = 1; k <= c; ++k) {
                const float a0 = turn(k - 1, c);
                const Vec3 to = onCircle(r, turn(k, c));
                appendStrut(mesh, w, (to - from).length(), 8, from, to);
                if (i > 0)
                    appendStrut(mesh, 0.7f * w, std::fabs(outer - r), 6, from, onCircle(outer, a0));
                from = to;
            }
            // corners
            for (int64_t j = 0; j < c; ++j)
                appendTransformed(mesh, ball, onCircle(r, turn(j, c)));
        }
        outer = r;
    }
    mesh.computeNormals();
    return mesh;
}

// A grid of square plates, each turned a random quarter about Z: p0 grid size (truncated),
// p1 tile size; p2 randomness and p3 extrusion are not read.
Mesh AlgorithmLibrary::generateTruchetTiles(const ParameterList& params)
{
    const int g = count(params, 0, limits::kGridSide);
    const float T = params[1].value;

    Mesh mesh;
    if (g <= 0)
        return mesh;

    std::mt19937 random = freshTwister();
    const Mesh plate = MeshGenerator::createPlane(T, T, 2, 2);
    reserveFor(mesh, static_cast<size_t>(g) * static_cast<size_t>(g), plate);
    const float half = 0.5f * static_cast<float>(g);
    for (int i = 0; i < g; ++i) {
        for (int j = 0; j < g; ++j) {
            const int k = uniformInt(random, 0, 3);
            Mesh tile = plate;
            tile.transform(Vec3(0.0f, 0.0f, 0.0f), Vec3(1.0f, 1.0f, 1.0f),
                           Vec3(0.0f, 0.0f, static_cast<float>(k * angles::kPi * 0.5)));
            appendTransformed(mesh, tile,
                              Vec3((static_cast<float>(i) - half) * T, (static_cast<float>(j) - half) * T, 0.0f));
        }
    }
    mesh.computeNormals();
    return mesh;
}

// Small flat rings evenly on a circle: p0 base count (truncated), p1 radius;
// p2 iterations and p3 scale factor are not read.
Mesh AlgorithmLibrary::generateModularCircles(const ParameterList& params)
{
    const int n = count(params, 0, limits::kSegments);
    const float R = params[1].value;

    Mesh mesh;
    if (n <= 0)
        return mesh;

    // Each ring keeps the normals its move computed: the rings share no vertices.
    const Mesh ring = MeshGenerator::createTorus(0.3f, 0.1f, 16, 8);
    reserveFor(mesh, static_cast<size_t>(n), ring);
    for (int i = 0; i < n; ++i) {
        const float a = fullTurn(i, n);
        appendTransformed(mesh, ring, Vec3(R * std::cos(a), 0.0f, R * std::sin(a)));
    }
    return mesh;
}

// The Lorenz system by Euler steps of 0.01 from (1,1,1), swept by a thin open tube:
// p0 sigma, p1 rho, p2 beta, p3 iterations (truncated), p4 scale.
Mesh AlgorithmLibrary::generateLorenzAttractor(const ParameterList& params)
{
    const float sigma = params[0].value;
    const float rho = params[1].value;
    const float beta = params[2].value;
    const int N = count(params, 3, limits::kTracePoints);
    const float s = params[4].value;

    // The start point is not on the curve. A run that diverges (constants far
    // outside the sliders' ranges) ends where it leaves the bounded region.
    std::vector<Vec3> curve;
    if (N > 0)
        curve.reserve(static_cast<size_t>(N));
    float x = 1.0f, y = 1.0f, z = 1.0f;
    for (int i = 0; i < N; ++i) {
        const float nx = (y - x) * sigma * 0.01f + x;
        const float ny = ((rho - z) * x - y) * 0.01f + y;
        const float nz = (x * y - beta * z) * 0.01f + z;
        if (!bounded(nx, ny, nz))
            break;
        x = nx;
        y = ny;
        z = nz;
        curve.emplace_back(x * s, y * s, z * s);
    }

    TubeSweep tube;
    tube.closed = false;
    tube.sides = 6;
    tube.radius = 0.02f;
    tube.planar = false;
    tube.upSwitch = 0.99f;
    tube.normalise = true;
    tube.skipShort = true;
    tube.normaliseBinormal = false; // n and t are unit already
    return tube.sweep(curve);
}
