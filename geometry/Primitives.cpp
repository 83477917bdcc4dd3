/*
 * Builds triangle meshes of primitive solids and surfaces. Each generator pushes vertices in a
 * fixed order and then adds triangles whose indices depend on that order, so any change to the
 * vertex layout must be matched in the index code. Lattice shapes pass their (rows+1)×(cols+1)
 * vertices to appendGridTriangles, and ringed shapes join neighbouring rings with bandA or bandB.
 * Some shapes set a normal on each vertex, while others leave normals to computeNormals once the
 * triangles exist. Composite shapes reshape or re-wind meshes made by the other generators and
 * merge them with joinParts.
 */
#include "geometry/MeshGenerator.h"

#include "geometry/Angles.h"
#include "geometry/GridTriangles.h"
#include "geometry/Parts.h"
#include "geometry/Steps.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using steps::fullTurn;
using steps::halfTurn;

uint32_t idx(int i)
{
    // Casts an int index to the uint32_t that triangles store; a negative argument wraps to a
    // large value.
    return static_cast<uint32_t>(i);
}

// Closed rings of k vertices starting at c and d.
void bandA(Mesh& mesh, uint32_t c, uint32_t d, int k)
{
    // Each step j makes the quad between slots j and j+1 of both rings, with j+1 wrapping to 0 so
    // the last quad closes the ring; k = 0 adds nothing. The quad is split along the c_j to d_j+1
    // diagonal.
    for (int j = 0; j < k; ++j) {
        const uint32_t j0 = idx(j);
        const uint32_t j1 = idx((j + 1) % k);
        mesh.triangles.push_back({c + j0, c + j1, d + j1});
        mesh.triangles.push_back({c + j0, d + j1, d + j0});
    }
}

void bandB(Mesh& mesh, uint32_t c, uint32_t d, int k)
{
    // Same closed quads as bandA, but split along the c_j+1 to d_j diagonal and with corners in
    // the reverse cyclic order, so the faces wind the other way for the same two rings.
    for (int j = 0; j < k; ++j) {
        const uint32_t j0 = idx(j);
        const uint32_t j1 = idx((j + 1) % k);
        mesh.triangles.push_back({c + j0, d + j0, c + j1});
        mesh.triangles.push_back({c + j1, d + j0, d + j1});
    }
}

// The tube rings of the hose and the torus knot: 16 steps of 2π/16.
float sixteenth(int j)
{
    // Example: j = 4 gives π/2. The product is formed in double and rounded to float once; 0.0625
    // is exactly 1/16.
    return static_cast<float>(static_cast<double>(j) * angles::kTwoPi * 0.0625);
}

} // namespace

Mesh MeshGenerator::createSphere(float radius, int segments, int rings)
{
    Mesh mesh;
    // Rings run from the +Y pole (phi 0) to the −Y pole (phi π). Each ring repeats its first
    // vertex at theta 2π so u can reach 1 at the seam, and each pole is a ring of coincident
    // vertices.
    for (int i = 0; i <= rings; ++i) {
        const float phi = halfTurn(i, rings);
        const float sp = std::sin(phi);
        const float cp = std::cos(phi);
        for (int j = 0; j <= segments; ++j) {
            const float theta = fullTurn(j, segments);
            // For a sphere about the origin, the outward normal is the position scaled to unit
            // length.
            const Vec3 p(radius * sp * std::cos(theta), radius * cp, radius * sp * std::sin(theta));
            Vertex v(p, p.normalizedOrZero());
            v.uv[0] = steps::fraction(j, segments);
            v.uv[1] = steps::fraction(i, rings);
            mesh.vertices.push_back(v);
        }
    }
    // The row count comes first, matching the ring-major order in which the vertices were pushed.
    appendGridTriangles(mesh, rings, segments);
    return mesh;
}

