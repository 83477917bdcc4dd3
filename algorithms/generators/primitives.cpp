#include "algorithms/AlgorithmLibrary.h"

#include "algorithms/conventions.h"
#include "geometry/MeshGenerator.h"

#include <cmath>

using conventions::count;
namespace limits = conventions::limits;

namespace {

// |c|^e carrying the sign of c, -0 included.
float signedPower(float c, float e)
{
    return std::copysign(std::pow(std::fabs(c), e), c);
}

} // namespace

// p0 radius, p1 segments (rings are half of them).
Mesh AlgorithmLibrary::generatePrimSphere(const ParameterList& params)
{
    const int n = count(params, 1, limits::kSegments);
    return MeshGenerator::createSphere(params[0].value, n, n / 2);
}

// p0 size.
Mesh AlgorithmLibrary::generatePrimCube(const ParameterList& params)
{
    return MeshGenerator::createCube(params[0].value);
}

// p0 major radius, p1 minor radius, p2 segments (minor segments are half of them).
Mesh AlgorithmLibrary::generatePrimTorus(const ParameterList& params)
{
    const int n = count(params, 2, limits::kSegments);
    return MeshGenerator::createTorus(params[0].value, params[1].value, n, n / 2);
}

// p0 radius, p1 height, p2 segments.
Mesh AlgorithmLibrary::generatePrimCylinder(const ParameterList& params)
{
    return MeshGenerator::createCylinder(params[0].value, params[1].value, count(params, 2, limits::kSegments));
}

// p0 radius, p1 height, p2 segments.
Mesh AlgorithmLibrary::generatePrimCone(const ParameterList& params)
{
    return MeshGenerator::createCone(params[0].value, params[1].value, count(params, 2, limits::kSegments));
}

// p0 width, p1 height (the depth along Z), p2 width segments, p3 height segments.
Mesh AlgorithmLibrary::generatePrimPlane(const ParameterList& params)
{
    return MeshGenerator::createPlane(params[0].value, params[1].value, count(params, 2, limits::kSegments),
                                     count(params, 3, limits::kSegments));
}

// p0 radius, p1 latitude exponent, p2 longitude exponent, p3 segments.
Mesh AlgorithmLibrary::generatePrimSuperellipsoid(const ParameterList& params)
{
    const float R = params[0].value;
    const float N = params[1].value;
    const float E = params[2].value;
    const int S = count(params, 3, limits::kSegments);

    Mesh mesh;
    if (S >= 0) {
        // Rows run from the -Z pole to the +Z pole; column S repeats column 0.
        for (int i = 0; i <= S; ++i) {
            const double step = S == 0 ? 0.0 : angles::kPi * static_cast<double>(i) / static_cast<double>(S);
            const auto v = static_cast<float>(step - angles::kPi / 2.0);
            const float cv = std::cos(v);
            const float sv = std::sin(v);
            for (int j = 0; j <= S; ++j) {
                const float u = conventions::fullTurn(j, S);
                const float cu = std::cos(u);
                const float su = std::sin(u);
                const float ring = signedPower(cv, N);
                mesh.vertices.emplace_back(Vec3(ring * R * signedPower(cu, E), ring * R * signedPower(su, E),
                                                signedPower(sv, N) * R));
            }
        }
        if (S > 0)
            appendGridTriangles(mesh, S, S);
    }
    mesh.computeNormals();
    return mesh;
}

// p0 major radius, p1 minor radius, p2 exponent, p3 segments.
Mesh AlgorithmLibrary::generatePrimSupertoroid(const ParameterList& params)
{
    const float R = params[0].value;
    const float r = params[1].value;
    const float n = params[2].value;
    const int S = count(params, 3, limits::kSegments);

    Mesh mesh;
    if (S >= 0) {
        // Ring in the XY plane around Z; the tube's extent is along Z.
        for (int i = 0; i <= S; ++i) {
            const float theta = conventions::fullTurn(i, S);
            const float ct = std::cos(theta);
            const float st = std::sin(theta);
            const float w = signedPower(ct, n) * r + R;
            for (int j = 0; j <= S; ++j) {
                const float phi = conventions::fullTurn(j, S);
                mesh.vertices.emplace_back(Vec3(signedPower(std::cos(phi), n) * w, signedPower(std::sin(phi), n) * w,
                                                signedPower(st, n) * r));
            }
        }
        if (S > 0)
            appendGridTriangles(mesh, S, S);
    }
    mesh.computeNormals();
    return mesh;
}

// p0 scale, p1 subdivisions (the teapot's segment count).
Mesh AlgorithmLibrary::generatePrimUtahTeapot(const ParameterList& params)
{
    return MeshGenerator::createUtahTeapot(params[0].value, count(params, 1, limits::kSegments));
}

// p0 radius, p1 height, p2 segments.
Mesh AlgorithmLibrary::generatePrimOilTank(const ParameterList& params)
{
    return MeshGenerator::createOilTank(params[0].value, params[1].value, count(params, 2, limits::kSegments));
}

