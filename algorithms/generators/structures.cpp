#include "algorithms/AlgorithmLibrary.h"

#include "algorithms/MeshSize.h"
#include "algorithms/conventions.h"
#include "geometry/MeshGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Architectural, mechanical and structural forms: assemblies of kernel parts
// (boxes, cylinders, spheres, tori) moved into place, plus the hexagonal
// cells, the gear and the bolt body, which build their own faces.

using namespace conventions;
using meshsize::MeshSize;

namespace {

// The single-precision quarter turn of the frame's beams.
constexpr float kQuarterTurn = 1.57079637f;

// Point at radius rho and angle a in the XZ plane.
Vec3 onCircle(float rho, float a, float y)
{
    return Vec3(rho * std::cos(a), y, rho * std::sin(a));
}

// 2π·s/n in double from a single-precision s, narrowed once.
float turnOf(float s, int n)
{
    return static_cast<float>(angles::kTwoPi * static_cast<double>(s) / static_cast<double>(n));
}

// 4 × turns, saturating like a count: a pitch of 0 or a length of inf
// would ask for more rings than a mesh could hold.
int ringRows(int turns)
{
    const int64_t rows = 4 * static_cast<int64_t>(turns);
    return static_cast<int>(std::clamp<int64_t>(rows, -limits::kCurveSamples, limits::kCurveSamples));
}

// One pipe and its joint, then each branch's whole subtree in turn.
struct PipeNetwork {
    Mesh& mesh;
    int branches;

    // A cylinder of 8 sides and a sphere of 8 x 6, as grow() builds them.
    static constexpr MeshSize kPipe = meshsize::plus(meshsize::cylinder(8), meshsize::sphere(8, 6));

    void grow(const Vec3& a, const Vec3& d, float length, float r, int level) const
    {
        if (level <= 0 || r < 0.02f)
            return;
        const Vec3 e = a + d * length;
        appendStrut(mesh, r, length, 8, a, e);
        appendTransformed(mesh, MeshGenerator::createSphere(1.2f * r, 8, 6), e);
        if (level == 1 || branches <= 0)
            return;
        for (int i = 0; i < branches; ++i) {
            const float phi = fullTurn(i, branches);
            const float c = 0.70710677f;
            const Vec3 n =
                Vec3(c * std::cos(phi) + c * d.x, c * std::sin(phi) + c * d.y, c * d.z).normalizedUnlessZero();
            grow(e, n, 0.7f * length, 0.7f * r, level - 1);
        }
    }

    // Pipes the network of params makes: p0 branches at every depth that
    // p3 levels and the shrinking p2 radius still allow.
    static uint64_t pipes(const ParameterList& params)
    {
        return meshsize::branchingParts(params[2].value, count(params, 3, limits::kPipeLevels),
                                        count(params, 0, limits::kPipeBranches), 0.02f);
    }
};

} // namespace

// Stacked floor boxes: p0 width, p1 depth, p2 height, p3 floors (truncated), p4 setback of the top.
Mesh AlgorithmLibrary::generateBuildingMassing(const ParameterList& params)
{
    const float W = params[0].value;
    const float D = params[1].value;
    const float H = params[2].value;
    const int F = count(params, 3, limits::kSegments);
    const float s = params[4].value;

    Mesh mesh;
    if (F <= 0)
        return mesh;
    const float h = H / static_cast<float>(F);
    const Mesh box = MeshGenerator::createCube(1.0f);
    reserveFor(mesh, static_cast<size_t>(F), box);
    for (int i = 0; i < F; ++i) {
        const float fi = static_cast<float>(i);
        const float k = 1.0f - (1.0f - s) * fi / static_cast<float>(F);
        appendTransformed(mesh, box, Vec3(0.0f, fi * h + 0.5f * h, 0.0f), Vec3(W * k, h, D * k));
    }
    return mesh;
}