Mesh MeshGenerator::createTorus(float majorRadius, float minorRadius, int majorSegments, int minorSegments)
{
    Mesh mesh;
    for (int i = 0; i <= majorSegments; ++i) {
        const float u = fullTurn(i, majorSegments);
        const float cu = std::cos(u);
        const float su = std::sin(u);
        for (int j = 0; j <= minorSegments; ++j) {
            const float v = fullTurn(j, minorSegments);
            // ring is the distance from the Y axis, so v = 0 lies on the outer equator and v = π
            // on the inner one.
            const float ring = majorRadius + minorRadius * std::cos(v);
            const Vec3 p(cu * ring, minorRadius * std::sin(v), su * ring);
            const Vec3 centre(majorRadius * cu, 0.0f, majorRadius * su);
            // The normal points from the tube's centre circle at angle u to the vertex, straight
            // out of the tube surface.
            mesh.vertices.emplace_back(p, (p - centre).normalizedOrZero());
        }
    }
    appendGridTriangles(mesh, majorSegments, minorSegments);
    return mesh;
}

Mesh MeshGenerator::createCylinder(float radius, float height, int segments)
{
    Mesh mesh;
    const int n = segments;
    const float hh = height * 0.5f;
    const Vec3 down(0.0f, -1.0f, 0.0f);
    const Vec3 up(0.0f, 1.0f, 0.0f);

    // Caps and side have vertices of their own, so the rim stays a hard edge.
    mesh.vertices.emplace_back(Vec3(0.0f, -hh, 0.0f), down);
    for (int i = 0; i <= n; ++i) {
        const float theta = fullTurn(i, n);
        mesh.vertices.emplace_back(Vec3(radius * std::cos(theta), -hh, radius * std::sin(theta)), down);
    }
    mesh.vertices.emplace_back(Vec3(0.0f, hh, 0.0f), up);
    for (int i = 0; i <= n; ++i) {
        const float theta = fullTurn(i, n);
        mesh.vertices.emplace_back(Vec3(radius * std::cos(theta), hh, radius * std::sin(theta)), up);
    }
    for (int i = 0; i <= n; ++i) {
        const float theta = fullTurn(i, n);
        const float x = radius * std::cos(theta);
        const float z = radius * std::sin(theta);
        const Vec3 radial = Vec3(x, 0.0f, z).normalizedOrZero();
        mesh.vertices.emplace_back(Vec3(x, -hh, z), radial);
        mesh.vertices.emplace_back(Vec3(x, hh, z), radial);
    }

    // Layout for n segments: 0 is the bottom centre, 1..n+1 the bottom rim, n+2 the top centre,
    // n+3..2n+3 the top rim, then bottom/top side pairs from 2n+4, giving 4n+6 vertices. With n =
    // 0 the six vertices stay but no triangles are made.
    if (n != 0) {
        // Example n = 4: the top centre is 6, its rim starts at 7, the side pairs start at s = 12,
        // and there are 22 vertices.
        const uint32_t top = idx(n + 2);
        const uint32_t s = idx(2 * n + 4);
        // The bottom fan lists rim points in the opposite order to the top fan, so the two caps
        // wind oppositely.
        for (int i = 0; i < n; ++i)
            mesh.triangles.push_back({0, idx(i + 2), idx(i + 1)});
        for (int i = 0; i < n; ++i)
            mesh.triangles.push_back({top, idx(n + 3 + i), idx(n + 4 + i)});
        for (int i = 0; i < n; ++i) {
            // Side pair i holds bottom b0 and top t0 = b0+1, and the next pair starts two further
            // on. The repeated seam pair lets the last quad close without wrapping.
            const uint32_t b0 = s + 2 * idx(i), t0 = b0 + 1;
            const uint32_t b1 = b0 + 2, t1 = b0 + 3;
            mesh.triangles.push_back({b0, b1, t0});
            mesh.triangles.push_back({t0, b1, t1});
        }
    }
    return mesh;
}

Mesh MeshGenerator::createPlane(float width, float depth, int segmentsX, int segmentsZ)
{
    Mesh mesh;
    for (int row = 0; row <= segmentsZ; ++row) {
        const float v = steps::fraction(row, segmentsZ);
        // v runs from 0 to 1 across depth, so z spans −depth/2..depth/2; x is centred the same
        // way. Example: width 2 with 4 columns gives x = −1, −0.5, 0, 0.5, 1.
        const float z = depth * v - depth * 0.5f;
        for (int col = 0; col <= segmentsX; ++col) {
            const float u = steps::fraction(col, segmentsX);
            const float x = u * width - width * 0.5f;
            Vertex vertex(Vec3(x, 0.0f, z), Vec3(0.0f, 1.0f, 0.0f));
            vertex.uv[0] = u;
            vertex.uv[1] = v;
            mesh.vertices.push_back(vertex);
        }
    }
    appendGridTriangles(mesh, segmentsZ, segmentsX);
    return mesh;
}

