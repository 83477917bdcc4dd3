#include "algorithms/AlgorithmLibrary.h"

#include "algorithms/conventions.h"
#include "geometry/MeshGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

// Organic forms: a logarithmic-spiral shell, a flower, a branching coral, a
// faceted crystal, a tentacle and a veined leaf.

using namespace conventions;

namespace {

uint32_t idx(int i)
{
    return static_cast<uint32_t>(i);
}

// The coral's working state for one call: the engine, its three draws and
// the mesh every branch is appended to.
struct Coral {
    Mesh& mesh;
    std::mt19937& engine;
    float growth;
    float jitter;

    // A cone from s along d, then its children depth first, each child's whole
    // subtree before the next child's draws.
    void grow(const Vec3& s, const Vec3& d, float r, int k) const
    {
        if (k <= 0 || r < 0.05f)
            return;
        const float length = growth * r;
        const Vec3 end = s + d * length;
        Mesh cone = MeshGenerator::createCone(r, length, 6);
        placeCone(cone, s, d);
        append(mesh, cone);
        if (k == 1)
            return;
        const int children = k % 3 + 2;
        for (int c = 0; c < children; ++c) {
            const float alpha = uniformFloat(engine, 0.0f, 6.2831855f);
            const float t = uniformFloat(engine, 0.3f, 0.8f);
            Vec3 n = d * (1.0f - t) + Vec3(std::cos(alpha), std::sin(alpha), 0.0f) * t;
            n.x += uniformFloat(engine, -jitter, jitter);
            n.y += uniformFloat(engine, -jitter, jitter);
            n.z += uniformFloat(engine, -jitter, jitter);
            grow(end, n.normalizedUnlessZero(), 0.7f * r, k - 1);
        }
    }
};

// A four-sided vein piece spanning a to b.
Mesh veinPiece(const Vec3& a, const Vec3& b, float radius)
{
    const Segment segment = segmentBetween(a, b);
    Mesh piece = MeshGenerator::createCylinder(radius, segment.length, 4);
    placeCylinder(piece, segment);
    return piece;
}

} // namespace

// Tube along a logarithmic spiral in the XY plane: p0 Growth Rate, p1 Turns, p2 Radius, p3 Segments (truncated).
Mesh AlgorithmLibrary::generateShellStructure(const ParameterList& params)
{
    const float g = params[0].value;
    const float T = params[1].value;
    const float R = params[2].value;
    const int N = count(params, 3, limits::kCurveSamples);

    Mesh mesh;
    if (N >= 0) {
        // vertices: rings of 17, the last repeating the first angle
        for (int i = 0; i <= N; ++i) {
            const float turn = fraction(i, N) * T * 2.0f;
            const auto theta = static_cast<float>(static_cast<double>(turn) * angles::kPi);
            const float ct = std::cos(theta), st = std::sin(theta);
            const float r = R * std::exp(g * theta);
            const float rho = 0.3f * r;
            for (int j = 0; j <= 16; ++j) {
                const auto phi = static_cast<float>(static_cast<double>(j) * angles::kTwoPi * 0.0625);
                const float w = r + rho * std::cos(phi);
                mesh.vertices.emplace_back(Vec3(w * ct, w * st, rho * std::sin(phi)));
            }
        }
        // indices
        appendGridTriangles(mesh, N, 16);
    }
    mesh.computeNormals();
    return mesh;
}

// The same shell under its conch entry.
Mesh AlgorithmLibrary::generateOrgShellConch(const ParameterList& params)
{
    return generateShellStructure(params);
}

// The same shell, kept as a library operation with no entry of its own.
Mesh AlgorithmLibrary::generateShellGrowth(const ParameterList& params)
{
    return generateShellStructure(params);
}

