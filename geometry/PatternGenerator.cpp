/*
 * Builds procedural pattern meshes from generators seeded with the fixed kSeed. The noise surface
 * samples four octaves of 2D gradient noise on a grid and joins the grid with appendGridTriangles.
 * The Voronoi builder raises and colours a 100×100 field of separate quads by their nearest random
 * site. The Delaunay builder inserts random sites one by one into a triangulation that starts from
 * a super-triangle, in the Bowyer–Watson manner. Both site builders end with a small sphere above
 * each site, and the last builder returns a plain grid from MeshGenerator.
 */
#include "geometry/PatternGenerator.h"

#include "geometry/GridTriangles.h"
#include "geometry/MeshGenerator.h"
#include "geometry/RandomDraws.h"
#include "geometry/Steps.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// The same seed drives the noise permutation and both site builders. Because each builder seeds a
// fresh generator, Voronoi and Delaunay draw their sites from the same generator state.
constexpr uint32_t kSeed = 42u;

// ---- gradient noise ------------------------------------------------------

using Permutation = std::array<int, 512>;

// 0..255 shuffled with seed 42, then repeated so that P[i + 1] and
// P[P[i] + j + 1] never need wrapping.
Permutation noisePermutation()
{
    // The identity 0..255 comes first, so the shuffle gives a permutation of it.
    std::vector<int> p(256);
    for (int i = 0; i < 256; ++i)
        p[static_cast<size_t>(i)] = i;
    std::mt19937 g(kSeed);
    draws::shuffle(p, g);
    Permutation table{};
    for (size_t i = 0; i < 256; ++i) {
        table[i] = p[i];
        table[i + 256] = p[i];
    }
    return table;
}

float fade(float t)
{
    // This is 6t^5 - 15t^4 + 10t^3 in Horner form. It maps 0 to 0, 1 to 1 and 0.5 to 0.5, and it
    // is flat at both ends.
    return ((6.0f * t - 15.0f) * t + 10.0f) * ((t * t) * t);
}

float lerp(float w, float a, float b)
{
    // The weight comes first: w = 0 gives a and w = 1 gives b.
    return (b - a) * w + a;
}

float grad(int hash, float gx, float gy)
{
    // This is the dot product of the offset with a gradient whose components are ±1, selected by
    // the low two bits of hash. For example, k = 0 gives gx + gy and k = 3 gives -gx - gy.
    const int k = hash & 3;
    const float s = k < 2 ? gx : gy;
    const float t = k < 2 ? gy : gx;
    return ((k & 1) ? -s : s) + ((k & 2) ? -t : t);
}

// floor(v) wrapped onto 0..255. Equal to int(floor(v)) & 255 wherever that
// conversion is defined, and 0 instead of undefined for huge or non-finite v.
int latticeIndex(float floored)
{
    if (!std::isfinite(floored))
        return 0;
    // fmod keeps the sign, so adding 256 before masking wraps negatives. For example, -1 gives 255
    // and 300 gives 44.
    const int r = static_cast<int>(std::fmod(floored, 256.0f));
    return (r + 256) & 255;
}

float noise(const Permutation& P, float x, float y)
{
    const float X = std::floor(x);
    const float Y = std::floor(y);
    const int xi = latticeIndex(X);
    const int yi = latticeIndex(Y);
    // fx and fy are the offsets within the lattice cell, in [0, 1).
    const float fx = x - X;
    const float fy = y - Y;
    const float u = fade(fx);
    const float v = fade(fy);
    // A and B reach at most 255 + 255 = 510, and A + 1 reaches at most 511, the last slot. xi =
    // 255 reads P[256], which is the repeated copy.
    const int A = P[static_cast<size_t>(xi)] + yi;
    const int B = P[static_cast<size_t>(xi + 1)] + yi;
    const int h00 = P[static_cast<size_t>(P[static_cast<size_t>(A)])];
    const int h10 = P[static_cast<size_t>(P[static_cast<size_t>(B)])];
    const int h01 = P[static_cast<size_t>(P[static_cast<size_t>(A + 1)])];
    const int h11 = P[static_cast<size_t>(P[static_cast<size_t>(B + 1)])];
    // The four corner contributions are blended bilinearly with the faded weights. At a lattice
    // point all offsets are zero, so the result is 0.
    return lerp(v, lerp(u, grad(h00, fx, fy), grad(h10, fx - 1.0f, fy)),
                lerp(u, grad(h01, fx, fy - 1.0f), grad(h11, fx - 1.0f, fy - 1.0f)));
}