Mesh MeshGenerator::createCone(float radius, float height, int segments)
{
    Mesh mesh;
    const int n = segments;
    // Vertex 0 is the base centre, 1..n+1 the rim with the seam repeated, and n+2 the apex. Base
    // and sides share the rim vertices.
    mesh.vertices.emplace_back(Vec3(0.0f, 0.0f, 0.0f));
    for (int i = 0; i <= n; ++i) {
        const float theta = fullTurn(i, n);
        mesh.vertices.emplace_back(Vec3(radius * std::cos(theta), 0.0f, radius * std::sin(theta)));
    }
    mesh.vertices.emplace_back(Vec3(0.0f, height, 0.0f));

    // With n ≤ 0 there are only the centre, at most one rim point and the apex, so no triangles
    // are made.
    if (n > 0) {
        const uint32_t apex = idx(n + 2);
        // Example n = 3: the apex is 5, and the last triangle of each fan uses rim vertex 4, the
        // seam copy of 1.
        for (int i = 1; i <= n; ++i)
            mesh.triangles.push_back({0, idx(i), idx(i + 1)});
        for (int i = 1; i <= n; ++i)
            mesh.triangles.push_back({idx(i), apex, idx(i + 1)});
    }
    mesh.computeNormals();
    return mesh;
}

Mesh MeshGenerator::createPrism(float radius, int sides, float height, int heightSegments)
{
    Mesh mesh;
    const int n = sides;
    const int m = heightSegments;
    // Without rings the caps would name vertices that do not exist.
    if (m < 0) {
        mesh.computeNormals();
        return mesh;
    }

    // Builds m+1 rings of n vertices, with no seam copy, from y = −height/2 up in steps of
    // height/m. With m = 0, ratio yields 0 and the single ring sits at −height/2.
    for (int k = 0; k <= m; ++k) {
        const float y = steps::ratio(static_cast<float>(k) * height, static_cast<float>(m)) - height * 0.5f;
        for (int j = 0; j < n; ++j) {
            const float theta = fullTurn(j, n);
            mesh.vertices.emplace_back(Vec3(radius * std::cos(theta), y, radius * std::sin(theta)));
        }
    }
    for (int k = 0; k < m; ++k)
        bandA(mesh, idx(k * n), idx((k + 1) * n), n);

    // The cap centres come after the rings. Example n = 6, m = 2: there are 18 ring vertices, so
    // top is 18, bottom is 19 and the top ring starts at last = 12.
    const uint32_t top = idx(static_cast<int>(mesh.vertices.size()));
    mesh.vertices.emplace_back(Vec3(0.0f, height * 0.5f, 0.0f));
    const uint32_t bottom = top + 1;
    mesh.vertices.emplace_back(Vec3(0.0f, -height * 0.5f, 0.0f));

    const uint32_t last = idx(m * n);
    // The top fan runs j to j+1 around the last ring and the bottom fan runs j+1 to j around ring
    // 0, so the two caps wind oppositely.
    for (int j = 0; j < n; ++j) {
        const uint32_t j0 = idx(j);
        const uint32_t j1 = idx((j + 1) % n);
        mesh.triangles.push_back({top, last + j0, last + j1});
        mesh.triangles.push_back({bottom, j1, j0});
    }
    mesh.computeNormals();
    return mesh;
}

