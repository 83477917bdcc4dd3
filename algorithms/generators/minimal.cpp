#include "algorithms/AlgorithmLibrary.h"
#include "algorithms/conventions.h"
#include "geometry/MeshGenerator.h"
#include "geometry/SDFEngine.h"

#include <cmath>
#include <functional>
#include <utility>

// Minimal surfaces: four parametric grids, and three triply periodic surfaces
// each as surfels and as marching cubes. A count of 0 would divide zero by
// zero in the grids; it gives an empty mesh instead.

using namespace conventions;

namespace {

// One period (2π·scale) of a periodic field, centred on the origin.
SDFEngine periodicBox(float scale, std::function<float(const Vec3&)> field)
{
    const auto L = static_cast<float>(angles::kPi * static_cast<double>(scale));
    return SDFEngine(std::move(field), Vec3(-L, -L, -L), Vec3(L, L, L), 0.001f);
}

SDFEngine gyroid(float s, float t)
{
    return periodicBox(s, [s, t](const Vec3& p) {
        const float X = p.x / s, Y = p.y / s, Z = p.z / s;
        return std::sin(X) * std::cos(Y) + std::sin(Y) * std::cos(Z) + std::cos(X) * std::sin(Z) - t;
    });
}

SDFEngine schwarzP(float s, float t)
{
    return periodicBox(s, [s, t](const Vec3& p) {
        return std::cos(p.x / s) + std::cos(p.y / s) + std::cos(p.z / s) - t;
    });
}

// The surfels form has no level shift: it ignores Thickness.
float neovius(const Vec3& p, float s)
{
    const float cx = std::cos(p.x / s), cy = std::cos(p.y / s), cz = std::cos(p.z / s);
    return 3.0f * (cx + cy + cz) + 4.0f * cx * cy * cz;
}

} // namespace

// p0 Size, p1 Curvature, p2 Resolution (truncated)
Mesh AlgorithmLibrary::generateHyperbolicParaboloid(const std::vector<AlgorithmParameter>& params)
{
    const float S = params[0].value;
    const float C = params[1].value;
    const int n = count(params, 2);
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
        gridTrianglesA(mesh, n, n);
    }
    mesh.computeNormals();
    return mesh;
}

// p0 Scale, p1 Thickness, p2 Resolution (truncated)
Mesh AlgorithmLibrary::generateGyroidSurface(const std::vector<AlgorithmParameter>& params)
{
    return MeshGenerator::surfels(gyroid(params[0].value, params[1].value), count(params, 2));
}

// p0 Scale, p1 Thickness, p2 Resolution (truncated)
Mesh AlgorithmLibrary::generateSchwarzPSurface(const std::vector<AlgorithmParameter>& params)
{
    return MeshGenerator::surfels(schwarzP(params[0].value, params[1].value), count(params, 2));
}

// p0 Scale, p2 Resolution (truncated); p1 Thickness is not read
Mesh AlgorithmLibrary::generateMinNeovius(const std::vector<AlgorithmParameter>& params)
{
    const float s = params[0].value;
    const SDFEngine engine = periodicBox(s, [s](const Vec3& p) { return neovius(p, s); });
    return MeshGenerator::surfels(engine, count(params, 2));
}

// p0 Radius, p1 Height, p2 Turns, p3 Segments (truncated)
Mesh AlgorithmLibrary::generateMinHelicoid(const std::vector<AlgorithmParameter>& params)
{
    const float R = params[0].value;
    const float H = params[1].value;
    const float T = params[2].value;
    const int n = count(params, 3);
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
            gridTrianglesA(mesh, n, m);
    }
    mesh.computeNormals();
    return mesh;
}

// p0 Radius, p1 Height, p2 Segments (truncated)
Mesh AlgorithmLibrary::generateMinCatenoid(const std::vector<AlgorithmParameter>& params)
{
    const float c = params[0].value;
    const float H = params[1].value;
    const int n = count(params, 2);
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
        gridTrianglesA(mesh, n, n);
    }
    mesh.computeNormals();
    return mesh;
}

// p0 Scale, p1 Resolution (truncated)
Mesh AlgorithmLibrary::generateMinEnneper(const std::vector<AlgorithmParameter>& params)
{
    const float s = params[0].value;
    const int n = count(params, 1);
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
        gridTrianglesA(mesh, n, n);
    }
    mesh.computeNormals();
    return mesh;
}

// p0 Scale, p1 Thickness, p2 Resolution (truncated)
Mesh AlgorithmLibrary::generateGyroidSurfaceMC(const std::vector<AlgorithmParameter>& params)
{
    return MeshGenerator::marchingCubes(gyroid(params[0].value, params[1].value), count(params, 2));
}

// p0 Scale, p1 Thickness, p2 Resolution (truncated)
Mesh AlgorithmLibrary::generateSchwarzPSurfaceMC(const std::vector<AlgorithmParameter>& params)
{
    return MeshGenerator::marchingCubes(schwarzP(params[0].value, params[1].value), count(params, 2));
}

// p0 Scale, p1 Thickness, p2 Resolution (truncated)
Mesh AlgorithmLibrary::generateMinNeoviusMC(const std::vector<AlgorithmParameter>& params)
{
    const float s = params[0].value;
    const float t = params[1].value;
    const SDFEngine engine = periodicBox(s, [s, t](const Vec3& p) { return neovius(p, s) - t; });
    return MeshGenerator::marchingCubes(engine, count(params, 2));
}