// ---- sites ---------------------------------------------------------------

// Each site draws its z first, then its x, both in [-size/2, size/2).
std::vector<Vec3> drawSites(std::mt19937& g, int count, float size)
{
    // h is half the square's side, and the sites fall in a square of that half-width centred on
    // the origin.
    const float h = size * 0.5f;
    std::vector<Vec3> sites;
    for (int i = 0; i < count; ++i) {
        // Drawing z before x fixes which generator output each coordinate takes.
        const float z = draws::uniformFloat(g, -h, h);
        const float x = draws::uniformFloat(g, -h, h);
        sites.emplace_back(x, 0.0f, z);
    }
    return sites;
}

// A small sphere lifted above each site.
void addMarkers(Mesh& mesh, const std::vector<Vec3>& sites, float radius, int segments, float lift)
{
    for (const Vec3& s : sites) {
        // Each marker is a fresh sphere, moved by translation only, and transform recomputes its
        // normals.
        Mesh marker = MeshGenerator::createSphere(radius, segments, segments);
        marker.transform(Vec3(s.x, s.y + lift, s.z));
        mesh.merge(marker);
    }
}

// ---- triangulation -------------------------------------------------------

struct Circle {
    Vec3 centre;
    float radius;
};

// Circumcircle in x and z; nearly collinear corners get their centroid and
// a radius so large that every later site finds them.
Circle circumcircle(const Vec3& a, const Vec3& b, const Vec3& c)
{
    // D is zero for collinear corners, and the circumcentre divides by it.
    const float D = 2.0f * (a.x * (b.z - c.z) + b.x * (c.z - a.z) + c.x * (a.z - b.z));
    if (std::fabs(D) < 0.0001f) {
        const float third = 0.33333334f;
        return {Vec3((a.x + b.x + c.x) * third, (a.y + b.y + c.y) * third, (a.z + b.z + c.z) * third),
                1000000.0f};
    }
    const float qa = a.x * a.x + a.z * a.z;
    const float qb = b.x * b.x + b.z * b.z;
    const float qc = c.x * c.x + c.z * c.z;
    Vec3 centre;
    // This is the circumcentre formula in the xz plane. The centre's y is set to 0 whatever the
    // corners' y.
    centre.x = ((b.z - c.z) * qa + (c.z - a.z) * qb + (a.z - b.z) * qc) / D;
    centre.z = (qa * (c.x - b.x) + qb * (a.x - c.x) + qc * (b.x - a.x)) / D;
    centre.y = 0.0f;
    const float dx = a.x - centre.x;
    const float dz = a.z - centre.z;
    // The radius is the distance from the centre to corner a in xz.
    return {centre, std::sqrt(dx * dx + dz * dz)};
}

struct WorkTriangle {
    int a, b, c;
    Circle circle;
};

struct Edge {
    int a, b;

    // The edge matches in either direction.
    bool sameAs(int p, int q) const { return (a == p && b == q) || (a == q && b == p); }
};

bool hasEdge(const WorkTriangle& t, const Edge& e)
{
    return e.sameAs(t.a, t.b) || e.sameAs(t.b, t.c) || e.sameAs(t.c, t.a);
}

} // namespace