Mesh MeshGenerator::createPyramid(float baseSize, float height, int)
{
    Mesh mesh;
    const float d = baseSize * 0.5f;
    const float y0 = -height * 0.5f;
    mesh.vertices.emplace_back(Vec3(-d, y0, -d));
    mesh.vertices.emplace_back(Vec3(d, y0, -d));
    mesh.vertices.emplace_back(Vec3(d, y0, d));
    mesh.vertices.emplace_back(Vec3(-d, y0, d));
    // The base winds 0→2→1 and 0→3→2, opposite to the sides' i→i+1→apex order.
    mesh.triangles.push_back({0, 2, 1});
    mesh.triangles.push_back({0, 3, 2});
    // The apex must become vertex 4, after the base corners, because the side triangles name it by
    // that index.
    mesh.vertices.emplace_back(Vec3(0.0f, height * 0.5f, 0.0f));
    for (uint32_t i = 0; i < 4; ++i)
        mesh.triangles.push_back({i, (i + 1) % 4, 4});
    mesh.computeNormals();
    return mesh;
}

Mesh MeshGenerator::createGengon(float radius, int sides, float, float height)
{
    Mesh mesh;
    const int n = sides;
    const float hh = height * 0.5f;
    // Top and bottom vertices alternate per angle, with 2i on top and 2i+1 below. Only the side
    // wall gets triangles.
    for (int i = 0; i <= n; ++i) {
        const float theta = fullTurn(i, n);
        const float x = radius * std::cos(theta);
        const float z = radius * std::sin(theta);
        mesh.vertices.emplace_back(Vec3(x, hh, z));
        mesh.vertices.emplace_back(Vec3(x, -hh, z));
    }
    for (int i = 0; i < n; ++i) {
        const uint32_t a = 2 * idx(i);
        // The modulo wraps the last quad onto pair 0, so the wall closes.
        const uint32_t b = 2 * idx((i + 1) % n);
        mesh.triangles.push_back({a, b, a + 1});
        mesh.triangles.push_back({a + 1, b, b + 1});
    }
    mesh.computeNormals();
    return mesh;
}

Mesh MeshGenerator::createTube(float radius, float height, float thickness, int segments)
{
    const Mesh outer = createCylinder(radius, height, segments);
    // The inner radius is radius − thickness, and both cylinders keep their caps.
    Mesh inner = createCylinder(radius - thickness, height, segments);
    // Swapping the first and last corners reverses the winding of every inner triangle.
    for (Triangle& t : inner.triangles)
        std::swap(t.i0, t.i2);

    return joinParts({&outer, &inner});
}

Mesh MeshGenerator::createSpindle(float radius, float height, int segments)
{
    Mesh upper = createCone(radius, height * 0.5f, segments);
    // Each cone spans y 0 (base) to height/2 (apex). This shift moves the upper base to height/4
    // and its apex to 3·height/4.
    for (Vertex& v : upper.vertices)
        v.position.y += height * 0.25f;
    Mesh lower = createCone(radius, height * 0.5f, segments);
    for (Vertex& v : lower.vertices)
        v.position.y = -v.position.y - height * 0.25f;

    return joinParts({&upper, &lower});
}

Mesh MeshGenerator::createCapsule(float radius, float height, int segments)
{
    // L is the straight length. Example radius 1, height 4: L = 2, the body spans y −1..1 and the
    // hemispheres reach y = ±2.
    const float L = height - 2.0f * radius;
    const Mesh body = createCylinder(radius, L, segments);
    // Whole spheres: the unshifted half of each stays inside the body.
    Mesh top = createSphere(radius, segments, segments / 2);
    // Equator vertices at y = 0 count as upper here and as lower in the bottom sphere, so each
    // equator moves with its outer half.
    for (Vertex& v : top.vertices)
        if (v.position.y >= 0.0f)
            v.position.y += L * 0.5f;
    Mesh bottom = createSphere(radius, segments, segments / 2);
    for (Vertex& v : bottom.vertices)
        if (v.position.y <= 0.0f)
            v.position.y -= L * 0.5f;

    return joinParts({&body, &top, &bottom});
}

