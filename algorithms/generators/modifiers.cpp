#include "algorithms/AlgorithmLibrary.h"

#include "algorithms/MeshSize.h"
#include "algorithms/conventions.h"
#include "geometry/MeshGenerator.h"
#include "geometry/Parts.h"
#include "geometry/VoxelGenerator.h"

#include <cmath>
#include <cstddef>
#include <random>

// Each modifier takes no input mesh: it builds a small demonstration shape of
// its own and applies its effect to it. The algorithm stack has separate
// steps of the same names whose formulas differ; these are not shared.

using conventions::count;
namespace limits = conventions::limits;
using conventions::radians;
using meshsize::MeshSize;

namespace {

// A sphere whose normals follow its (inward) winding, as the displacements
// along the normals expect.
Mesh sphereWithComputedNormals(float radius, int segments, int rings)
{
    Mesh mesh = MeshGenerator::createSphere(radius, segments, rings);
    mesh.computeNormals();
    return mesh;
}

} // namespace

// ---- transforms and deformations of one shape ------------------------------

// Unit cube scaled per axis: p0 Scale X, p1 Scale Y, p2 Scale Z.
Mesh AlgorithmLibrary::generateModScale(const ParameterList& params)
{
    const float sx = params[0].value, sy = params[1].value, sz = params[2].value;
    Mesh mesh = MeshGenerator::createCube(1.0f);
    for (Vertex& v : mesh.vertices) {
        Vec3& p = v.position;
        p = Vec3(p.x * sx, p.y * sy, p.z * sz);
    }
    mesh.computeNormals();
    return mesh;
}

// Sphere of radius 0.5 moved: p0 X, p1 Y, p2 Z.
Mesh AlgorithmLibrary::generateModTranslate(const ParameterList& params)
{
    const Vec3 offset(params[0].value, params[1].value, params[2].value);
    Mesh mesh = MeshGenerator::createSphere(0.5f, 16, 16);
    for (Vertex& v : mesh.vertices)
        v.position = v.position + offset;
    mesh.computeNormals();
    return mesh;
}

// Unit cube turned about Z, then Y, then X: p0 Rot X, p1 Rot Y, p2 Rot Z (degrees).
Mesh AlgorithmLibrary::generateModRotate(const ParameterList& params)
{
    const float ax = radians(params[0].value);
    const float ay = radians(params[1].value);
    const float az = radians(params[2].value);
    const float sx = std::sin(ax), cx = std::cos(ax);
    const float sy = std::sin(ay), cy = std::cos(ay);
    const float sz = std::sin(az), cz = std::cos(az);

    Mesh mesh = MeshGenerator::createCube(1.0f);
    for (Vertex& v : mesh.vertices) {
        const Vec3 p = v.position;
        const float x1 = p.x * cz - p.y * sz;
        const float y1 = p.x * sz + p.y * cz;
        const float x2 = x1 * cy + p.z * sy;
        const float z2 = p.z * cy - x1 * sy;
        const float y3 = y1 * cx - z2 * sx;
        const float z3 = y1 * sx + z2 * cx;
        v.position = Vec3(x2, y3, z3);
    }
    mesh.computeNormals();
    return mesh;
}

// ---- displacements ----------------------------------------------------------

// Sphere pushed along its normals by a seeded random amount per vertex: p0 Amplitude, p1 Seed (truncated).
Mesh AlgorithmLibrary::generateModNoise(const ParameterList& params)
{
    const float amplitude = params[0].value;
    std::mt19937 rng = conventions::seededTwister(params[1].value);

    Mesh mesh = sphereWithComputedNormals(1.0f, 32, 16);
    for (Vertex& v : mesh.vertices) {
        const float e = conventions::uniformFloat(rng, -1.0f, 1.0f);
        v.position = v.normal * (e * amplitude) + v.position;
    }
    mesh.computeNormals();
    return mesh;
}

// 4 x 4 plane raised by a wave with a fresh random amplitude per vertex:
// p0 Amplitude, p1 Frequency, p2 Resolution (truncated, cells per side).
Mesh AlgorithmLibrary::generateModPerlinNoise(const ParameterList& params)
{
    const float amplitude = params[0].value;
    const float frequency = params[1].value;
    const int resolution = count(params, 2, limits::kSegments);
    std::mt19937 rng = conventions::freshTwister();

    Mesh mesh = MeshGenerator::createPlane(4.0f, 4.0f, resolution, resolution);
    for (Vertex& v : mesh.vertices) {
        Vec3& p = v.position;
        const float e = conventions::uniformFloat(rng, -1.0f, 1.0f);
        p.y = (std::sin(frequency * p.x) * (e * amplitude)) * std::cos(frequency * p.z) + p.y;
    }
    mesh.computeNormals();
    return mesh;
}

