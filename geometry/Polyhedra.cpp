/*
 * Builds polyhedra and compound shapes as meshes. The Platonic solids come from fixed vertex and
 * triangle tables, with the icosahedron and dodecahedron vertices pushed onto a sphere. The
 * geosphere subdivides the icosahedron and then pushes it back onto the sphere. The L and C
 * extrusions are unit cubes that box stretches and shifts, then joins. The teapots and the oil
 * tank reshape spheres, cylinders and tori vertex by vertex before combining them with joinParts,
 * merge or appendMoved.
 */
#include "geometry/MeshGenerator.h"

#include "geometry/Parts.h"
#include "geometry/Steps.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

// The golden ratio and its reciprocal in float. The dodecahedron table uses both.
constexpr float kPhi = 1.61803401f;
constexpr float kInvPhi = 0.618034005f;

// Table vertex scaled onto the sphere of the given radius; the origin stays put.
Vec3 onSphere(const Vec3& v, float radius)
{
    const float len = v.length();
    // The test is written negated so that a NaN length also returns v unchanged, as a zero length
    // does.
    if (!(len > 0.0f))
        return v;
    // For example, (1, 1.618, 0) has length about 1.902, so at radius 2 each component is
    // multiplied by about 1.051.
    return Vec3(v.x / len * radius, v.y / len * radius, v.z / len * radius);
}

// A unit cube with each axis mapped x -> x*sx + ox and so on.
Mesh box(float sx, float ox, float sy, float oy, float sz)
{
    // The cube spans -0.5..0.5, so after the mapping x covers ox - sx/2 .. ox + sx/2. z is only
    // scaled and stays centred on 0.
    Mesh b = MeshGenerator::createCube(1.0f);
    for (Vertex& v : b.vertices) {
        Vec3& p = v.position;
        p = Vec3(p.x * sx + ox, p.y * sy + oy, p.z * sz);
    }
    return b;
}

} // namespace

