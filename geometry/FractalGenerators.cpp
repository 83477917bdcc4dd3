/*
 * Builds fractal meshes from geometric rules: repeated splitting of triangles for the Sierpinski
 * shape, sampling of an escape-time iteration on a grid with a cube placed on each kept point, and
 * Koch subdivision of a closed polyline that is then turned into a flat ribbon. The helpers in the
 * anonymous namespace serve only these builders. Each builder starts from a fresh Mesh and returns
 * it, so no state is shared between calls.
 */
#include "geometry/FractalGenerators.h"

#include "geometry/Angles.h"
#include "geometry/MeshGenerator.h"
#include "geometry/Parts.h"

#include <cmath>
#include <vector>

namespace {

Vec3 midpoint(const Vec3& p, const Vec3& q)
{
    return Vec3((p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f, (p.z + q.z) * 0.5f);
}

// d turned by +90° in the (x, z) plane (+x goes to +z), made unit unless it
// has no length.
Vec3 leftTurn(const Vec3& d)
{
    // Example: d = (1, 0, 0) gives (0, 0, 1), and a d with no x or z part gives the zero vector.
    return Vec3(-d.z, 0.0f, d.x).normalizedUnlessZero();
}

// Whether the triplex iteration from c stays bounded for maxIterations - 1
// steps: only an escape before the last step drops the point.
bool staysBounded(const Vec3& c, int maxIterations)
{
    float wx = 0.0f, wy = 0.0f, wz = 0.0f;
    // Iterates w = w² + c in triplex form, starting from w = 0. With maxIterations 3, an escape at
    // step 1 or 2 drops c and an escape at step 3 keeps it; a maxIterations of 0 or less keeps
    // every point.
    for (int n = 1; n <= maxIterations; ++n) {
        const float x = ((wx * wx - wy * wy) - wz * wz) + c.x;
        const float y = wy * (2.0f * wx) + c.y;
        const float z = wz * (2.0f * wx) + c.z;
        wx = x;
        wy = y;
        wz = z;
        if (std::sqrt((wy * wy + wx * wx) + wz * wz) >= 2.0f)
            return n >= maxIterations;
    }
    return true;
}

} // namespace

Mesh FractalGenerators::sierpinskiTetrahedron(int iterations, float size)
{
    Mesh mesh = MeshGenerator::createTetrahedron(size);
    // Each pass replaces every triangle with its three corner triangles, each with fresh unshared
    // vertices, so T triangles become 3T triangles over 9T vertices. An iterations value of 0 or
    // less returns the tetrahedron unchanged.
    for (int iter = 0; iter < iterations; ++iter) {
        Mesh next;
        next.vertices.reserve(mesh.triangles.size() * 9);
        next.triangles.reserve(mesh.triangles.size() * 3);
        // Appends three vertices and one triangle over them, indexed from the current vertex count
        // so the indices match however far next has grown.
        auto corner = [&next](const Vec3& a, const Vec3& b, const Vec3& c) {
            const auto n = static_cast<uint32_t>(next.vertices.size());
            next.vertices.emplace_back(a);
            next.vertices.emplace_back(b);
            next.vertices.emplace_back(c);
            next.triangles.push_back({n, n + 1, n + 2});
        };
        for (const Triangle& t : mesh.triangles) {
            const Vec3 p0 = mesh.vertices[t.i0].position;
            const Vec3 p1 = mesh.vertices[t.i1].position;
            const Vec3 p2 = mesh.vertices[t.i2].position;
            const Vec3 m01 = midpoint(p0, p1), m12 = midpoint(p1, p2), m20 = midpoint(p2, p0);
            corner(p0, m01, m20);
            corner(m01, p1, m12);
            corner(m20, m12, p2);
        }
        mesh = std::move(next);
    }
    return mesh;
}

Mesh FractalGenerators::mandelbrot3D(int resolution, float scale, int maxIterations)
{
    Mesh mesh;
    // A resolution of 0 or less returns an empty mesh before res is used as a divisor.
    if (resolution <= 0)
        return mesh;

    // samples, X outer, Z inner
    const float span = 2.0f * scale;
    const auto res = static_cast<float>(resolution);
    // Maps index n to n/res·span − scale. With resolution 4 and scale 2 the samples are −2, −1, 0,
    // 1, so +2 is never reached.
    auto f = [&](int n) { return (static_cast<float>(n) / res) * span - scale; };
    std::vector<Vec3> kept;
    for (int i = 0; i < resolution; ++i)
        for (int j = 0; j < resolution; ++j)
            for (int k = 0; k < resolution; ++k) {
                const Vec3 c(f(i), f(j), f(k));
                if (staysBounded(c, maxIterations))
                    kept.push_back(c);
            }

    // One cube per kept point; moving a cube only translates it, and the
    // normals come from the pass over the whole mesh.
    const Mesh cube = MeshGenerator::createCube((span / res) * 0.8f);
    // The cube edge is 0.8 of the sample spacing (0.8 for resolution 4 and scale 2), which leaves
    // a gap of 0.2 spacing between neighbouring cubes. The reserves count a full cube of vertices
    // and triangles per kept point.
    mesh.vertices.reserve(kept.size() * cube.vertices.size());
    mesh.triangles.reserve(kept.size() * cube.triangles.size());
    for (const Vec3& c : kept)
        appendMoved(mesh, cube, c);
    mesh.computeNormals();
    return mesh;
}

Mesh FractalGenerators::kochSnowflake3D(int iterations, float size, float thickness)
{
    // start triangle, counter-clockwise in (x, z)
    std::vector<Vec3> points;
    for (int i = 0; i < 3; ++i) {
        // The angle is formed in double and rounded once. The first corner at π/2 is (0, 0, size),
        // and the next two follow 2π/3 apart.
        const auto a = static_cast<float>(static_cast<double>(i) * angles::kTwoPi / 3.0 + angles::kPi / 2.0);
        points.emplace_back(size * std::cos(a), 0.0f, size * std::sin(a));
    }

    // Koch steps: the left turn of a counter-clockwise edge faces the centre,
    // so each bump points inward.
    for (int iter = 0; iter < iterations; ++iter) {
        std::vector<Vec3> next;
        // Each segment p0→p1 emits p0, a, peak and b, leaving p1 to the next segment, so the point
        // count goes 3, 12, 48 and so on. The modulo closes the loop back to point 0.
        next.reserve(points.size() * 4);
        for (size_t i = 0; i < points.size(); ++i) {
            const Vec3& p0 = points[i];
            const Vec3& p1 = points[(i + 1) % points.size()];
            const Vec3 d = p1 - p0;
            const Vec3 a = p0 + d * 0.33333334f;
            const Vec3 b = p0 + d * 0.6666667f;
            const Vec3 u = leftTurn(d);
            // h is the height of an equilateral triangle on the middle third: for |d| = 3, h =
            // √3/2 ≈ 0.866.
            const float h = (d.length() / 3.0f) * 1.7320508f * 0.5f;
            const Vec3 peak(((a.x + b.x) * 0.5f) + u.x * h, u.y * h + (a.y + b.y) * 0.5f,
                            ((a.z + b.z) * 0.5f) + u.z * h);
            next.push_back(p0);
            next.push_back(a);
            next.push_back(peak);
            next.push_back(b);
        }
        points = std::move(next);
    }

    // ribbon, one quad per segment
    Mesh mesh;
    mesh.vertices.reserve(points.size() * 4);
    mesh.triangles.reserve(points.size() * 2);
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3& p0 = points[i];
        const Vec3& p1 = points[(i + 1) % points.size()];
        // s is the segment's left normal scaled by thickness, so the ribbon is 2·thickness wide
        // and centred on the curve. A zero-length segment gives s = 0 and a collapsed quad.
        const Vec3 s = leftTurn(p1 - p0) * thickness;
        const auto n = static_cast<uint32_t>(mesh.vertices.size());
        mesh.vertices.emplace_back(p0 - s);
        mesh.vertices.emplace_back(p0 + s);
        mesh.vertices.emplace_back(p1 + s);
        mesh.vertices.emplace_back(p1 - s);
        // The two triangles (n, n+1, n+2) and (n, n+2, n+3) cover the quad. Each segment owns its
        // four vertices and shares none with its neighbours.
        mesh.triangles.push_back({n, n + 1, n + 2});
        mesh.triangles.push_back({n, n + 2, n + 3});
    }
    mesh.computeNormals();
    return mesh;
}

Mesh FractalGenerators::dragoncurve3D(int, float size)
{
    return MeshGenerator::createPlane(size, size, 16, 16);
}

Mesh FractalGenerators::mengerSponge(int iterations, float size)
{
    Mesh mesh = MeshGenerator::createCube(size);
    for (int iter = 0; iter < iterations; ++iter)
        MeshGenerator::subdivide(mesh, 1);
    return mesh;
}

Mesh FractalGenerators::julia3D(std::complex<float>, int resolution, int maxIterations)
{
    return mandelbrot3D(resolution, 2.0f, maxIterations);
}