// Sphere pushed along its normals by a sine of the distance from the centre: p0 Amplitude, p1 Frequency.
Mesh AlgorithmLibrary::generateModPulse(const ParameterList& params)
{
    const float amplitude = params[0].value;
    const float frequency = params[1].value;

    Mesh mesh = sphereWithComputedNormals(1.0f, 32, 16);
    for (Vertex& v : mesh.vertices) {
        const float r = v.position.length();
        // The phase goes to double before π; the sine and amplitude stay double.
        const auto d = static_cast<float>(std::sin(static_cast<double>(r * frequency) * angles::kPi) *
                                          static_cast<double>(amplitude));
        v.position = v.normal * d + v.position;
    }
    mesh.computeNormals();
    return mesh;
}

// ---- copies of a part ---------------------------------------------------------

// A grid of small spheres: p0 Repeat X, p1 Repeat Y, p2 Repeat Z (truncated), p3 Spacing.
Mesh AlgorithmLibrary::generateModRepeatDomain(const ParameterList& params)
{
    const int nx = count(params, 0, limits::kBlockSide);
    const int ny = count(params, 1, limits::kBlockSide);
    const int nz = count(params, 2, limits::kBlockSide);
    const float spacing = params[3].value;
    const Mesh part = MeshGenerator::createSphere(0.3f, 16, 8);

    Mesh mesh;
    if (nx > 0 && ny > 0 && nz > 0) {
        const size_t copies = static_cast<size_t>(nx) * static_cast<size_t>(ny) * static_cast<size_t>(nz);
        mesh.vertices.reserve(copies * part.vertices.size());
        mesh.triangles.reserve(copies * part.triangles.size());
    }
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                const Vec3 offset(static_cast<float>(i) * spacing, static_cast<float>(j) * spacing,
                                  static_cast<float>(k) * spacing);
                appendMoved(mesh, part, offset);
            }
    mesh.computeNormals();
    return mesh;
}

std::optional<MeshSize> AlgorithmLibrary::sizeOfModRepeatDomain(const ParameterList& params)
{
    auto side = [&params](size_t k) { return meshsize::atLeastZero(count(params, k, limits::kBlockSide)); };
    const uint64_t copies = meshsize::saturatingMul(meshsize::saturatingMul(side(0), side(1)), side(2));
    return meshsize::times(meshsize::sphere(16, 8), copies);
}

// ---- smoothing and offsets ------------------------------------------------------

// Sphere smoothed along its vertex order (not its edges): p0 Iterations (truncated), p1 Factor.
Mesh AlgorithmLibrary::generateModSmooth(const ParameterList& params)
{
    const int iterations = count(params, 0, limits::kPasses);
    const float F = params[1].value;

    Mesh mesh = MeshGenerator::createSphere(1.0f, 16, 8);
    std::vector<Vertex>& vs = mesh.vertices;
    const size_t n = vs.size();
    for (int it = 0; it < iterations; ++it) {
        // In place: the previous vertex is already smoothed, the next one not yet.
        for (size_t j = 0; j < n; ++j) {
            Vec3 q = vs[j].position * (1.0f - F);
            if (j > 0)
                q = q + vs[j - 1].position * F * 0.5f;
            if (j + 1 < n)
                q = q + vs[j + 1].position * F * 0.5f;
            vs[j].position = q;
        }
    }
    mesh.computeNormals();
    return mesh;
}

// Sphere moved along its computed normals, which it keeps: p0 Amount.
Mesh AlgorithmLibrary::generateModInflate(const ParameterList& params)
{
    const float amount = params[0].value;
    Mesh mesh = sphereWithComputedNormals(1.0f, 16, 16);
    for (Vertex& v : mesh.vertices)
        v.position = v.normal * amount + v.position;
    return mesh;
}

// 2 x 2 plane with a lowered copy and no side walls: p0 Thickness.
Mesh AlgorithmLibrary::generateModSolidify(const ParameterList& params)
{
    const float thickness = params[0].value;
    Mesh mesh = MeshGenerator::createPlane(2.0f, 2.0f, 10, 10);
    const Mesh upper = mesh;
    appendMoved(mesh, upper, Vec3(0.0f, -thickness, 0.0f));
    return mesh;
}

// ---- topology ------------------------------------------------------------------

// Unit cube split into four per triangle, repeatedly: p0 Iterations (truncated).
Mesh AlgorithmLibrary::generateModSubdivide(const ParameterList& params)
{
    const int iterations = count(params, 0, limits::kSubdivisions);
    Mesh mesh = MeshGenerator::createCube(1.0f);
    for (int i = 0; i < iterations; ++i)
        MeshGenerator::subdivide(mesh, 1);
    return mesh;
}