Mesh MeshGenerator::createHose(float radius, float length, float bendDegrees, int segments)
{
    Mesh mesh;
    const int n = segments;
    const float bend = angles::radians(bendDegrees);
    // Ring i sits at angle a = i·bend/n on a circle of radius length/2 centred at (0, length/2,
    // 0), starting at the origin. Example bend 90°, n = 2: the centres are (0,0,0), (0.354L,
    // 0.146L, 0) and (0.5L, 0.5L, 0).
    for (int i = 0; i <= n; ++i) {
        const float a = steps::ratio(static_cast<float>(i) * bend, static_cast<float>(n));
        const float ca = std::cos(a);
        const float sa = std::sin(a);
        const Vec3 c(sa * length * 0.5f, (1.0f - ca) * length * 0.5f, 0.0f);
        // Each ring spans Y and the direction (cos a, 0, sin a), not the plane across the arc.
        for (int j = 0; j < 16; ++j) {
            const float phi = sixteenth(j);
            const float cphi = std::cos(phi);
            mesh.vertices.emplace_back(
                Vec3(ca * radius * cphi + c.x, radius * std::sin(phi) + c.y, radius * cphi * sa));
        }
    }
    // The two end rings stay open. n = 0 gives a single ring and no triangles.
    for (int i = 0; i < n; ++i)
        bandA(mesh, idx(16 * i), idx(16 * (i + 1)), 16);
    mesh.computeNormals();
    return mesh;
}

Mesh MeshGenerator::createRingWave(float radius, float thickness, float amplitude, int waves, int segments)
{
    // The torus is deformed in place, and its per-vertex normals are replaced by computeNormals at
    // the end.
    Mesh mesh = createTorus(radius, thickness, segments, 16);
    for (Vertex& v : mesh.vertices) {
        Vec3& p = v.position;
        const float alpha = std::atan2(p.z, p.x);
        const float rho = std::sqrt(p.x * p.x + p.z * p.z);
        if (rho > 0.0f) {
            // Scaling x and z by k moves the point radially to rho + amplitude·sin(waves·alpha).
            // Example waves 3, amplitude 0.1, alpha π/6: sin(π/2) = 1, so rho grows by 0.1. Points
            // with rho 0 are skipped to avoid dividing by zero.
            const float k = (std::sin(alpha * static_cast<float>(waves)) * amplitude + rho) / rho;
            p.x *= k;
            p.z *= k;
        }
    }
    mesh.computeNormals();
    return mesh;
}

Mesh MeshGenerator::createTorusKnot(int p, int q, float tubeRadius, int segments)
{
    Mesh mesh;
    const int n = segments;
    // The wrap (i + 1) % n below needs n > 0.
    if (n <= 0) {
        mesh.computeNormals();
        return mesh;
    }
    const float fp = static_cast<float>(p);
    const float fq = static_cast<float>(q);
    // t covers [0, 2π) without repeating its start. With integer p and q the curve returns to its
    // start at 2π, so the last ring joins back to ring 0 below.
    for (int i = 0; i < n; ++i) {
        const float t = fullTurn(i, n);
        // R swings between 1 and 3 around the Z axis, while z = −sin(qt) stays within −1..1.
        const float R = std::cos(fq * t) + 2.0f;
        const Vec3 centre(R * std::cos(fp * t), R * std::sin(fp * t), -std::sin(fq * t));
        // Rings stay parallel to XY whatever the curve does.
        for (int j = 0; j < 16; ++j) {
            const float phi = sixteenth(j);
            mesh.vertices.emplace_back(
                Vec3(std::cos(phi) * tubeRadius + centre.x, std::sin(phi) * tubeRadius + centre.y, centre.z));
        }
    }
    for (int i = 0; i < n; ++i)
        bandA(mesh, idx(16 * i), idx(16 * ((i + 1) % n)), 16);
    mesh.computeNormals();
    return mesh;
}