Mesh PatternGenerator::createPerlinNoiseSurface(int resolution, float scale, float height)
{
    // The permutation is rebuilt on each call.
    const Permutation P = noisePermutation();
    Mesh mesh;

    // vertices
    for (int i = 0; i <= resolution; ++i) {
        for (int j = 0; j <= resolution; ++j) {
            // A resolution of 0 would divide 0 by 0: its single vertex sits at the corner.
            const float x = steps::fraction(j, resolution) * 10.0f - 5.0f;
            const float z = steps::fraction(i, resolution) * 10.0f - 5.0f;

            float total = 0.0f;
            float amplitude = 1.0f;
            float frequency = 1.0f;
            float norm = 0.0f;
            for (int octave = 0; octave < 4; ++octave) {
                // Noise is sampled at the grid index times scale, not at x and z. For example,
                // scale 0.1 puts one lattice cell per ten vertices in the first octave. A
                // whole-number input adds 0 there.
                total += noise(P, (static_cast<float>(j) * scale) * frequency,
                               (static_cast<float>(i) * scale) * frequency) *
                         amplitude;
                norm += amplitude;
                amplitude *= 0.5f;
                frequency *= 2.0f;
            }
            // norm is 1 + 0.5 + 0.25 + 0.125 = 1.875. Dividing by it keeps the sum on the scale of
            // one noise sample before multiplying by height.
            const float y = (total / norm) * height;
            // A flat surface (height 0) takes the middle colour instead of 0/0.
            const float t = (steps::ratio(y, height) + 1.0f) * 0.5f;

            Vertex v(Vec3(x, y, z));
            v.color = Vec3(0.2f + 0.3f * t, 0.4f + 0.4f * t, 0.1f + 0.2f * t);
            mesh.vertices.push_back(v);
        }
    }

    // indices
    appendGridTriangles(mesh, resolution, resolution);

    mesh.computeNormals();
    return mesh;
}

Mesh PatternGenerator::createVoronoi2D(int siteCount, float size, float cellHeight)
{
    // Each call starts a fresh generator, so the sites depend only on siteCount and size.
    std::mt19937 g(kSeed);
    const std::vector<Vec3> sites = drawSites(g, siteCount, size);
    const float h = size * 0.5f;
    // The grid has 100×100 cells, each with four vertices and two triangles of its own. That gives
    // exactly the 40000 vertices and 20000 triangles reserved.
    const float cell = size / 100.0f;

    Mesh mesh;
    mesh.vertices.reserve(40000);
    mesh.triangles.reserve(20000);
    for (int i = 0; i < 100; ++i) {
        for (int j = 0; j < 100; ++j) {
            const float x0 = static_cast<float>(i) * cell - h;
            const float z0 = static_cast<float>(j) * cell - h;

            // The first nearest site wins a tie.
            int nearest = -1;
            // With no sites, nearest stays -1, so the cell keeps height 0 and the default colour.
            float best = std::numeric_limits<float>::max();
            for (size_t k = 0; k < sites.size(); ++k) {
                const Vec3& s = sites[k];
                const float dz = z0 - s.z;
                const float dy = 0.0f - s.y;
                const float dx = x0 - s.x;
                const float d = std::sqrt(dz * dz + dy * dy + dx * dx);
                if (d < best) {
                    best = d;
                    nearest = static_cast<int>(k);
                }
            }
            float y = 0.0f;
            Vec3 colour(0.0f, 1.0f, 0.5f);
            if (nearest >= 0) {
                // The site index picks one of three heights (0, 1/3 or 2/3 of cellHeight) and one
                // of seven colours.
                y = (static_cast<float>(nearest % 3) / 3.0f) * cellHeight;
                const float c = static_cast<float>(nearest % 7) / 7.0f;
                colour = Vec3(c, 1.0f - c, 0.5f);
            }

            const auto n = static_cast<uint32_t>(mesh.vertices.size());
            const Vec3 corners[4] = {Vec3(x0, y, z0), Vec3(x0 + cell, y, z0), Vec3(x0 + cell, y, z0 + cell),
                                     Vec3(x0, y, z0 + cell)};
            for (const Vec3& p : corners) {
                Vertex v(p);
                v.color = colour;
                mesh.vertices.push_back(v);
            }
            // No vertex is shared between quads, so neighbouring cells of different heights form
            // steps.
            mesh.triangles.push_back({n, n + 1, n + 2});
            mesh.triangles.push_back({n, n + 2, n + 3});
        }
    }

    // The markers are lifted by cellHeight.
    addMarkers(mesh, sites, 0.1f, 8, cellHeight);
    mesh.computeNormals();
    return mesh;
}