// Struts between random points closer than half the box, seed 42: p0 cell count (truncated), p1 size, p2 thickness.
Mesh AlgorithmLibrary::generateVoronoiLattice(const ParameterList& params)
{
    const int N = count(params, 0, limits::kSites);
    const float S = params[1].value;
    const float t = params[2].value;

    Mesh mesh;
    const float half = 0.5f * S;
    if (N < 1)
        return mesh;

    std::mt19937 g = fixedTwister();
    std::vector<Vec3> points;
    points.reserve(static_cast<size_t>(N));
    for (int i = 0; i < N; ++i) {
        const float z = uniformFloat(g, -half, half);
        const float y = uniformFloat(g, -half, half);
        const float x = uniformFloat(g, -half, half);
        points.emplace_back(x, y, z);
    }

    const Mesh joint = MeshGenerator::createSphere(1.5f * t, 6, 4);
    for (size_t i = 0; i < points.size(); ++i) {
        for (size_t j = i + 1; j < points.size(); ++j) {
            const float c = (points[j] - points[i]).length();
            if (!(c > 0.001f && c < half))
                continue;
            appendStrut(mesh, t, c, 8, points[i], points[j]);
            appendTransformed(mesh, joint, points[i]);
        }
    }
    mesh.computeNormals();
    return mesh;
}

// Open hexagonal prisms on an axial grid: p0 rings (truncated), p1 radius, p2 height, p3 gap.
Mesh AlgorithmLibrary::generateHexagonalGrid(const ParameterList& params)
{
    const int n = count(params, 0, limits::kGridSide);
    const float R = params[1].value;
    const float H = params[2].value;
    const float G = params[3].value;

    // vertices: bottom then top of each corner
    Mesh cell;
    const float rho = R - G;
    for (int j = 0; j < 6; ++j) {
        const float a = halfTurn(j, 3);
        cell.vertices.emplace_back(onCircle(rho, a, 0.0f));
        cell.vertices.emplace_back(onCircle(rho, a, H));
    }
    // indices: the six side walls only
    for (uint32_t k = 0; k < 6; ++k) {
        const uint32_t k1 = (k + 1) % 6;
        cell.triangles.push_back({2 * k, 2 * k1, 2 * k + 1});
        cell.triangles.push_back({2 * k + 1, 2 * k1, 2 * k1 + 1});
    }

    Mesh mesh;
    for (int q = -n; q <= n; ++q) {
        const int rFirst = std::max(-n, -q - n);
        const int rLast = std::min(n, n - q);
        for (int r = rFirst; r <= rLast; ++r) {
            const float fq = static_cast<float>(q), fr = static_cast<float>(r);
            const float x = (0.8660254f * fr + 1.7320508f * fq) * R;
            const float z = 1.5f * fr * R;
            appendTransformed(mesh, cell, Vec3(x, 0.0f, z));
        }
    }
    mesh.computeNormals();
    return mesh;
}

// Panels of random depth on a wall, seed 42: p0 width, p1 height, p2 panel width, p3 panel height, p4 depth variation.
Mesh AlgorithmLibrary::generateFacadePattern(const ParameterList& params)
{
    const float W = params[0].value;
    const float H = params[1].value;
    const float PW = params[2].value;
    const float PH = params[3].value;
    const float V = params[4].value;

    Mesh mesh;
    const int cols = capped(toInt(W / PW), limits::kGridSide);
    const int rows = capped(toInt(H / PH), limits::kGridSide);
    if (rows <= 0 || cols <= 0)
        return mesh;

    std::mt19937 g = fixedTwister();
    const Mesh panel = MeshGenerator::createCube(1.0f);
    reserveFor(mesh, static_cast<size_t>(rows) * static_cast<size_t>(cols), panel);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const auto e = static_cast<float>(unitDouble(g) * static_cast<double>(V));
            const float x = static_cast<float>(j) * PW - 0.5f * W + 0.5f * PW;
            const float y = static_cast<float>(i) * PH + 0.5f * PH;
            appendTransformed(mesh, panel, Vec3(x, y, 0.5f * e), Vec3(0.9f * PW, 0.9f * PH, e));
        }
    }
    mesh.computeNormals();
    return mesh;
}

