#include "algorithms/AlgorithmLibrary.h"

#include "algorithms/MeshSize.h"
#include "algorithms/conventions.h"
#include "geometry/FractalGenerators.h"
#include "geometry/MeshGenerator.h"
#include "geometry/Parts.h"
#include "geometry/SDFEngine.h"
#include "geometry/TubeSweep.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Fractals: recursive trees and plants, terrain, an iterated function system,
// escape-time height fields, implicit Julia and Mandelbulb surfaces, the
// Menger sponge, the Sierpinski triangle and the dragon curve.

using namespace conventions;
using meshsize::MeshSize;

namespace {

struct Tree {
    Mesh& mesh;
    float sinA, cosA;
    int children;

    // One branch from s along the unit direction d, then its children depth first.
    void grow(const Vec3& s, const Vec3& d, float r, float L, int k) const
    {
        if (k <= 0 || r < 0.01f)
            return;
        Mesh branch = MeshGenerator::createCylinder(r, L, 6);
        placeCylinder(branch, s, d, L);
        append(mesh, branch);
        if (k == 1 || children <= 0)
            return;
        const Vec3 tip = s + d * L;
        for (int i = 0; i < children; ++i) {
            // The spread is always taken in the XY plane, whatever d is.
            const float phi = fullTurn(i, children);
            const Vec3 c = Vec3(std::cos(phi) * sinA + d.x * cosA, std::sin(phi) * sinA + d.y * cosA, d.z * cosA)
                               .normalizedUnlessZero();
            grow(tip, c, 0.7f * r, 0.7f * L, k - 1);
        }
    }
};

// Branches the tree of params grows: every branch of a level has the same radius.
uint64_t treeBranches(const ParameterList& params)
{
    return meshsize::branchingParts(params[0].value, count(params, 2, limits::kTreeDepth),
                                    count(params, 4, limits::kTreeBranches), 0.01f);
}

// Copies of one part moved by offsets, each with the normals that
// Mesh::computeNormals gives it (no vertex is shared between copies). Those
// normals follow from the copy's edge vectors alone. Where the part takes
// two values on each axis, as a cube does, the moved values a+c and b+c give
// every edge component as one of the four differences between them, so a
// copy whose twelve differences match one already seen reuses its normals.
class MovedCopies {
public:
    MovedCopies(Mesh& mesh, const Mesh& part)
        : mesh_(mesh), part_(part), scratch_(part), vertices_(part.vertices), triangles_(part.triangles),
          size_(part.vertices.size()), finite_(part.allFinite()), normals_(kSlots * size_), fresh_(size_)
    {
        part.getBounds(lowest_, highest_);
        for (int axis = 0; axis < 3; ++axis) {
            values_[axis][0] = values_[axis][1] = size_ ? coordinate(part.vertices.front().position, axis) : 0.0f;
            for (const Vertex& v : part.vertices) {
                const float c = coordinate(v.position, axis);
                if (same(c, values_[axis][0]) || same(c, values_[axis][1]))
                    continue;
                if (!same(values_[axis][0], values_[axis][1]))
                    twoValued_ = false;
                values_[axis][1] = c;
            }
        }
    }

    // The copy is put together in a block that keeps the part's colours and
    // uv, and goes to the mesh in one piece. Its numbers are checked on the
    // way, not by reading the whole mesh again afterwards, which would cost a
    // quarter of the build: the part once, the normals as they are computed,
    // and the positions by the part's extremes moved, since rounding keeps
    // the order of sums, so all lie between those two.
    void append(const Vec3& offset)
    {
        const Vec3* normals = normalsFor(offset);
        // Neighbouring copies mostly share their normals: the block keeps them.
        if (normals != blockNormals_) {
            for (size_t i = 0; i < size_; ++i)
                vertices_[i].normal = normals[i];
            blockNormals_ = normals == fresh_.data() ? nullptr : normals;
        }
        for (size_t i = 0; i < size_; ++i)
            vertices_[i].position = part_.vertices[i].position + offset;
        const Vec3 low = lowest_ + offset, high = highest_ + offset;
        finite_ = finite_ && (notFiniteBit(low) | notFiniteBit(high)) == 0;
        const auto base = static_cast<uint32_t>(mesh_.vertices.size());
        for (size_t t = 0; t < triangles_.size(); ++t) {
            const Triangle& p = part_.triangles[t];
            triangles_[t] = {p.i0 + base, p.i1 + base, p.i2 + base};
        }
        mesh_.vertices.insert(mesh_.vertices.end(), vertices_.begin(), vertices_.end());
        mesh_.triangles.insert(mesh_.triangles.end(), triangles_.begin(), triangles_.end());
    }