Mesh PatternGenerator::createDelaunayTriangulation(int pointCount, float size)
{
    std::mt19937 g(kSeed);
    const std::vector<Vec3> sites = drawSites(g, pointCount, size);

    // A super-triangle far outside the sites comes first in the point list.
    const float M = size * 10.0f;
    // With M = 10 × size, the super-triangle encloses every site. Its corners take indices 0 to 2,
    // so sites start at 3.
    std::vector<Vec3> points = {Vec3(-M, 0.0f, -M), Vec3(M, 0.0f, -M), Vec3(0.0f, 0.0f, 2.0f * M)};
    points.insert(points.end(), sites.begin(), sites.end());

    auto makeTriangle = [&points](int a, int b, int c) {
        return WorkTriangle{a, b, c,
                            circumcircle(points[static_cast<size_t>(a)], points[static_cast<size_t>(b)],
                                         points[static_cast<size_t>(c)])};
    };

    std::vector<WorkTriangle> triangles = {makeTriangle(0, 1, 2)};
    for (int p = 3; p < static_cast<int>(points.size()); ++p) {
        const Vec3& site = points[static_cast<size_t>(p)];

        // The margin counts a site on a circumcircle as inside.
        std::vector<WorkTriangle> bad;
        std::vector<WorkTriangle> kept;
        for (const WorkTriangle& t : triangles) {
            const float d = (site - t.circle.centre).length();
            // This selects the triangles whose circumcircle holds the new site. They are removed,
            // leaving a hole to refill.
            if (d < t.circle.radius + 0.001f)
                bad.push_back(t);
            else
                kept.push_back(t);
        }

        // The hole's outline: edges that no other bad triangle shares.
        std::vector<Edge> boundary;
        // Each edge is compared against every other bad triangle, so the cost grows with the
        // square of the hole's size.
        for (size_t i = 0; i < bad.size(); ++i) {
            const WorkTriangle& t = bad[i];
            for (const Edge e : {Edge{t.a, t.b}, Edge{t.b, t.c}, Edge{t.c, t.a}}) {
                bool shared = false;
                for (size_t j = 0; j < bad.size() && !shared; ++j)
                    shared = j != i && hasEdge(bad[j], e);
                if (!shared)
                    boundary.push_back(e);
            }
        }

        // The hole is refilled with a fan joining each outline edge to the new site.
        triangles = std::move(kept);
        for (const Edge& e : boundary)
            triangles.push_back(makeTriangle(e.a, e.b, p));
    }

    Mesh mesh;
    for (const Vec3& s : sites)
        mesh.vertices.emplace_back(s);
    // Triangles touching the super-triangle are dropped.
    for (const WorkTriangle& t : triangles) {
        // Subtracting 3 turns point indices into site indices, matching the mesh's vertex list.
        if (t.a > 2 && t.b > 2 && t.c > 2)
            mesh.triangles.push_back(
                {static_cast<uint32_t>(t.a - 3), static_cast<uint32_t>(t.b - 3), static_cast<uint32_t>(t.c - 3)});
    }

    addMarkers(mesh, sites, 0.05f, 6, 0.1f);
    mesh.computeNormals();
    return mesh;
}

Mesh PatternGenerator::createWavefunctionCollapse(int n, float size)
{
    // This returns the grid from MeshGenerator::createGrid, with n cells on each side of cellSize
    // size.
    return MeshGenerator::createGrid(n, n, size);
}