std::optional<MeshSize> AlgorithmLibrary::sizeOfModSubdivide(const ParameterList& params)
{
    constexpr uint64_t kCubeEdges = 30; // each face's two triangles share a diagonal
    return meshsize::subdivided(meshsize::kCube, kCubeEdges, count(params, 0, limits::kSubdivisions));
}

// Every step-th vertex of a sphere as a point set, step = int(1 / p0 Ratio).
Mesh AlgorithmLibrary::generateModDecimate(const ParameterList& params)
{
    const Mesh base = MeshGenerator::createSphere(1.0f, 32, 32);
    // A Ratio above 1 (or negative, or NaN) gives a step below 1, which would
    // never advance: keep every vertex. Ratio 0 saturates the step, keeping vertex 0.
    int step = conventions::toInt(1.0f / params[0].value);
    if (step < 1)
        step = 1;

    Mesh mesh;
    for (size_t i = 0; i < base.vertices.size(); i += static_cast<size_t>(step))
        mesh.vertices.push_back(base.vertices[i]);
    return mesh;
}

// ---- deformations along an axis -------------------------------------------------

// Cylinder twisted about Y by p0 Amount radians per unit of height.
Mesh AlgorithmLibrary::generateModTwistDeform(const ParameterList& params)
{
    const float amount = params[0].value;
    Mesh mesh = MeshGenerator::createCylinder(0.5f, 2.0f, 16);
    for (Vertex& v : mesh.vertices) {
        Vec3& p = v.position;
        const float a = amount * p.y;
        const float s = std::sin(a), c = std::cos(a);
        const float x = p.x * c - p.z * s;
        const float z = p.x * s + p.z * c;
        p.x = x;
        p.z = z;
    }
    mesh.computeNormals();
    return mesh;
}

// Cylinder of height 3 bent in the XY plane: p0 Angle (degrees).
Mesh AlgorithmLibrary::generateModBendDeform(const ParameterList& params)
{
    const float A = radians(params[0].value);
    Mesh mesh = MeshGenerator::createCylinder(0.5f, 3.0f, 16);
    for (Vertex& v : mesh.vertices) {
        Vec3& p = v.position;
        const float t = (A * p.y) / 3.0f;
        const float s = std::sin(t), c = std::cos(t);
        const float x = p.x * c - p.y * s;
        const float y = p.x * s + p.y * c;
        p.x = x;
        p.y = y;
    }
    mesh.computeNormals();
    return mesh;
}

// Cylinder narrowed toward its top: p0 Amount.
Mesh AlgorithmLibrary::generateModTaperDeform(const ParameterList& params)
{
    const float amount = params[0].value;
    Mesh mesh = MeshGenerator::createCylinder(0.5f, 2.0f, 16);
    for (Vertex& v : mesh.vertices) {
        Vec3& p = v.position;
        const float f = 1.0f - (p.y + 1.0f) * amount * 0.5f;
        p.x = p.x * f;
        p.z = f * p.z;
    }
    mesh.computeNormals();
    return mesh;
}

// 4 x 4 plane of 32 x 32 cells raised by a product of waves: p0 Amplitude, p1 Frequency.
Mesh AlgorithmLibrary::generateModWaveDeform(const ParameterList& params)
{
    const float amplitude = params[0].value;
    const float frequency = params[1].value;
    Mesh mesh = MeshGenerator::createPlane(4.0f, 4.0f, 32, 32);
    for (Vertex& v : mesh.vertices) {
        Vec3& p = v.position;
        p.y = (std::sin(frequency * p.x) * amplitude) * std::cos(frequency * p.z) + p.y;
    }
    mesh.computeNormals();
    return mesh;
}

// Unit cube blended toward the unit sphere: p0 Amount.
Mesh AlgorithmLibrary::generateModSpherify(const ParameterList& params)
{
    const float amount = params[0].value;
    Mesh mesh = MeshGenerator::createCube(1.0f);
    for (Vertex& v : mesh.vertices) {
        const Vec3 p = v.position;
        const Vec3 d = p.normalizedUnlessZero();
        v.position = d * amount + p * (1.0f - amount);
    }
    mesh.computeNormals();
    return mesh;
}

// Unit sphere rippled per axis: p0 Strength, p1 Resolution (truncated).
Mesh AlgorithmLibrary::generateModLatticeDeform(const ParameterList& params)
{
    const float strength = params[0].value;
    const auto R = static_cast<float>(count(params, 1));
    Mesh mesh = MeshGenerator::createSphere(1.0f, 16, 16);
    for (Vertex& v : mesh.vertices) {
        Vec3& p = v.position;
        p = Vec3(std::sin(R * p.x) * strength + p.x, std::sin(R * p.y) * strength + p.y,
                 std::sin(R * p.z) * strength + p.z);
    }
    mesh.computeNormals();
    return mesh;
}