Mesh MeshGenerator::createTrefoilKnot(float scale, int segments)
{
    Mesh mesh;
    const int n = segments;
    // n = 0 gives one point and one ring, which bandB joins to itself.
    if (n < 0) {
        mesh.computeNormals();
        return mesh;
    }
    const float s = scale;
    std::vector<Vec3> points;
    points.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const float t = fullTurn(i, n);
        points.emplace_back(s * (std::sin(t) + 2.0f * std::sin(2.0f * t)),
                            s * (std::cos(t) - 2.0f * std::cos(2.0f * t)),
                            -s * std::sin(3.0f * t));
    }

    // There is one ring per point, N = n+1 in all, including the closing point at t = 2π.
    const int N = n + 1;
    const float rho = 0.15f * s;
    for (int i = 0; i < N; ++i) {
        const Vec3& P = points[static_cast<size_t>(i)];
        // The last point duplicates the first: its tangent is their tiny difference.
        const Vec3 T = (points[static_cast<size_t>((i + 1) % N)] - P).normalizedOrZero();
        // Crossing a nearly vertical tangent with Y would give a near-zero normal, so X is used
        // once |T.y| reaches 0.9.
        const Vec3 up = std::fabs(T.y) < 0.9f ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(1.0f, 0.0f, 0.0f);
        // nrm and bin are perpendicular to T and to each other, so each ring of 12 lies across the
        // curve with radius rho = 0.15·scale.
        const Vec3 nrm = T.cross(up).normalizedOrZero();
        const Vec3 bin = nrm.cross(T).normalizedOrZero();
        for (int k = 0; k < 12; ++k) {
            const float phi = fullTurn(k, 12);
            mesh.vertices.emplace_back(P + (nrm * std::cos(phi) + bin * std::sin(phi)) * rho);
        }
    }
    for (int i = 0; i < N; ++i)
        bandB(mesh, idx(12 * i), idx(12 * ((i + 1) % N)), 12);
    mesh.computeNormals();
    return mesh;
}

Mesh MeshGenerator::createMobiusStrip(float radius, float width, int segments)
{
    Mesh mesh;
    const int n = segments;
    for (int i = 0; i <= n; ++i) {
        const float u = fullTurn(i, n);
        const float cu = std::cos(u);
        const float su = std::sin(u);
        // The cross-section turns by u/2, half a turn over the loop. At u = 2π, cos(half) = −1 and
        // sin(half) = 0, so each end point lands where the opposite one started.
        const float half = u / 2.0f;
        for (const float t : {-width * 0.5f, width * 0.5f}) {
            const float rho = t * std::cos(half) + radius;
            mesh.vertices.emplace_back(Vec3(rho * cu, rho * su, t * std::sin(half)));
        }
    }
    // The last pair is the first one swapped and is left unjoined: the strip is open at the seam.
    if (n != 0) {
        // Pairs c/2 and c/2+1 form one quad. Example n = 4: c takes 0, 2, 4 and 6, giving 8
        // triangles over 10 vertices.
        for (int c = 0; c <= 2 * n - 2; c += 2) {
            const uint32_t a = idx(c);
            mesh.triangles.push_back({a, a + 2, a + 1});
            mesh.triangles.push_back({a + 1, a + 2, a + 3});
        }
    }
    mesh.computeNormals();
    return mesh;
}

Mesh MeshGenerator::createKleinBottle(int segments)
{
    Mesh mesh;
    const int n = segments;
    for (int i = 0; i <= n; ++i) {
        const float u = fullTurn(i, n);
        const float cu = std::cos(u);
        const float su = std::sin(u);
        // r ranges from 2 at u = 0 to 6 at u = π, and every coordinate is divided by 10.
        const float r = 4.0f * (1.0f - cu * 0.5f);
        for (int j = 0; j <= n; ++j) {
            const float v = fullTurn(j, n);
            const float cv = std::cos(v);
            mesh.vertices.emplace_back(Vec3((cv * (cu * r) + 6.0f * cu * (1.0f + su)) / 10.0f,
                                            (cv * (su * r) + 16.0f * su) / 10.0f,
                                            (r * std::sin(v)) / 10.0f));
        }
    }
    appendGridTriangles(mesh, n, n);
    mesh.computeNormals();
    return mesh;
}

Mesh MeshGenerator::createGrid(int cellsX, int cellsZ, float cellSize)
{
    // Example: 4 × 2 cells of size 0.5 give a 2 × 1 plane split into 4 × 2 quads.
    return createPlane(static_cast<float>(cellsX) * cellSize, cellSize * static_cast<float>(cellsZ), cellsX, cellsZ);
}

Mesh MeshGenerator::createHexGrid(int cells, float size)
{
    // Square cells despite the name.
    const float extent = 2.0f * static_cast<float>(cells) * size;
    // Example cells 3, size 1: a 6 × 6 plane of 3 × 3 quads, each 2·size across.
    return createPlane(extent, extent, cells, cells);
}