// Centre sphere and petals fanned round Z: p0 Petal Count (truncated), p1 Petal Length, p2 Petal Width, p3 Curvature.
Mesh AlgorithmLibrary::generateFlowerPetals(const ParameterList& params)
{
    const int n = count(params, 0, limits::kSegments);
    const float L = params[1].value;
    const double W = params[2].value;
    const double C = params[3].value;

    Mesh mesh = MeshGenerator::createSphere(0.2f, 8, 6);
    for (int i = 0; i < n; ++i) {
        const float theta = fullTurn(i, n);
        const float ct = std::cos(theta), st = std::sin(theta);

        // vertices: 11 rows of 7 along +Y, pinched at both ends
        Mesh petal;
        for (int r = 0; r <= 10; ++r) {
            const float along = static_cast<float>(r) / 10.0f;
            const double s = r == 0 ? 0.0 : std::sin(static_cast<double>(along) * angles::kPi);
            const auto h = static_cast<float>(W * s);
            const auto b = static_cast<float>(s * C * 0.3);
            const float y = along * L;
            for (int c = 0; c <= 6; ++c) {
                const float t = static_cast<float>(c) / 6.0f - 0.5f;
                const float x = h * t;
                const float z = (1.0f - 2.0f * std::fabs(t)) * b;
                petal.vertices.emplace_back(Vec3(x * ct - y * st, x * st + y * ct, z));
            }
        }
        // indices
        appendGridTriangles(petal, 10, 6);
        append(mesh, petal);
    }
    mesh.computeNormals();
    return mesh;
}

// Cones branching from the origin up +Z, leaning at random: p0 Base Radius, p1 Growth Factor, p2 Iterations (truncated), p3 Randomness.
Mesh AlgorithmLibrary::generateCoralGrowth(const ParameterList& params)
{
    const float R0 = params[0].value;
    const float G = params[1].value;
    const int D = count(params, 2, limits::kCoralDepth);
    const float rho = params[3].value;

    Mesh mesh;
    std::mt19937 engine = freshTwister();
    const Coral coral{mesh, engine, G, rho};
    // Depth is the iteration count and radii shrink by 0.7 a level, so the
    // recursion ends after at most D levels.
    coral.grow(Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), R0, D);
    mesh.computeNormals();
    return mesh;
}

// Two staggered rings between two apexes on Y: p0 Size, p1 Facets (truncated, kept to 4..12); p2 Complexity unread.
Mesh AlgorithmLibrary::generateOrgCrystal(const ParameterList& params)
{
    const float s = params[0].value;
    const int n = std::max(std::min(count(params, 1), 12), 4);

    // vertices: lower apex, lower ring, upper ring, upper apex
    Mesh mesh;
    mesh.vertices.emplace_back(Vec3(0.0f, -0.3f * s - 0.2f * s, 0.0f));
    for (int i = 0; i < n; ++i) {
        const float a = fullTurn(i, n);
        mesh.vertices.emplace_back(Vec3(0.5f * s * std::cos(a), -0.3f * s, 0.5f * s * std::sin(a)));
    }
    const double dn = n;
    for (int i = 0; i < n; ++i) {
        const auto a = static_cast<float>(angles::kTwoPi * i / dn + angles::kPi / dn);
        mesh.vertices.emplace_back(Vec3(0.6f * s * std::cos(a), 0.1f * s, 0.6f * s * std::sin(a)));
    }
    mesh.vertices.emplace_back(Vec3(0.0f, 0.7f * s, 0.0f));

    // indices: lower fan, sides, upper fan
    const uint32_t bottom = 0;
    const uint32_t top = idx(2 * n + 1);
    auto lower = [](int i) { return idx(1 + i); };
    auto upper = [n](int i) { return idx(1 + n + i); };
    for (int k = 1; k <= n; ++k)
        mesh.triangles.push_back({bottom, lower(k % n), lower(k - 1)});
    for (int k = 1; k <= n; ++k) {
        const int m = k % n;
        mesh.triangles.push_back({lower(k - 1), lower(m), upper(k - 1)});
        mesh.triangles.push_back({upper(k - 1), lower(m), upper(m)});
    }
    for (int k = 1; k <= n; ++k)
        mesh.triangles.push_back({upper(k - 1), top, upper(k % n)});
    mesh.computeNormals();
    return mesh;
}