// ---- more copies -------------------------------------------------------------------

// Unit cube with a mirrored copy: p0 Axis (truncated; 0 = X, 1 = Y, anything else Z).
Mesh AlgorithmLibrary::generateModMirror(const ParameterList& params)
{
    const int axis = count(params, 0);
    Mesh mesh = MeshGenerator::createCube(1.0f);
    Mesh mirrored = mesh;
    for (Vertex& v : mirrored.vertices) {
        Vec3& p = v.position;
        if (axis == 0)
            p.x = -p.x;
        else if (axis == 1)
            p.y = -p.y;
        else
            p.z = -p.z;
    }
    conventions::append(mesh, mirrored);
    return mesh;
}

// A row of small spheres along +X: p0 Count (truncated), p1 Spacing.
Mesh AlgorithmLibrary::generateModArray(const ParameterList& params)
{
    const int n = count(params, 0, limits::kSegments);
    const float spacing = params[1].value;
    const Mesh part = MeshGenerator::createSphere(0.3f, 8, 8);

    Mesh mesh;
    for (int i = 0; i < n; ++i)
        appendMovedWithFreshNormals(mesh, part, Vec3(static_cast<float>(i) * spacing, 0.0f, 0.0f));
    return mesh;
}

std::optional<MeshSize> AlgorithmLibrary::sizeOfModArray(const ParameterList& params)
{
    return meshsize::times(meshsize::sphere(8, 8), meshsize::atLeastZero(count(params, 0, limits::kSegments)));
}

// Unit sphere with a smaller one inside, same winding: p0 Thickness.
Mesh AlgorithmLibrary::generateModShell(const ParameterList& params)
{
    const float thickness = params[0].value;
    Mesh mesh = MeshGenerator::createSphere(1.0f, 16, 16);
    conventions::append(mesh, MeshGenerator::createSphere(1.0f - thickness, 16, 16));
    return mesh;
}

// 4 x 4 plane of 32 x 32 cells raised by a wave plus fresh random grain: p0 Strength, p1 Scale.
Mesh AlgorithmLibrary::generateModDisplace(const ParameterList& params)
{
    const float strength = params[0].value;
    const float scale = params[1].value;
    std::mt19937 rng = conventions::freshTwister();

    Mesh mesh = MeshGenerator::createPlane(4.0f, 4.0f, 32, 32);
    for (Vertex& v : mesh.vertices) {
        Vec3& p = v.position;
        const float c = (std::cos(scale * p.z) * std::sin(scale * p.x)) * strength;
        const float u = conventions::unitFloat(rng);
        p.y = ((u * strength) * 0.2f + c) + p.y;
    }
    mesh.computeNormals();
    return mesh;
}

// Unit sphere rebuilt at p0 Resolution (truncated) segments and half as many rings.
Mesh AlgorithmLibrary::generateModRemesh(const ParameterList& params)
{
    const int n = count(params, 0, limits::kSegments);
    return MeshGenerator::createSphere(1.0f, n, n / 2);
}

// 2 x 2 single-cell plane with its corners copied p0 Distance squared above it
// (direction and distance are both p0); no walls join them.
Mesh AlgorithmLibrary::generateModExtrude(const ParameterList& params)
{
    const float distance = params[0].value;
    Mesh mesh = MeshGenerator::createPlane(2.0f, 2.0f, 1, 1);
    MeshGenerator::extrude(mesh, Vec3(0.0f, distance, 0.0f), distance);
    return mesh;
}

// Sphere of radius 2 as cubes on a grid: p0 Grid Size (truncated, cells per side), p1 Voxel Size.
Mesh AlgorithmLibrary::generateModVoxelize(const ParameterList& params)
{
    const int N = count(params, 0, limits::kVolumeSide);
    const float voxelSize = params[1].value;
    const Mesh base = MeshGenerator::createSphere(2.0f, 16, 16);
    VoxelGenerator grid(N, N, N);
    grid.fillFromMesh(base, voxelSize);
    return grid.generateMesh(voxelSize);
}

// Sphere of radius 2 roughened with the C library's rand, then relaxed along
// its edges: p0 Iterations (truncated), p1 Factor.
Mesh AlgorithmLibrary::generateModLaplacianRelax(const ParameterList& params)
{
    const int iterations = count(params, 0, limits::kPasses);
    const float factor = params[1].value;

    Mesh mesh = sphereWithComputedNormals(2.0f, 8, 8);
    for (Vertex& v : mesh.vertices) {
        const float f = (conventions::crandUnit() - 0.5f) * 0.5f;
        v.position = v.normal * f + v.position;
    }
    // Only relaxMesh is needed; it does not read the grid.
    const VoxelGenerator relaxer(1, 1, 1);
    relaxer.relaxMesh(mesh, iterations, factor);
    return mesh;
}