    // Every number of every copy so far finite.
    bool finite() const { return finite_; }

private:
    using Key = std::array<uint32_t, 12>;
    static constexpr int kSlotBits = 8;
    static constexpr size_t kSlots = size_t{1} << kSlotBits;

    static float coordinate(const Vec3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
    static bool same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

    const Vec3* normalsFor(const Vec3& offset)
    {
        if (!twoValued_)
            return computed(offset, fresh_.data());
        Key key;
        uint32_t hash = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const float c = coordinate(offset, axis);
            const float a = values_[axis][0] + c, b = values_[axis][1] + c;
            const float d[4] = {a - a, a - b, b - a, b - b};
            for (int k = 0; k < 4; ++k) {
                key[4 * axis + k] = std::bit_cast<uint32_t>(d[k]);
                hash = (hash ^ key[4 * axis + k]) * 0x9E3779B1u;
            }
        }
        const size_t slot = hash >> (32 - kSlotBits);
        Vec3* normals = normals_.data() + slot * size_;
        uint32_t differs = !filled_[slot];
        for (size_t k = 0; k < key.size(); ++k)
            differs |= key[k] ^ keys_[slot][k];
        if (differs == 0)
            return normals;
        keys_[slot] = key;
        filled_[slot] = true;
        if (blockNormals_ == normals)
            blockNormals_ = nullptr; // the slot is about to change under the block
        return computed(offset, normals);
    }

    const Vec3* computed(const Vec3& offset, Vec3* into)
    {
        for (size_t i = 0; i < size_; ++i)
            scratch_.vertices[i].position = part_.vertices[i].position + offset;
        scratch_.computeNormals();
        uint32_t marks = 0;
        for (size_t i = 0; i < size_; ++i) {
            const Vec3& n = scratch_.vertices[i].normal;
            marks |= notFiniteBit(n);
            into[i] = n;
        }
        finite_ = finite_ && marks == 0;
        return into;
    }

    Mesh& mesh_;
    const Mesh& part_;
    Mesh scratch_;
    std::vector<Vertex> vertices_;
    std::vector<Triangle> triangles_;
    size_t size_;
    float values_[3][2] = {};
    bool twoValued_ = true;
    bool finite_;
    Vec3 lowest_, highest_;
    std::array<Key, kSlots> keys_{};
    std::array<bool, kSlots> filled_{};
    std::vector<Vec3> normals_; // kSlots runs of size_ normals
    std::vector<Vec3> fresh_;
    const Vec3* blockNormals_ = nullptr; // the normals the block holds, if from a slot
};

struct Sponge {
    MovedCopies& cubes; // copies of the cube of the deepest level