// Open tube up +Y, tapering, bent toward +X and twisted: p0 Length, p1 Radius, p2 Segments (truncated), p3 Twist.
Mesh AlgorithmLibrary::generateOrgTentacle(const ParameterList& params)
{
    const float L = params[0].value;
    const float R = params[1].value;
    const int N = count(params, 2, limits::kCurveSamples);
    const float tau = params[3].value;

    Mesh mesh;
    if (N >= 0) {
        // vertices: rings of 8
        for (int i = 0; i <= N; ++i) {
            const float t = fraction(i, N);
            const float y = L * t;
            const float r = (1.0f - 0.5f * t) * R;
            const auto bend = static_cast<float>(std::sin(static_cast<double>(t) * angles::kPi) * 0.3 * L);
            const auto psi = static_cast<float>(static_cast<double>(2.0f * (t * tau)) * angles::kPi);
            for (int j = 0; j < 8; ++j) {
                const auto phi = static_cast<float>(static_cast<double>(j) * angles::kTwoPi * 0.125 + static_cast<double>(psi));
                mesh.vertices.emplace_back(Vec3(bend + r * std::cos(phi), y, r * std::sin(phi)));
            }
        }
        // indices: each ring closed around and joined to the next
        for (int i = 0; i < N; ++i) {
            for (int j = 0; j < 8; ++j) {
                const uint32_t a = idx(8 * i + j);
                const uint32_t b = idx(8 * i + (j + 1) % 8);
                mesh.triangles.push_back({a, a + 8, b});
                mesh.triangles.push_back({b, a + 8, b + 8});
            }
        }
    }
    mesh.computeNormals();
    return mesh;
}

// Domed blade in the XY plane with a midrib and paired side veins: p0 Leaf Width, p1 Leaf Length, p2 Vein Density, p3 Branching (truncated).
Mesh AlgorithmLibrary::generateLeafVenation(const ParameterList& params)
{
    const float W = params[0].value;
    const float L = params[1].value;
    const float V = params[2].value;
    const int B = count(params, 3, limits::kSegments);

    // vertices: the 31 x 31 blade, tapered along X
    Mesh mesh;
    for (int r = 0; r <= 30; ++r) {
        const float f = static_cast<float>(r) / 30.0f - 0.5f;
        for (int c = 0; c <= 30; ++c) {
            const float u = static_cast<float>(c) / 30.0f - 0.5f;
            const float dome = 0.05f * std::max(0.0f, 1.0f - 2.0f * std::sqrt(u * u + f * f));
            mesh.vertices.emplace_back(Vec3(2.0f * W * f, 2.0f * L * u * (1.0f - 0.3f * f), dome));
        }
    }
    // indices
    appendGridTriangles(mesh, 30, 30);

    // Veins run just above the dome's peak.
    const float v = 0.02f * V;
    const float z = 0.06f;
    for (int i = 0; i < 20; ++i) {
        const float q = static_cast<float>(i) / 20.0f;
        const Vec3 a(0.0f, 2.0f * L * (q - 0.5f), z);
        const Vec3 b(0.0f, 2.0f * L * (q + 0.05f - 0.5f), z);
        append(mesh, veinPiece(a, b, v));
    }
    for (int k = 0; k < B; ++k) {
        // A single level has no spacing to spread over; it sits mid-leaf.
        const float q = B == 1 ? 0.5f : static_cast<float>(k) * 0.6f / static_cast<float>(B - 1) + 0.2f;
        const float y0 = 2.0f * L * (q - 0.5f);
        const float o = (1.0f - 0.5f * q) * W;
        for (const float side : {-1.0f, 1.0f}) {
            for (int j = 0; j < 10; ++j) {
                const float lambda = static_cast<float>(j) / 10.0f;
                const float next = lambda + 0.1f;
                const Vec3 a(side * lambda * o, y0 + 0.3f * lambda * o, z);
                const Vec3 b(side * next * o, y0 + 0.3f * next * o, z);
                append(mesh, veinPiece(a, b, (1.0f - 0.5f * lambda) * v));
            }
        }
    }
    mesh.computeNormals();
    return mesh;
}