// Columns and beams on a cubic grid: p0 width, p1 height, p2 depth, p3 divisions (truncated), p4 member size.
Mesh AlgorithmLibrary::generateStructuralFrame(const ParameterList& params)
{
    const float W = params[0].value;
    const float H = params[1].value;
    const float D = params[2].value;
    const int N = count(params, 3, limits::kBlockSide);
    const float r = 0.5f * params[4].value;

    Mesh mesh;
    if (N < 0)
        return mesh;
    // 0 divisions put every member on the first grid line.
    auto xAt = [&](int a) { return fraction(a, N) * W - 0.5f * W; };
    auto zAt = [&](int b) { return fraction(b, N) * D - 0.5f * D; };
    auto yAt = [&](int c) { return fraction(c, N) * H; };

    const Mesh column = MeshGenerator::createCylinder(r, H, 8);
    const Mesh alongZ = MeshGenerator::createCylinder(r, D, 8);
    const Mesh alongX = MeshGenerator::createCylinder(r, W, 8);
    const auto lines = static_cast<size_t>(N) + 1;
    reserveFor(mesh, 3 * lines * lines, column);

    for (int a = 0; a <= N; ++a)
        for (int b = 0; b <= N; ++b)
            appendTransformed(mesh, column, Vec3(xAt(a), 0.5f * H, zAt(b)));
    const Vec3 unit(1.0f, 1.0f, 1.0f);
    for (int c = 0; c <= N; ++c) {
        for (int a = 0; a <= N; ++a)
            appendTransformed(mesh, alongZ, Vec3(xAt(a), yAt(c), 0.0f), unit, Vec3(kQuarterTurn, 0.0f, 0.0f));
        for (int b = 0; b <= N; ++b)
            appendTransformed(mesh, alongX, Vec3(0.0f, yAt(c), zAt(b)), unit, Vec3(0.0f, 0.0f, kQuarterTurn));
    }
    return mesh;
}

// Solid toothed disc: p0 teeth (truncated), p1 outer radius, p2 root radius, p3 thickness, p4 tooth depth.
Mesh AlgorithmLibrary::generateGearSystem(const ParameterList& params)
{
    const int n = count(params, 0, limits::kSegments);
    const float Ro = params[1].value;
    const float Ri = params[2].value;
    const float T = params[3].value;
    const float Td = params[4].value;
    const float Rt = Ro + Td;

    Mesh mesh;
    // vertices: six profile points per tooth, bottom then top
    for (int i = 0; i < n; ++i) {
        const auto fi = static_cast<float>(i);
        const float a0 = turnOf(fi, n);
        const float a1 = turnOf(fi + 0.4f, n);
        const float a2 = turnOf(fi + 0.6f, n);
        const float a3 = turnOf(fi + 1.0f, n);
        // The tip corners sit 0.05 rad inside the flanks. From 13 teeth on that
        // would carry them past each other and cross the flanks, so there they
        // come in a quarter of the base instead, leaving half of it as the tip.
        float inset = 0.05f;
        if (!(a1 + inset < a2 - inset))
            inset = 0.25f * (a2 - a1);
        const struct {
            float rho, angle;
        } profile[6] = {{Ri, a0}, {Ri, a1}, {Rt, a1 + inset}, {Rt, a2 - inset}, {Ri, a2}, {Ri, a3}};
        for (const auto& p : profile) {
            mesh.vertices.emplace_back(onCircle(p.rho, p.angle, 0.0f));
            mesh.vertices.emplace_back(onCircle(p.rho, p.angle, T));
        }
    }
    const auto teeth = static_cast<uint32_t>(std::max(n, 0));

    // indices: walls from each profile point to the next, around the whole gear
    for (uint32_t t = 0; t < teeth; ++t) {
        for (uint32_t k = 0; k < 6; ++k) {
            const uint32_t o = 12 * t + 2 * k;
            const uint32_t u = k < 5 ? o + 2 : (t + 1 < teeth ? 12 * (t + 1) : 0);
            mesh.triangles.push_back({o, u, o + 1});
            mesh.triangles.push_back({o + 1, u, u + 1});
        }
    }

    // bottom and top faces fanned from the two centres
    const uint32_t b = 12 * teeth;
    mesh.vertices.emplace_back(Vec3(0.0f, 0.0f, 0.0f));
    mesh.vertices.emplace_back(Vec3(0.0f, T, 0.0f));
    for (uint32_t l = 0; l < teeth; ++l) {
        for (uint32_t k = 0; k < 6; ++k) {
            const uint32_t u = 12 * l + 2 * k;
            const uint32_t B = k < 5 ? u + 2 : 12 * ((l + 1) % teeth);
            mesh.triangles.push_back({b, B, u});
            mesh.triangles.push_back({b + 1, u + 1, B + 1});
        }
    }
    mesh.computeNormals();
    return mesh;
}