// p0 radius, p1 subdivisions.
Mesh AlgorithmLibrary::generatePrimGeosphere(const ParameterList& params)
{
    return MeshGenerator::createGeoSphere(params[0].value, count(params, 1, limits::kSubdivisions));
}

// p0 radius, p1 height, p2 thickness, p3 segments.
Mesh AlgorithmLibrary::generatePrimTube(const ParameterList& params)
{
    return MeshGenerator::createTube(params[0].value, params[1].value, params[2].value, count(params, 3, limits::kSegments));
}

// p0 base size, p1 height, p2 subdivisions (which the builder ignores).
Mesh AlgorithmLibrary::generatePrimPyramid(const ParameterList& params)
{
    return MeshGenerator::createPyramid(params[0].value, params[1].value, count(params, 2));
}

// p0 radius, p1 sides (the face count that picks the solid), p2 subdivision.
Mesh AlgorithmLibrary::generatePrimHedra(const ParameterList& params)
{
    return MeshGenerator::createHedra(params[0].value, count(params, 1), count(params, 2, limits::kSubdivisions));
}

// p0 P, p1 Q, p2 tube radius, p3 segments.
Mesh AlgorithmLibrary::generatePrimTorusKnot(const ParameterList& params)
{
    return MeshGenerator::createTorusKnot(count(params, 0), count(params, 1), params[2].value,
                                        count(params, 3, limits::kCurveSamples));
}

// p0 radius, p1 height, p2 segments.
Mesh AlgorithmLibrary::generatePrimCapsule(const ParameterList& params)
{
    return MeshGenerator::createCapsule(params[0].value, params[1].value, count(params, 2, limits::kSegments));
}

// p0 radius, p1 height, p2 segments.
Mesh AlgorithmLibrary::generatePrimSpindle(const ParameterList& params)
{
    return MeshGenerator::createSpindle(params[0].value, params[1].value, count(params, 2, limits::kSegments));
}

// p0 width, p1 height, p2 thickness, p3 depth.
Mesh AlgorithmLibrary::generatePrimLExt(const ParameterList& params)
{
    return MeshGenerator::createLExt(params[0].value, params[1].value, params[2].value, params[3].value);
}

// p0 width, p1 height, p2 thickness, p3 depth.
Mesh AlgorithmLibrary::generatePrimCExt(const ParameterList& params)
{
    return MeshGenerator::createCExt(params[0].value, params[1].value, params[2].value, params[3].value);
}

// p0 radius, p1 sides, p2 fillet (which the builder ignores), p3 height.
Mesh AlgorithmLibrary::generatePrimGengon(const ParameterList& params)
{
    return MeshGenerator::createGengon(params[0].value, count(params, 1, limits::kSegments), params[2].value, params[3].value);
}

// p0 radius, p1 thickness, p2 wave amplitude, p3 wave frequency, p4 segments.
Mesh AlgorithmLibrary::generatePrimRingWave(const ParameterList& params)
{
    return MeshGenerator::createRingWave(params[0].value, params[1].value, params[2].value, count(params, 3),
                                         count(params, 4, limits::kSegments));
}

// p0 radius, p1 length, p2 bend angle in degrees (the builder converts it), p3 segments.
Mesh AlgorithmLibrary::generatePrimHose(const ParameterList& params)
{
    return MeshGenerator::createHose(params[0].value, params[1].value, params[2].value,
                                    count(params, 3, limits::kCurveSamples));
}

// p0 radius, p1 sides, p2 height, p3 height segments.
Mesh AlgorithmLibrary::generatePrimPrism(const ParameterList& params)
{
    return MeshGenerator::createPrism(params[0].value, count(params, 1, limits::kSegments), params[2].value,
                                     count(params, 3, limits::kSegments));
}

// p0 size.
Mesh AlgorithmLibrary::generatePlatoTetrahedron(const ParameterList& params)
{
    return MeshGenerator::createTetrahedron(params[0].value);
}

// p0 size.
Mesh AlgorithmLibrary::generatePlatoOctahedron(const ParameterList& params)
{
    return MeshGenerator::createOctahedron(params[0].value);
}

// p0 size.
Mesh AlgorithmLibrary::generatePlatoIcosahedron(const ParameterList& params)
{
    return MeshGenerator::createIcosahedron(params[0].value);
}

// p0 size.
Mesh AlgorithmLibrary::generatePlatoDodecahedron(const ParameterList& params)
{
    return MeshGenerator::createDodecahedron(params[0].value);
}

// p0 radius, p1 subdivisions; p2 frequency is not read.
Mesh AlgorithmLibrary::generateGeodesicDome(const ParameterList& params)
{
    const float R = params[0].value;
    Mesh mesh = MeshGenerator::createIcosahedron(R);
    MeshGenerator::subdivide(mesh, count(params, 1, limits::kSubdivisions));
    for (Vertex& v : mesh.vertices) {
        const Vec3 p = v.position;
        const float L = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        v.position = L > 0.0f ? Vec3(p.x / L * R, p.y / L * R, p.z / L * R) : Vec3(0.0f, 0.0f, 0.0f);
    }
    mesh.computeNormals();
    return mesh;
}