Mesh MeshGenerator::createCube(float size)
{
    // The cube spans -h..h on each axis, so size is its edge length.
    const float h = size * 0.5f;
    const std::array<Vec3, 8> c = {{
        {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
        {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h},
    }};
    struct Face {
        std::array<int, 4> corners;
        Vec3 normal;
    };
    // Each face carries its own normal, so this mesh needs no computeNormals.
    const std::array<Face, 6> faces = {{
        {{0, 1, 2, 3}, {0.0f, 0.0f, -1.0f}},
        {{5, 4, 7, 6}, {0.0f, 0.0f, 1.0f}},
        {{4, 0, 3, 7}, {-1.0f, 0.0f, 0.0f}},
        {{1, 5, 6, 2}, {1.0f, 0.0f, 0.0f}},
        {{4, 5, 1, 0}, {0.0f, -1.0f, 0.0f}},
        {{3, 2, 6, 7}, {0.0f, 1.0f, 0.0f}},
    }};

    // Four vertices per face, so every edge stays hard.
    Mesh mesh;
    for (const Face& f : faces) {
        // B is the index of the face's first vertex. Its quad is fanned from B into two triangles,
        // giving 24 vertices and 12 triangles in all.
        const auto B = static_cast<uint32_t>(mesh.vertices.size());
        for (int k : f.corners)
            mesh.vertices.emplace_back(c[static_cast<size_t>(k)], f.normal);
        mesh.triangles.push_back({B, B + 1, B + 2});
        mesh.triangles.push_back({B, B + 2, B + 3});
    }
    return mesh;
}

Mesh MeshGenerator::createTetrahedron(float size)
{
    // The corners are four alternate corners of a cube of half-size s. Each edge is 2√2·s, which
    // is 2·size; at size 1, s ≈ 0.707 and the edges are 2 long.
    const float s = size / 1.41421354f;
    Mesh mesh;
    mesh.vertices = {Vertex(Vec3(s, s, s)), Vertex(Vec3(-s, -s, s)), Vertex(Vec3(-s, s, -s)),
                     Vertex(Vec3(s, -s, -s))};
    mesh.triangles = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
    mesh.computeNormals();
    return mesh;
}

Mesh MeshGenerator::createOctahedron(float size)
{
    // The vertices sit at ±size on each axis, so the edges are size·√2 long.
    const float s = size;
    Mesh mesh;
    mesh.vertices = {Vertex(Vec3(s, 0, 0)), Vertex(Vec3(-s, 0, 0)), Vertex(Vec3(0, s, 0)),
                     Vertex(Vec3(0, -s, 0)), Vertex(Vec3(0, 0, s)),  Vertex(Vec3(0, 0, -s))};
    mesh.triangles = {{0, 2, 4}, {0, 4, 3}, {0, 3, 5}, {0, 5, 2}, {1, 4, 2}, {1, 3, 4}, {1, 5, 3}, {1, 2, 5}};
    mesh.computeNormals();
    return mesh;
}

Mesh MeshGenerator::createIcosahedron(float radius)
{
    const float p = kPhi;
    // The twelve vertices are the cyclic permutations of (0, ±1, ±φ), written as (±1, ±φ, 0) and
    // its rotations. onSphere then puts them at the given radius.
    const std::array<Vec3, 12> table = {{
        {-1, p, 0}, {1, p, 0}, {-1, -p, 0}, {1, -p, 0},
        {0, -1, p}, {0, 1, p}, {0, -1, -p}, {0, 1, -p},
        {p, 0, -1}, {p, 0, 1}, {-p, 0, -1}, {-p, 0, 1},
    }};
    Mesh mesh;
    for (const Vec3& v : table)
        mesh.vertices.emplace_back(onSphere(v, radius));
    mesh.triangles = {
        {0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
        {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1},
    };
    mesh.computeNormals();
    return mesh;
}

Mesh MeshGenerator::createDodecahedron(float radius)
{
    const float p = kPhi;
    const float q = kInvPhi;
    // The table holds the eight cube corners (±1, ±1, ±1) plus the cyclic permutations of (0,
    // ±1/φ, ±φ).
    const std::array<Vec3, 20> table = {{
        {1, 1, 1},   {1, 1, -1},  {1, -1, 1},  {1, -1, -1}, {-1, 1, 1},  {-1, 1, -1}, {-1, -1, 1},
        {-1, -1, -1}, {0, q, p},  {0, q, -p},  {0, -q, p},  {0, -q, -p}, {q, p, 0},   {q, -p, 0},
        {-q, p, 0},  {-q, -p, 0}, {p, 0, q},   {p, 0, -q},  {-p, 0, q},  {-p, 0, -q},
    }};
    // Mixed orientation: the 3rd, 7th and 10th pentagons wind the other way round.
    const std::array<std::array<uint32_t, 5>, 12> pentagons = {{
        {0, 16, 2, 10, 8},  {0, 8, 4, 14, 12},  {16, 17, 1, 12, 0}, {1, 9, 11, 3, 17},
        {1, 12, 14, 5, 9},  {2, 13, 15, 6, 10}, {13, 3, 17, 16, 2}, {3, 11, 7, 15, 13},
        {4, 8, 10, 6, 18},  {14, 5, 19, 18, 4}, {5, 19, 7, 11, 9},  {15, 7, 19, 18, 6},
    }};
    Mesh mesh;
    for (const Vec3& v : table)
        mesh.vertices.emplace_back(onSphere(v, radius));
    // Each pentagon is fanned from its first corner into three triangles, 36 in all. The winding
    // comes from the table, and computeNormals then follows it.
    for (const auto& f : pentagons) {
        mesh.triangles.push_back({f[0], f[1], f[2]});
        mesh.triangles.push_back({f[0], f[2], f[3]});
        mesh.triangles.push_back({f[0], f[3], f[4]});
    }
    mesh.computeNormals();
    return mesh;
}

Mesh MeshGenerator::createHedra(float size, int faces, int subdivisions)
{
    Mesh mesh;
    // Any face count other than 4, 8, 12 or 20 gives the cube. size means something different for
    // each solid: edge length for the cube, twice the edge for the tetrahedron, and vertex
    // distance for the others.
    switch (faces) {
    case 4: mesh = createTetrahedron(size); break;
    case 8: mesh = createOctahedron(size); break;
    case 12: mesh = createDodecahedron(size); break;
    case 20: mesh = createIcosahedron(size); break;
    default: mesh = createCube(size); break;
    }
    // Subdivision interpolates the normals; they are not recomputed.
    if (subdivisions > 0)
        subdivide(mesh, subdivisions);
    return mesh;
}

Mesh MeshGenerator::createGeoSphere(float radius, int subdivisions)
{
    Mesh mesh = createIcosahedron(radius);
    // Subdivision leaves the new points inside the sphere, so every vertex is projected again and
    // the normals recomputed afterwards.
    subdivide(mesh, subdivisions);
    for (Vertex& v : mesh.vertices)
        v.position = onSphere(v.position, radius);
    mesh.computeNormals();
    return mesh;
}

Mesh MeshGenerator::createLExt(float width, float height, float thickness, float depth)
{
    const float w = width, h = height, t = thickness, d = depth;
    // The two boxes overlap in the corner; nothing is trimmed.
    const Mesh foot = box(w, 0.0f, t, -(h / 2.0f - t / 2.0f), d);
    const Mesh upright = box(t, -(w / 2.0f - t / 2.0f), h, 0.0f, d);
    return joinParts({&foot, &upright});
}

Mesh MeshGenerator::createCExt(float width, float height, float thickness, float depth)
{
    const float w = width, h = height, t = thickness, d = depth;
    const Mesh top = box(w, 0.0f, t, h / 2.0f - t / 2.0f, d);
    // The web is h - 2t tall and centred on 0, so it fits between the two flanges without
    // overlapping them. Its outer face lies at x = -w/2.
    const Mesh web = box(t, -(w / 2.0f - t / 2.0f), h - 2.0f * t, 0.0f, d);
    const Mesh bottom = box(w, 0.0f, t, -(h / 2.0f - t / 2.0f), d);
    return joinParts({&top, &web, &bottom});
}

Mesh MeshGenerator::createUtahTeapot(float size, int segments)
{
    const float s = size;
    const int n = segments;

    // The segment and ring counts are n·1.2 and n/1.5, truncated to int.
    Mesh body = createSphere(0.6f * s, static_cast<int>(n * 1.2), static_cast<int>(n / 1.5));
    for (Vertex& v : body.vertices) {
        Vec3& p = v.position;
        p.y = 0.75f * p.y - 0.15f * s;
        // The lower part bulges.
        const float t = steps::ratio(p.y + 0.6f * s, 0.6f * s);
        if (t < 0.5f) {
            // The widening factor is 1.075 at t = 0 and falls linearly to 1 at t = 0.5.
            const float f = (0.5f - t) * 0.15f + 1.0f;
            p.x *= f;
            p.z *= f;
        }
    }

    Mesh spout = createCylinder(0.06f * s, 0.45f * s, n / 2);
    for (Vertex& v : spout.vertices) {
        const Vec3 p = v.position;
        const float t = steps::ratio(0.225f * s + p.y, 0.45f * s);
        const float u = 1.0f - 0.7f * t;
        // The cylinder's axes are swapped: its z becomes height and its y becomes depth. The depth
        // is scaled by u, which falls from 1 at t = 0 to 0.3 at t = 1.
        v.position = Vec3(p.x + 0.55f * s, 0.6f * p.z + 0.05f * s, (0.2f * p.y - 0.1f * (t * t) * s) * u);
    }

    Mesh handle = createTorus(0.28f * s, 0.04f * s, n, n / 4);
    for (Vertex& v : handle.vertices) {
        // Only the vertices with negative x are moved, which stretches the torus away from the
        // body and down.
        if (v.position.x < 0.0f) {
            v.position.x -= 0.4f * s;
            v.position.y -= 0.05f * s;
        }
    }

    Mesh lid = createSphere(0.35f * s, static_cast<int>(n / 1.5), n / 3);
    // The lid is flattened to 0.3 of its height and its centre raised to 0.45·s.
    for (Vertex& v : lid.vertices)
        v.position.y = 0.3f * v.position.y + 0.45f * s;

    Mesh knob = createSphere(0.1f * s, n / 3, n / 6);
    for (Vertex& v : knob.vertices)
        v.position.y = 0.6f * v.position.y + 0.58f * s;

    return joinParts({&body, &spout, &handle, &lid, &knob});
}

Mesh MeshGenerator::createOilTank(float radius, float height, int segments)
{
    const float r = radius, h = height;
    const int n = segments;
    Mesh mesh;

    for (int k = 0; k < 4; ++k) {
        const Mesh leg = createCylinder(0.05f * r, 0.3f * h, n / 4);
        // The four legs sit a quarter turn apart at 0.7·r from the axis. Each is centred at y =
        // -0.65·h.
        const auto a = static_cast<float>(k * angles::kPi * 0.5);
        const Vec3 offset(0.7f * r * std::cos(a), -(0.5f * h + 0.15f * h), 0.7f * r * std::sin(a));
        appendMoved(mesh, leg, offset);
    }

    // The band cylinder's own x is dropped: each band is a flat patch at its level.
    for (int k = 0; k < 6; ++k) {
        Mesh band = createCylinder(0.025f * r, 0.15f * r, 8);
        // k = 0..5 gives levels from -0.4·h to 0.4·h in steps of 0.16·h. Each band lies on the
        // front of the tank at z ≈ r.
        const float level = (static_cast<float>(k) * h * 0.8f) / 5.0f - 0.4f * h;
        for (Vertex& v : band.vertices) {
            const Vec3 p = v.position;
            v.position = Vec3(p.y, level, p.z + r);
        }
        mesh.merge(band);
    }

    mesh.merge(createCylinder(r, h, n));

    // Both caps stay whole spheres; the unmoved halves sit inside the body.
    Mesh top = createSphere(r, n, n / 2);
    for (Vertex& v : top.vertices)
        if (v.position.y > 0.0f)
            v.position.y = 0.7f * v.position.y + 0.5f * h;
    mesh.merge(top);

    Mesh bottom = createSphere(r, n, n / 2);
    for (Vertex& v : bottom.vertices)
        if (v.position.y < 0.0f)
            v.position.y = 0.7f * v.position.y - 0.5f * h;
    mesh.merge(bottom);

    // Normals are computed once for the whole merged tank, legs included.
    mesh.computeNormals();
    return mesh;
}

Mesh MeshGenerator::createTeapot(float size, int segments)
{
    const float s = size;
    const int n = segments;

    Mesh body = createSphere(0.5f * s, n, n / 2);
    for (Vertex& v : body.vertices)
        v.position.y = 0.85f * v.position.y - 0.1f * s;

    Mesh spout = createCylinder(0.08f * s, 0.4f * s, n / 2);
    for (Vertex& v : spout.vertices) {
        const Vec3 p = v.position;
        const float X = p.x + 0.5f * s;
        // t grows with the spout's shifted x, and u = 1 - 0.6·t narrows both cross-section axes
        // toward the tip.
        const float t = steps::ratio(X - 0.3f * s, 0.5f * s);
        const float u = 1.0f - 0.6f * t;
        v.position = Vec3(X, (0.5f * p.z + 0.1f * s) * u, 0.3f * p.y * u);
    }

    Mesh handle = createTorus(0.25f * s, 0.05f * s, n, n / 4);
    for (Vertex& v : handle.vertices)
        if (v.position.x < 0.0f)
            v.position.x -= 0.35f * s;

    Mesh lid = createSphere(0.3f * s, n / 2, n / 4);
    for (Vertex& v : lid.vertices)
        v.position.y = 0.4f * v.position.y + 0.4f * s;

    Mesh knob = createSphere(0.08f * s, n / 4, n / 8);
    // Unlike the other teapot's knob, this one is only raised, not flattened.
    for (Vertex& v : knob.vertices)
        v.position.y += 0.52f * s;

    return joinParts({&body, &spout, &handle, &lid, &knob});
}