// Grooved body with a hexagonal head: p0 radius, p1 length, p2 pitch, p3 thread depth, p4 segments (truncated).
Mesh AlgorithmLibrary::generateThreadedBolt(const ParameterList& params)
{
    const float R = params[0].value;
    const float L = params[1].value;
    const float P = params[2].value;
    const float Dt = params[3].value;
    const int S = count(params, 4, limits::kSegments);

    Mesh mesh;
    const int turns = toInt(L / P);
    const int rows = ringRows(turns);

    // vertices: one ring per row, its radius following the groove
    if (rows >= 0 && S >= 0) {
        for (int i = 0; i <= rows; ++i) {
            // A length shorter than the pitch gives one ring at the base.
            const float y = fraction(i, rows) * L;
            const float arg = static_cast<float>(static_cast<double>(2.0f * (y / P)) * angles::kPi);
            const float g = std::sin(arg);
            const float rho = R - 0.5f * Dt * (1.0f + g);
            for (int j = 0; j <= S; ++j)
                mesh.vertices.emplace_back(onCircle(rho, fullTurn(j, S), y));
        }
    }
    // indices
    if (turns != 0 && S > 0)
        appendGridTriangles(mesh, rows, S);

    appendTransformed(mesh, MeshGenerator::createCylinder(1.5f * R, 0.5f * R, 6), Vec3(0.0f, L, 0.0f));
    mesh.computeNormals();
    return mesh;
}

// Two race tori and a ring of balls: p0 inner radius, p1 outer radius, p2 ball count (truncated), p3 ball radius, p4 thickness.
Mesh AlgorithmLibrary::generateBearingAssembly(const ParameterList& params)
{
    const float Ri = params[0].value;
    const float Ro = params[1].value;
    const int B = count(params, 2, limits::kSegments);
    const float rb = params[3].value;
    const float Th = params[4].value;

    Mesh mesh;
    append(mesh, MeshGenerator::createTorus(Ri, 0.3f * Th, 32, 16));
    append(mesh, MeshGenerator::createTorus(Ro, 0.3f * Th, 32, 16));

    const float m = (Ri + Ro) * 0.5f;
    const Mesh ball = MeshGenerator::createSphere(rb, 16, 8);
    for (int i = 0; i < B; ++i)
        appendTransformed(mesh, ball, onCircle(m, fullTurn(i, B), 0.0f));
    mesh.computeNormals();
    return mesh;
}

// Four tetrahedral bonds from every cell origin: p0 size, p1 cell count (truncated), p2 thickness.
Mesh AlgorithmLibrary::generateStructDiamondLattice(const ParameterList& params)
{
    const float s = params[0].value;
    const int n = count(params, 1, limits::kBlockSide);
    const float t = params[2].value;

    Mesh mesh;
    if (n <= 0)
        return mesh;
    const float cell = s / static_cast<float>(n);
    const float h = 0.5f * static_cast<float>(n);
    const float d = 0.25f * cell;
    const Vec3 bonds[4] = {Vec3(d, d, d), Vec3(-d, -d, d), Vec3(-d, d, -d), Vec3(d, -d, -d)};
    const Mesh atom = MeshGenerator::createSphere(1.5f * t, 8, 6);

    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            for (int k = 0; k < n; ++k) {
                const Vec3 o((static_cast<float>(i) - h) * cell, (static_cast<float>(j) - h) * cell,
                             (static_cast<float>(k) - h) * cell);
                for (const Vec3& v : bonds) {
                    appendStrut(mesh, t, v.length(), 6, o, o + v);
                    appendTransformed(mesh, atom, o + v);
                }
            }
        }
    }
    mesh.computeNormals();
    return mesh;
}

// Four bonds per cell, each a strut and an atom.
std::optional<MeshSize> AlgorithmLibrary::sizeOfStructDiamondLattice(const ParameterList& params)
{
    const uint64_t cells = meshsize::cubed(meshsize::atLeastZero(count(params, 1, limits::kBlockSide)));
    const MeshSize bond = meshsize::plus(meshsize::cylinder(6), meshsize::sphere(8, 6));
    return meshsize::times(bond, meshsize::saturatingMul(4, cells));
}