    void build(const Vec3& p, float s, int k) const
    {
        if (k < 1) {
            cubes.append(p);
            return;
        }
        const float e = s / 3.0f;
        for (int x = -1; x <= 1; ++x)
            for (int y = -1; y <= 1; ++y)
                for (int z = -1; z <= 1; ++z) {
                    // Keep the 20 offsets with at most one zero: corners and edges.
                    if ((x == 0) + (y == 0) + (z == 0) > 1)
                        continue;
                    const Vec3 offset(static_cast<float>(x) * e, static_cast<float>(y) * e, static_cast<float>(z) * e);
                    build(p + offset, e, k - 1);
                }
    }
};

// Cubes a sponge of `levels` levels is built of: 20 per cube of the level above.
uint64_t spongeCubes(int levels)
{
    return meshsize::power(20, levels);
}

void sierpinskiTriangle(Mesh& mesh, const Vec3& a, const Vec3& b, const Vec3& c, int k)
{
    if (k <= 0) {
        const auto n = static_cast<uint32_t>(mesh.vertices.size());
        mesh.vertices.emplace_back(a);
        mesh.vertices.emplace_back(b);
        mesh.vertices.emplace_back(c);
        mesh.triangles.push_back({n, n + 1, n + 2});
        return;
    }
    auto mid = [](const Vec3& p, const Vec3& q) {
        return Vec3((p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f, (p.z + q.z) * 0.5f);
    };
    const Vec3 ab = mid(a, b), bc = mid(b, c), ac = mid(a, c);
    sierpinskiTriangle(mesh, a, ab, ac, k - 1);
    sierpinskiTriangle(mesh, b, bc, ab, k - 1);
    sierpinskiTriangle(mesh, c, ac, bc, k - 1);
}

// An n x n height field: vertex (i, j) from sample(i, j), rows outer, then
// the n x n grid triangulation.
template <class Sample>
Mesh escapeField(int n, Sample sample)
{
    Mesh mesh;
    if (n <= 0)
        return mesh;
    mesh.vertices.reserve(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            mesh.vertices.push_back(sample(i, j));
    gridTrianglesB(mesh, n);
    mesh.computeNormals();
    return mesh;
}

// Points the fern's walk of n steps keeps: its first 101 are dropped.
size_t fernPoints(int n)
{
    return n > 101 ? static_cast<size_t>(n - 101) : 0;
}

Vertex coloured(const Vec3& position, const Vec3& colour)
{
    Vertex v(position);
    v.color = colour;
    return v;
}

} // namespace

// p0 Trunk Radius, p1 Branch Length, p2 Recursion Depth (truncated), p3 Branch Angle (degrees), p4 Branch Count (truncated)
Mesh AlgorithmLibrary::generateBranchingTree(const ParameterList& params)
{
    const float r0 = params[0].value;
    const float L0 = params[1].value;
    const int depth = count(params, 2, limits::kTreeDepth);
    const float alpha = radians(params[3].value);
    Mesh mesh;
    const Tree tree{mesh, std::sin(alpha), std::cos(alpha), count(params, 4, limits::kTreeBranches)};
    // Reserved up front: appending one small part at a time would otherwise
    // reallocate the whole mesh for every branch.
    reserveFor(mesh, treeBranches(params), MeshGenerator::createCylinder(r0, L0, 6));
    tree.grow(Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), r0, L0, depth);
    mesh.computeNormals();
    return mesh;
}

// A cylinder of six sides per branch. A radius that is not finite leaves
// numbers that are not either, and so an empty mesh: not predicted.
std::optional<MeshSize> AlgorithmLibrary::sizeOfBranchingTree(const ParameterList& params)
{
    if (!std::isfinite(params[0].value))
        return std::nullopt;
    return meshsize::times(meshsize::cylinder(6), treeBranches(params));
}

// p0 Iterations (truncated), p1 Angle (degrees), p2 Length Scale, p3 Thickness
Mesh AlgorithmLibrary::generateLSystemPlant(const ParameterList& params)
{
    const int n = count(params, 0, limits::kSegments);
    const float alpha = radians(params[1].value);
    const float s = params[2].value;
    const float t = params[3].value;

    // The base keeps its builder's normals; each tilted segment gets its own.
    Mesh mesh = MeshGenerator::createCylinder(t, 1.0f, 8);
    for (int k = 1; k < n; ++k) {
        const double sk = std::pow(static_cast<double>(s), k);
        Mesh part = MeshGenerator::createCylinder(static_cast<float>(sk * static_cast<double>(t)), static_cast<float>(sk), 8);
        const float angle = alpha * static_cast<float>(k);
        const float c = std::cos(angle), sn = std::sin(angle);
        for (Vertex& v : part.vertices) {
            const Vec3 p = v.position;
            v.position = Vec3(p.x, (p.y * c - p.z * sn) + static_cast<float>(k), p.y * sn + p.z * c);
        }
        part.computeNormals();
        append(mesh, part);
    }
    return mesh;
}

// p0 Size (truncated), p1 Height, p2 Roughness, p3 Iterations (truncated; the grid is 2^Iterations cells)
Mesh AlgorithmLibrary::generateFracMountain(const ParameterList& params)
{
    const int L = count(params, 0);
    const float A = params[1].value;
    const float rho = params[2].value;
    // Iterations below 0 draw nothing, as 0 does.
    const int N = 1 << std::max(count(params, 3, limits::kMountainLevels), 0);
    const int W = N + 1;
    const auto w = static_cast<size_t>(W);

    // diamond-square heights; the corners stay 0
    std::vector<float> grid(w * w, 0.0f);
    auto at = [&](int y, int x) -> float& { return grid[static_cast<size_t>(y) * w + static_cast<size_t>(x)]; };
    std::mt19937 g = freshTwister();
    float a = A;
    auto jitter = [&] { return (2.0f * a) * unitFloat(g) - a; };
    if (N >= 2) {
        for (int e = N; e != 1; e /= 2) {
            const int h = e / 2;
            for (int y = h; y < W; y += e)
                for (int x = h; x < W; x += e)
                    at(y, x) = ((at(y - h, x - h) + at(y - h, x + h) + at(y + h, x - h) + at(y + h, x + h)) * 0.25f) +
                               jitter();
            for (int y = 0; y < W; y += h)
                for (int x = (y + h) % e; x < W; x += e) {
                    float sum = 0.0f;
                    int n = 0;
                    if (y - h >= 0) { sum += at(y - h, x); ++n; }
                    if (y + h < W) { sum += at(y + h, x); ++n; }
                    if (x - h >= 0) { sum += at(y, x - h); ++n; }
                    if (x + h < W) { sum += at(y, x + h); ++n; }
                    at(y, x) = sum / static_cast<float>(n) + jitter();
                }
            a = a * rho;
        }
    }

    // vertices: half a cell off centre, as the offset uses W rather than N
    Mesh mesh;
    const float cell = static_cast<float>(L) / static_cast<float>(N);
    const float o = static_cast<float>(W) * 0.5f;
    mesh.vertices.reserve(w * w);
    for (int i = 0; i <= N; ++i)
        for (int j = 0; j <= N; ++j)
            mesh.vertices.emplace_back(Vec3((static_cast<float>(j) - o) * cell, at(i, j), (static_cast<float>(i) - o) * cell));
    appendGridTriangles(mesh, N, N);
    mesh.computeNormals();
    return mesh;
}

// p0 Scale, p1 Iterations (truncated; the first 101 points are dropped), p2 Thickness
Mesh AlgorithmLibrary::generateFracFern(const ParameterList& params)
{
    const float S = params[0].value;
    const int n = count(params, 1, limits::kTracePoints);
    const float t = params[2].value;
    Mesh mesh;
    if (n <= 0)
        return mesh;

    std::mt19937 g = freshTwister();
    std::vector<Vec3> points;
    points.reserve(fernPoints(n));
    float x = 0.0f, y = 0.0f;
    for (int j = 0; j < n; ++j) {
        const float u = unitFloat(g);
        float nx, ny;
        if (u < 0.01f) {
            nx = 0.0f;
            ny = y * 0.16f;
        } else if (u < 0.86f) {
            nx = x * 0.85f + 0.04f * y;
            ny = x * (-0.04f) + 0.85f * y + 1.6f;
        } else if (u < 0.93f) {
            nx = 0.2f * x - 0.26f * y;
            ny = y * 0.22f + x * 0.23f + 1.6f;
        } else {
            nx = -0.15f * x + 0.28f * y;
            ny = y * 0.24f + x * 0.26f + 0.44f;
        }
        x = nx;
        y = ny;
        if (j > 100)
            points.emplace_back(x * S, y * S, 0.0f);
    }

    const Mesh sphere = MeshGenerator::createSphere(t, 4, 4);
    reserveFor(mesh, points.size(), sphere);
    for (const Vec3& p : points)
        appendMoved(mesh, sphere, p);
    mesh.computeNormals();
    return mesh;
}

// A small sphere per point kept.
std::optional<MeshSize> AlgorithmLibrary::sizeOfFracFern(const ParameterList& params)
{
    return meshsize::times(meshsize::sphere(4, 4), fernPoints(count(params, 1, limits::kTracePoints)));
}

// p0 Resolution (truncated), p1 Zoom, p2 Height Scale
Mesh AlgorithmLibrary::generateFracMandelbrot2D(const ParameterList& params)
{
    const int n = count(params, 0, limits::kSegments);
    const float R = 2.5f / params[1].value;
    const float H = params[2].value;
    const float step = (R * 2.0f) / static_cast<float>(n);
    return escapeField(n, [&](int i, int j) {
        const float cr = step * static_cast<float>(i) - R;
        const float ci = step * static_cast<float>(j) - R;
        float zr = 0.0f, zi = 0.0f;
        int k = 0;
        do {
            const float re = (zr * zr - zi * zi) + cr;
            const float im = (2.0f * zr) * zi + ci;
            zr = re;
            zi = im;
            ++k;
        } while (k < 100 && std::hypot(zr, zi) < 2.0f);
        const float l = static_cast<float>(k) / 100.0f;
        return coloured(Vec3(2.0f * cr, l * H, 2.0f * ci), Vec3(0.5f * l, 0.8f * l, 1.0f - 0.5f * l));
    });
}

// p0 Resolution (truncated), p1 Size, p2 Iterations (truncated)
Mesh AlgorithmLibrary::generateFracMandelbrot3D(const ParameterList& params)
{
    return FractalGenerators::mandelbrot3D(count(params, 0, limits::kVolumeSide), params[1].value,
                                           count(params, 2, limits::kPasses));
}

// p0 Size, p1 Iterations (truncated): 20^Iterations cubes
Mesh AlgorithmLibrary::generateFracMengerSponge(const ParameterList& params)
{
    const float S = params[0].value;
    const int n = count(params, 1, limits::kSpongeLevels);

    // Every leaf has the same edge: S divided by 3 once per level.
    float leaf = S;
    for (int k = n; k >= 1; --k)
        leaf = leaf / 3.0f;
    const Mesh cube = MeshGenerator::createCube(leaf);

    // Each cube is a moved copy with the normals the whole mesh would get.
    Mesh mesh;
    reserveFor(mesh, spongeCubes(n), cube);
    MovedCopies cubes(mesh, cube);
    const Sponge sponge{cubes};
    sponge.build(Vec3(0.0f, 0.0f, 0.0f), S, n);
    // Its numbers are checked as the copies are written (its catalogue row
    // says so): an empty mesh where one is not finite.
    if (!cubes.finite())
        return Mesh();
    return mesh;
}

std::optional<MeshSize> AlgorithmLibrary::sizeOfFracMengerSponge(const ParameterList& params)
{
    return meshsize::times(meshsize::kCube, spongeCubes(count(params, 1, limits::kSpongeLevels)));
}

// p0 C Real, p1 C Imag, p2 Resolution (truncated); p3 Iterations is not read: the field iterates 10 times
Mesh AlgorithmLibrary::generateFracJulia3D(const ParameterList& params)
{
    const float cr = params[0].value;
    const float ci = params[1].value;
    auto field = [cr, ci](const Vec3& p) {
        float x = p.x, y = p.y, z = p.z;
        for (int i = 0; i < 10; ++i) {
            const float r2 = (x * x + y * y) + z * z;
            if (r2 > 4.0f)
                return std::sqrt(r2) - 2.0f;
            const float nx = ((x * x - y * y) - z * z) + cr;
            const float ny = y * (2.0f * x) + ci;
            const float nz = z * (2.0f * x);
            x = nx;
            y = ny;
            z = nz;
        }
        return -0.5f;
    };
    const SDFEngine engine(field, Vec3(-2.0f, -2.0f, -2.0f), Vec3(2.0f, 2.0f, 2.0f), 0.001f);
    return MeshGenerator::marchingCubes(engine, count(params, 2, limits::kVolumeSide));
}

// p0 C Real, p1 C Imag, p2 Resolution (truncated), p3 Height Scale
Mesh AlgorithmLibrary::generateFracJulia2D(const ParameterList& params)
{
    const float cr = params[0].value;
    const float ci = params[1].value;
    const int n = count(params, 2, limits::kSegments);
    const float H = params[3].value;
    const float step = 4.0f / static_cast<float>(n);
    return escapeField(n, [&](int i, int j) {
        const float a = step * static_cast<float>(i) - 2.0f;
        const float b = step * static_cast<float>(j) - 2.0f;
        float zr = a, zi = b;
        int k = 0;
        // Tested before each step: a start outside counts 0.
        while (std::hypot(zr, zi) < 2.0f && k != 100) {
            const float re = (zr * zr - zi * zi) + cr;
            const float im = (zr * zi) * 2.0f + ci;
            zr = re;
            zi = im;
            ++k;
        }
        const float l = static_cast<float>(k) / 100.0f;
        return coloured(Vec3(2.0f * a, l * H, 2.0f * b), Vec3(l, 0.5f, 1.0f - l));
    });
}

// p0 Iterations (truncated), p1 Size, p2 3D Mode (above 0.5: the tetrahedron)
Mesh AlgorithmLibrary::generateFracSierpinski(const ParameterList& params)
{
    const int n = count(params, 0, limits::kSierpinskiLevels);
    const float S = params[1].value;
    if (params[2].value > 0.5f)
        return FractalGenerators::sierpinskiTetrahedron(n, S);

    Mesh mesh;
    sierpinskiTriangle(mesh, Vec3(-S, 0.0f, 0.0f), Vec3(S, 0.0f, 0.0f), Vec3(0.0f, 0.0f, S * 1.7320508f * 0.5f), n);
    mesh.computeNormals();
    return mesh;
}

std::optional<MeshSize> AlgorithmLibrary::sizeOfFracSierpinski(const ParameterList& params)
{
    const int n = count(params, 0, limits::kSierpinskiLevels);
    if (params[2].value > 0.5f) {
        // Each pass keeps three corner triangles of every face of the
        // tetrahedron, each with vertices of its own.
        constexpr MeshSize kTetrahedron = {4, 4};
        if (n <= 0)
            return kTetrahedron;
        const uint64_t triangles = meshsize::saturatingMul(kTetrahedron.triangles, meshsize::power(3, n));
        return MeshSize{meshsize::saturatingMul(triangles, 3), triangles};
    }
    const uint64_t triangles = meshsize::power(3, n);
    return MeshSize{meshsize::saturatingMul(triangles, 3), triangles};
}

// p0 Iterations (truncated), p1 Size, p2 Thickness
Mesh AlgorithmLibrary::generateFracKochSnowflake(const ParameterList& params)
{
    return FractalGenerators::kochSnowflake3D(count(params, 0, limits::kKochLevels), params[1].value,
                                              params[2].value);
}

// p0 Iterations (truncated), p1 Scale; p2 Thickness is not read: the tube is 0.05 Scale thick
Mesh AlgorithmLibrary::generateFracDragonCurve(const ParameterList& params)
{
    const int n = count(params, 0, limits::kDragonRounds);
    const float S = params[1].value;

    // Each round appends the curve so far, turned a quarter about Y around its end.
    std::vector<Vec3> curve = {Vec3(0.0f, 0.0f, 0.0f), Vec3(S, 0.0f, 0.0f)};
    for (int round = 0; round < n; ++round) {
        const Vec3 q = curve.back();
        const size_t m = curve.size();
        curve.reserve(2 * m - 1);
        for (size_t i = m - 1; i-- > 0;) {
            const Vec3 p = curve[i];
            curve.emplace_back(q.x - (p.z - q.z), (p.y - q.y) + q.y, (p.x - q.x) + q.z);
        }
    }

    TubeSweep tube;
    tube.closed = false;
    tube.sides = 6;
    tube.radius = 0.05f * S;
    tube.upSwitch = 0.9f;
    tube.normalise = true;
    tube.skipShort = true;
    return tube.sweep(curve);
}

// Every segment is as long as Scale: a tube ring of six vertices each,
// unless it is so short that the sweep skips it.
std::optional<MeshSize> AlgorithmLibrary::sizeOfFracDragonCurve(const ParameterList& params)
{
    const float scale = params[1].value;
    if (!std::isfinite(scale) || std::fabs(scale) < 0.01f)
        return std::nullopt;
    const uint64_t rings = meshsize::power(2, count(params, 0, limits::kDragonRounds));
    return MeshSize{meshsize::saturatingMul(rings, 6), meshsize::saturatingMul(rings - 1, 12)};
}

// Mandelbulb of power 8 by marching cubes at 32; reads no parameter.
Mesh AlgorithmLibrary_OLD_generateFracMandelbulb(const ParameterList&)
{
    auto field = [](const Vec3& p) {
        Vec3 z = p;
        float dr = 1.0f;
        float r = 0.0f;
        for (int i = 0; i < 10; ++i) {
            r = z.length();
            if (r > 2.0f)
                break;
            // At z = 0 every angle gives z⁸ = 0; rounding may push z.z / r past 1.
            const float theta = r > 0.0f ? std::acos(std::clamp(z.z / r, -1.0f, 1.0f)) : 0.0f;
            const float phi = std::atan2(z.y, z.x);
            dr = std::pow(r, 7.0f) * 8.0f * dr + 1.0f;
            const float zr = std::pow(r, 8.0f);
            const float t8 = theta * 8.0f, p8 = phi * 8.0f;
            z = Vec3(zr * (std::sin(t8) * std::cos(p8)), zr * (std::sin(t8) * std::sin(p8)), zr * std::cos(t8)) + p;
        }
        // r·ln r tends to 0 with r: the origin sits on the level set instead of NaN.
        return r > 0.0f ? 0.5f * std::log(r) * r / dr : 0.0f;
    };
    const SDFEngine engine(field, Vec3(-2.0f, -2.0f, -2.0f), Vec3(2.0f, 2.0f, 2.0f), 0.001f);
    return MeshGenerator::marchingCubes(engine, 32);
}