// Pipes branching from a rising trunk, depth first: p0 branches, p1 length, p2 radius, p3 levels (counts truncated).
Mesh AlgorithmLibrary::generateStructPipeNetwork(const ParameterList& params)
{
    const int B = count(params, 0, limits::kPipeBranches);
    const float length = params[1].value;
    const float r = params[2].value;
    const int K = count(params, 3, limits::kPipeLevels);

    Mesh mesh;
    // At the largest counts the network holds tens of thousands of pipes:
    // reserving them all keeps the peak at the mesh's own size.
    const MeshSize size = meshsize::times(PipeNetwork::kPipe, PipeNetwork::pipes(params));
    if (size.vertices > 0 && size.vertices <= UINT32_MAX) {
        mesh.vertices.reserve(size.vertices);
        mesh.triangles.reserve(size.triangles);
    }
    PipeNetwork{mesh, B}.grow(Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), length, r, K);
    mesh.computeNormals();
    return mesh;
}

// A radius that is not finite leaves numbers that are not either, and so an
// empty mesh: not predicted.
std::optional<MeshSize> AlgorithmLibrary::sizeOfStructPipeNetwork(const ParameterList& params)
{
    if (!std::isfinite(params[2].value))
        return std::nullopt;
    return meshsize::times(PipeNetwork::kPipe, PipeNetwork::pipes(params));
}

// Cubic lattice with face-diagonal bracing and node spheres: p0 size, p1 divisions (truncated, at least 1); p2 unused.
Mesh AlgorithmLibrary::generateStructLattice(const ParameterList& params)
{
    const float s = params[0].value;
    const int n = std::max(count(params, 1, limits::kBlockSide), 1);

    const float cell = s / static_cast<float>(n);
    const float h = 0.5f * static_cast<float>(n);
    const float sr = 0.05f * cell;

    // nodes, x outermost and z innermost
    const auto side = static_cast<size_t>(n) + 1;
    std::vector<Vec3> nodes;
    nodes.reserve(side * side * side);
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            for (int k = 0; k <= n; ++k)
                nodes.emplace_back((static_cast<float>(i) - h) * cell, (static_cast<float>(j) - h) * cell,
                                   (static_cast<float>(k) - h) * cell);
    auto node = [&](int i, int j, int k) -> const Vec3& {
        return nodes[(static_cast<size_t>(i) * side + static_cast<size_t>(j)) * side + static_cast<size_t>(k)];
    };

    Mesh mesh;
    const Mesh joint = MeshGenerator::createSphere(1.3f * sr, 6, 4);
    auto strut = [&](const Vec3& a, const Vec3& b) {
        const float length = (b - a).length();
        if (length >= 0.001f)
            appendStrut(mesh, sr, length, 6, a, b);
    };
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            for (int k = 0; k <= n; ++k) {
                const Vec3& P = node(i, j, k);
                if (i < n)
                    strut(P, node(i + 1, j, k));
                if (j < n)
                    strut(P, node(i, j + 1, k));
                if (k < n)
                    strut(P, node(i, j, k + 1));
                if (i < n && j < n && k < n) {
                    strut(P, node(i + 1, j + 1, k));
                    strut(node(i + 1, j, k), node(i, j + 1, k));
                    strut(P, node(i + 1, j, k + 1));
                    strut(node(i + 1, j, k), node(i, j, k + 1));
                    strut(P, node(i, j + 1, k + 1));
                    strut(node(i, j + 1, k), node(i, j, k + 1));
                }
                appendTransformed(mesh, joint, P);
            }
        }
    }
    mesh.computeNormals();
    return mesh;
}

// A sphere per node and a strut per edge and face diagonal.
std::optional<MeshSize> AlgorithmLibrary::sizeOfStructLattice(const ParameterList& params)
{
    const int n = std::max(count(params, 1, limits::kBlockSide), 1);
    // Struts shorter than a thousandth are left out; far above that, none is.
    const float cell = params[0].value / static_cast<float>(n);
    if (!(std::fabs(cell) >= 0.01f) || !std::isfinite(cell))
        return std::nullopt;
    using meshsize::cubed, meshsize::saturatingMul;
    const auto u = static_cast<uint64_t>(n);
    const uint64_t nodes = cubed(u + 1);
    const uint64_t axial = saturatingMul(saturatingMul(3, u), saturatingMul(u + 1, u + 1));
    const uint64_t diagonal = saturatingMul(6, cubed(u));
    return meshsize::plus(meshsize::times(meshsize::sphere(6, 4), nodes),
                          meshsize::times(meshsize::cylinder(6), meshsize::saturatingAdd(axial, diagonal)));
}
