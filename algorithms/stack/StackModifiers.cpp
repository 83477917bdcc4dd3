/*
 * Carries out the stack's modifier steps on a mesh in place, and predicts for each step the mesh
 * size it leaves and the memory it holds aside while it runs. A constexpr table gives each
 * modifier type one row: how many leading parameters it reads, and its apply, size and side-memory
 * functions. Compile-time checks keep the table one to one with the catalogue's modify rows.
 * apply, predictSize and sideBytes all find their row through runnable, so an entry with too few
 * parameters gets the same treatment from all three: only its normals are recomputed, its size is
 * predicted unchanged and nothing is counted aside.
 */
#include "algorithms/stack/StackModifiers.h"

#include "algorithms/conventions.h"
#include "geometry/MeshGenerator.h"
#include "geometry/Parts.h"
#include "geometry/VoxelGenerator.h"
#include "optimization/CMAESOptimizer.h"
#include "optimization/NSGAIIOptimizer.h"
#include "optimization/RBFOptimizer.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace stackmodifiers {

namespace {

using T = AlgorithmLibrary::AlgorithmType;
using angles::kPi;
using conventions::count;
using conventions::radians;
using conventions::toInt;
namespace limits = conventions::limits;

// ---- counts ------------------------------------------------------------------

// Each count is read as the catalogue's generator of the same type reads it:
// truncated, NaN as 0, and capped where that generator caps it, so that any
// value returns. Every cap is at or above its slider's maximum. A step, its
// size and its side memory all read through these, so that they agree.

int repeats(const ParameterList& p, size_t axis)
{
    // axis is the index of the parameter read; repeatDomain and repeatedSize both pass 0, 1 and 2
    // for x, y and z, so the step and its size estimate see the same three counts.
    return count(p, axis, limits::kBlockSide);
}

int passes(const ParameterList& p)
{
    return count(p, 0, limits::kPasses);
}

int subdivisions(const ParameterList& p)
{
    return count(p, 0, limits::kSubdivisions);
}

int copies(const ParameterList& p)
{
    return count(p, 0, limits::kSegments);
}

int gridSide(const ParameterList& p)
{
    return count(p, 0, limits::kVolumeSide);
}

// A negative population would size the optimiser's lists past memory.
int populationOf(const ParameterList& p)
{
    // Reads parameter 1 of the entry, while passes reads parameter 0 of the same entry as the
    // optimiser's round count.
    return std::max(count(p, 1, limits::kPopulation), 0);
}

// Uniform in [-1, 1) from one 32-bit output.
float signedUnit(std::mt19937& g)
{
    return conventions::uniformFloat(g, -1.0f, 1.0f);
}

void refresh(Mesh& mesh)
{
    mesh.computeNormals();
}

// Refresh normals, move each vertex by offset(vertex), refresh again. The
// optimiser steps scale normal * d afterwards, so their rounding differs.
template <class Offset>
void moveWithFreshNormals(Mesh& mesh, Offset offset)
{
    // The normals are refreshed first because offsets usually read v.normal; the second refresh
    // makes the normals fit the moved positions.
    refresh(mesh);
    for (Vertex& v : mesh.vertices)
        v.position = v.position + offset(v);
    refresh(mesh);
}

// The same, moving each vertex along its normal by d(vertex).
template <class Distance>
void displaceAlongNormals(Mesh& mesh, Distance distance)
{
    moveWithFreshNormals(mesh, [&](const Vertex& v) { return v.normal * distance(v); });
}

void rebuildFrom(Mesh& mesh, Mesh&& built)
{
    // Only vertices, triangles and name are taken from built; every other member of mesh keeps the
    // value it had.
    mesh.vertices = std::move(built.vertices);
    mesh.triangles = std::move(built.triangles);
    mesh.name = std::move(built.name);
}

// Shared angles of the optimiser-driven displacements.
struct Harmonics {
    float theta;
    float phi;
    float r;
};

Harmonics harmonicsAt(const Vec3& p)
{
    // theta is the angle in the x-z plane and phi the angle from +y. Because |y| <= r, the ratio
    // stays inside acos's domain; the 0.001 keeps it finite at the origin, where 0 / 0.001 gives
    // phi = acos(0) = pi/2.
    const float r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    return {std::atan2(p.z, p.x), std::acos(p.y / (r + 0.001f)), r};
}

// d accumulates in double per term and is narrowed after each addition.
template <class Term>
float harmonicSum(size_t terms, Term term)
{
    float d = 0.0f;
    // k runs from 1 to terms inclusive, so a term reading w[k - 1] stays within the first terms
    // weights.
    for (size_t k = 1; k <= terms; ++k)
        d = static_cast<float>(static_cast<double>(d) + term(static_cast<int>(k)));
    return d;
}

// ---- the steps ---------------------------------------------------------------

void scale(Mesh& mesh, const ParameterList& p)
{
    // transform takes translation, scale and rotation in that order, as the three steps here show;
    // each step leaves the other two at identity.
    mesh.transform(Vec3(0, 0, 0), Vec3(p[0].value, p[1].value, p[2].value), Vec3(0, 0, 0));
}

void translate(Mesh& mesh, const ParameterList& p)
{
    mesh.transform(Vec3(p[0].value, p[1].value, p[2].value), Vec3(1, 1, 1), Vec3(0, 0, 0));
}

void rotate(Mesh& mesh, const ParameterList& p)
{
    mesh.transform(Vec3(0, 0, 0), Vec3(1, 1, 1), Vec3(radians(p[0].value), radians(p[1].value), radians(p[2].value)));
}

// Inflate and Shell: the same move along the normals.
void inflate(Mesh& mesh, const ParameterList& p)
{
    const float d = p[0].value;
    displaceAlongNormals(mesh, [d](const Vertex&) { return d; });
}

void subdivide(Mesh& mesh, const ParameterList& p)
{
    MeshGenerator::subdivide(mesh, subdivisions(p));
}

void displace(Mesh& mesh, const ParameterList& p)
{
    const float strength = p[0].value, scale = p[1].value;
    displaceAlongNormals(mesh, [&](const Vertex& v) {
        // Example: with scale 1 and strength 0.5, a vertex at x = pi/2, z = 0 gets sin * cos = 1
        // and moves 0.5 along its normal.
        return std::sin(scale * v.position.x) * std::cos(scale * v.position.z) * strength;
    });
}

void remesh(Mesh& mesh, const ParameterList&)
{
    refresh(mesh);
}

void noise(Mesh& mesh, const ParameterList& p)
{
    // Seeded from parameter 1, with one draw per vertex in list order, so the same seed and vertex
    // order give the same offsets.
    std::mt19937 g = conventions::seededTwister(p[1].value);
    const float amplitude = p[0].value;
    displaceAlongNormals(mesh, [&](const Vertex&) { return signedUnit(g) * amplitude; });
}

void perlinNoise(Mesh& mesh, const ParameterList& p)
{
    // No parameter seeds this twister, unlike noise; the draw only scales the amplitude of a
    // y-only wave, and the normals are refreshed once at the end.
    std::mt19937 g = conventions::freshTwister();
    const float amplitude = p[0].value, frequency = p[1].value;
    for (Vertex& v : mesh.vertices) {
        const float r = signedUnit(g);
        Vec3& q = v.position;
        q.y = q.y + std::sin(frequency * q.x) * (r * amplitude) * std::cos(frequency * q.z);
    }
    refresh(mesh);
}

void pulse(Mesh& mesh, const ParameterList& p)
{
    const float amplitude = p[0].value, frequency = p[1].value;
    displaceAlongNormals(mesh, [&](const Vertex& v) {
        const Vec3& q = v.position;
        const float L = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
        // The displacement is zero wherever L * frequency is a whole number. Example: frequency
        // 0.5 gives no movement at distances 0, 2 and 4 from the origin.
        const double arg = static_cast<double>(L * frequency) * kPi;
        return static_cast<float>(std::sin(arg) * static_cast<double>(amplitude));
    });
}

void repeatDomain(Mesh& mesh, const ParameterList& p)
{
    const int rx = repeats(p, 0), ry = repeats(p, 1), rz = repeats(p, 2);
    const float s = p[3].value;
    // Kept as a copy because built is filled from it, and mesh is only replaced once every block
    // is placed.
    const Mesh original = mesh;
    Mesh built;
    // Places rx * ry * rz copies at offsets (i, j, k) * s, and any count of 0 or below leaves the
    // mesh empty. Example: counts 2, 1, 3 with s = 1.5 give six copies, the last at offset (1.5,
    // 0, 3).
    for (int i = 0; i < rx; ++i)
        for (int j = 0; j < ry; ++j)
            for (int k = 0; k < rz; ++k) {
                const Vec3 offset(static_cast<float>(i) * s, static_cast<float>(j) * s, static_cast<float>(k) * s);
                appendMoved(built, original, offset);
            }
    rebuildFrom(mesh, std::move(built));
    refresh(mesh);
}

void smooth(Mesh& mesh, const ParameterList& p)
{
    const int rounds = passes(p);
    const float f = p[1].value;
    const size_t n = mesh.vertices.size();
    // One position per vertex reused by every pass; smoothAside counts exactly this buffer.
    std::vector<Vec3> next(n);
    for (int pass = 0; pass < rounds; ++pass) {
        // Neighbours in the vertex list, not in the mesh.
        for (size_t i = 0; i < n; ++i) {
            const Vec3& q = mesh.vertices[i].position;
            Vec3 sum = q;
            int terms = 1;
            if (i > 0) {
                sum = sum + mesh.vertices[i - 1].position;
                ++terms;
            }
            if (i + 1 < n) {
                sum = sum + mesh.vertices[i + 1].position;
                ++terms;
            }
            // f blends the old position with the mean of the vertex and its list neighbours: 0
            // keeps q, 1 takes the mean. Example: x values 0, 0, 3 average to 1, so f = 0.5 moves
            // q from 0 to 0.5.
            next[i] = (sum * (1.0f / static_cast<float>(terms))) * f + q * (1.0f - f);
        }
        // Positions are written back only after the whole pass, so every vertex in a pass reads
        // the positions the previous pass left.
        for (size_t i = 0; i < n; ++i)
            mesh.vertices[i].position = next[i];
    }
    refresh(mesh);
}

void solidify(Mesh& mesh, const ParameterList& p)
{
    // Fresh normals are needed because the back layer is offset along them.
    refresh(mesh);
    Mesh back;
    back.vertices.reserve(mesh.vertices.size());
    for (Vertex v : mesh.vertices) {
        // The back copy of each vertex moves against its normal by parameter 0.
        v.position = v.position - v.normal * p[0].value;
        back.vertices.push_back(v);
    }
    for (const Triangle& t : mesh.triangles)
        back.triangles.push_back({t.i2, t.i1, t.i0});
    mesh.merge(back);
    refresh(mesh);
}

void decimate(Mesh& mesh, const ParameterList& p)
{
    const float ratio = p[0].value;
    // Written so that NaN, zero, negative ratios and ratios of 1 or more all leave the mesh
    // untouched.
    if (!(ratio > 0.0f && ratio < 1.0f))
        return;
    // Every step-th vertex is kept. Example: ratio 0.25 gives step 4, keeping vertices 0, 4, 8 and
    // so on.
    const int step = std::max(1, toInt(1.0f / ratio));
    const auto ustep = static_cast<uint32_t>(step);
    Mesh built;
    for (size_t i = 0; i < mesh.vertices.size(); i += ustep)
        built.vertices.push_back(mesh.vertices[i]);
    const auto kept = static_cast<uint32_t>(built.vertices.size());
    for (const Triangle& t : mesh.triangles) {
        // Dividing an index by step maps it to the kept vertex of its block, and a triangle
        // survives only when all three mapped indices exist. Example with step 4: (5, 6, 9)
        // becomes (1, 1, 2).
        const Triangle d{t.i0 / ustep, t.i1 / ustep, t.i2 / ustep};
        if (std::max({d.i0, d.i1, d.i2}) < kept)
            built.triangles.push_back(d);
    }
    rebuildFrom(mesh, std::move(built));
    refresh(mesh);
}

void twist(Mesh& mesh, const ParameterList& p)
{
    if (mesh.vertices.empty())
        return refresh(mesh);
    const float a = p[0].value;
    float lo = mesh.vertices.front().position.y, hi = lo;
    for (const Vertex& v : mesh.vertices) {
        lo = std::min(lo, v.position.y);
        hi = std::max(hi, v.position.y);
    }
    float range = hi - lo;
    // A flat mesh would divide by almost zero; a range of 1 keeps theta bounded by a.
    if (range < 0.001f)
        range = 1.0f;
    for (Vertex& v : mesh.vertices) {
        Vec3& q = v.position;
        // theta runs from -a at the lowest y through 0 at mid-height to +a at the highest y, and
        // each vertex turns about the y axis by it.
        const float theta = ((q.y - lo) / range - 0.5f) * 2.0f * a;
        const float c = std::cos(theta), s = std::sin(theta);
        const float x = q.x * c - q.z * s;
        const float z = q.x * s + q.z * c;
        q.x = x;
        q.z = z;
    }
    refresh(mesh);
}

void bend(Mesh& mesh, const ParameterList& p)
{
    const float A = radians(p[0].value);
    for (Vertex& v : mesh.vertices) {
        Vec3& q = v.position;
        // The angle grows with height and reaches A at y = 3; the turn is in the x-y plane, about
        // the z axis.
        const float theta = A * q.y / 3.0f;
        const float c = std::cos(theta), s = std::sin(theta);
        const float x = q.x * c - q.y * s;
        const float y = q.x * s + q.y * c;
        q.x = x;
        q.y = y;
    }
    refresh(mesh);
}

void taper(Mesh& mesh, const ParameterList& p)
{
    for (Vertex& v : mesh.vertices) {
        // The factor is 1 at y = -1 and 1 - p0 at y = 1. Example: p0 = 0.5 halves x and z at y =
        // 1.
        const float g = 1.0f - (v.position.y + 1.0f) * p[0].value * 0.5f;
        v.position.x *= g;
        v.position.z *= g;
    }
    refresh(mesh);
}

void wave(Mesh& mesh, const ParameterList& p)
{
    const float amplitude = p[0].value, frequency = p[1].value;
    for (Vertex& v : mesh.vertices) {
        Vec3& q = v.position;
        // Only y moves here; displace, with a similar formula, moves each vertex along its normal
        // instead.
        q.y = q.y + std::sin(frequency * q.x) * amplitude * std::cos(frequency * q.z);
    }
    refresh(mesh);
}

void spherify(Mesh& mesh, const ParameterList& p)
{
    const float a = p[0].value;
    for (Vertex& v : mesh.vertices) {
        const Vec3 q = v.position;
        const Vec3 u = q.normalizedUnlessZero();
        // Blends each position towards its normalised direction: a = 0 keeps it, and a = 1 puts
        // each nonzero vertex at distance 1 from the origin.
        v.position = q * (1.0f - a) + u * a;
    }
    refresh(mesh);
}

void lattice(Mesh& mesh, const ParameterList& p)
{
    const float s = p[0].value;
    // Parameter 1 is read as a count with no cap and a floor of 2.
    const float n = static_cast<float>(std::max(2, count(p, 1)));
    for (Vertex& v : mesh.vertices) {
        const Vec3 q = v.position;
        // Each coordinate is shifted by the sine of the next one in the cycle x, y, z.
        v.position = Vec3(q.x + std::sin(n * q.y) * s, q.y + std::sin(n * q.z) * s, q.z + std::sin(n * q.x) * s);
    }
    refresh(mesh);
}

void mirror(Mesh& mesh, const ParameterList& p)
{
    // An axis of 0 or below mirrors x, 1 mirrors y, and anything above 1 mirrors z.
    const int axis = count(p, 0);
    Mesh mirrored;
    mirrored.vertices.reserve(mesh.vertices.size());
    for (Vertex v : mesh.vertices) {
        if (axis <= 0)
            v.position.x = -v.position.x;
        else if (axis == 1)
            v.position.y = -v.position.y;
        else
            v.position.z = -v.position.z;
        mirrored.vertices.push_back(v);
    }
    for (const Triangle& t : mesh.triangles)
        mirrored.triangles.push_back({t.i2, t.i1, t.i0});
    mesh.merge(mirrored);
    refresh(mesh);
}

int arrayInstances(const ParameterList& p)
{
    // At most 20 instances; a count of 0 or below maps to a single instance.
    const int n = std::min(copies(p), 20);
    return n <= 0 ? 1 : n;
}

void array(Mesh& mesh, const ParameterList& p)
{
    // One copy or fewer leaves the mesh as it is; arraySize returns the current size for the same
    // case.
    if (copies(p) <= 1)
        return;
    const int n = arrayInstances(p);
    const Mesh original = mesh;
    // Instance 0 is the mesh itself, and instance i is shifted along x by i times parameter 1.
    // Example: three copies with spacing 2 add instances at x + 2 and x + 4.
    for (int i = 1; i < n; ++i) {
        Mesh copy = original;
        const float dx = static_cast<float>(i) * p[1].value;
        for (Vertex& v : copy.vertices)
            v.position.x += dx;
        mesh.merge(copy);
    }
}

void extrude(Mesh& mesh, const ParameterList& p)
{
    refresh(mesh);
    const auto n = static_cast<uint32_t>(mesh.vertices.size());
    Mesh built;
    built.vertices.reserve(2 * mesh.vertices.size());
    for (Vertex v : mesh.vertices) {
        v.position = v.position + v.normal * p[0].value;
        built.vertices.push_back(v);
    }
    // The offset layer takes indices 0 to n - 1 and the original layer n to 2n - 1. The unchanged
    // triangles therefore lie on the offset layer, and the reversed ones on the original layer.
    built.vertices.insert(built.vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
    for (const Triangle& t : mesh.triangles) {
        built.triangles.push_back(t);
        built.triangles.push_back({t.i2 + n, t.i1 + n, t.i0 + n});
    }
    rebuildFrom(mesh, std::move(built));
    refresh(mesh);
}

void voxelize(Mesh& mesh, const ParameterList& p)
{
    const int g = gridSide(p);
    // A g-cubed grid, from the same g that voxelCells and voxelSize count; parameter 1 is passed
    // both to the fill and to the mesh it generates.
    VoxelGenerator grid(g, g, g);
    grid.fillFromMesh(mesh, p[1].value);
    rebuildFrom(mesh, grid.generateMesh(p[1].value));
}

void laplacianRelax(Mesh& mesh, const ParameterList& p)
{
    // Only relaxMesh is needed; it does not read the grid.
    const VoxelGenerator relaxer(1, 1, 1);
    relaxer.relaxMesh(mesh, passes(p), p[1].value);
}

void cmaes(Mesh& mesh, const ParameterList& p)
{
    CMAESOptimizer optimizer(8, 0.3);
    optimizer.lambda = populationOf(p);
    // The objective is the squared distance of every variable to parameter 2, minimised for
    // passes(p) rounds.
    const double target = p[2].value;
    const std::vector<double> w = optimizer.optimize(
        [target](const std::vector<double>& x) {
            double sum = 0.0;
            for (double xi : x)
                sum += (xi - target) * (xi - target);
            return sum;
        },
        passes(p));
    // At most eight terms, or fewer if the optimiser returns fewer weights, so w is never indexed
    // past its end.
    const size_t terms = std::min<size_t>(w.size(), 8);
    moveWithFreshNormals(mesh, [&](const Vertex& v) {
        const Harmonics h = harmonicsAt(v.position);
        const float d = harmonicSum(terms, [&](int k) {
            return static_cast<double>(std::sin(static_cast<float>(k) * h.theta)) * w[k - 1] *
                   static_cast<double>(std::cos(static_cast<float>(k) * h.phi));
        });
        return v.normal * d * 0.3f;
    });
}

void nsga(Mesh& mesh, const ParameterList& p)
{
    NSGAIIOptimizer optimizer(6, 2);
    optimizer.populationSize = populationOf(p);
    const double complexity = p[2].value;
    const auto population = optimizer.optimize(
        [complexity](const std::vector<double>& x) {
            double f1 = 0.0, f2 = 0.0;
            for (double xi : x) {
                // Two objectives: f1 pulls the variables towards 0.2 times parameter 2, and f2
                // rewards large variables.
                f1 += std::fabs(xi - 0.2 * complexity);
                f2 -= xi * xi;
            }
            return std::vector<double>{f1, f2};
        },
        passes(p));
    // An empty population falls back to six weights of 1.
    const std::vector<double> w = population.empty() ? std::vector<double>(6, 1.0) : population.front().variables;
    const size_t terms = std::min<size_t>(w.size(), 6);
    moveWithFreshNormals(mesh, [&](const Vertex& v) {
        const Harmonics h = harmonicsAt(v.position);
        const float d = harmonicSum(terms, [&](int k) {
            return static_cast<double>(std::cos(static_cast<float>(k) * h.theta)) * w[k - 1] *
                   static_cast<double>(std::sin(static_cast<float>(k) * h.phi));
        });
        return v.normal * d * 0.4f;
    });
}

void rbf(Mesh& mesh, const ParameterList& p)
{
    RBFOptimizer optimizer(6);
    // Six variables, each searched within [-2, 2].
    optimizer.setBounds(std::vector<double>(6, -2.0), std::vector<double>(6, 2.0));
    const double smoothness = p[1].value;
    const std::vector<double> w = optimizer.optimize(
        [smoothness](const std::vector<double>& x) {
            double squares = 0.0, pairs = 0.0;
            for (double xi : x)
                squares += xi * xi;
            for (size_t i = 1; i < x.size(); ++i)
                pairs += std::fabs(x[i - 1] * x[i]) * 0.5;
            // Parameter 1 weights the squares in the objective and also scales the final
            // displacement below.
            return squares / smoothness + pairs;
        },
        passes(p));
    const size_t terms = std::min<size_t>(w.size(), 6);
    const float S = p[1].value;
    moveWithFreshNormals(mesh, [&](const Vertex& v) {
        const Harmonics h = harmonicsAt(v.position);
        // A Gaussian falloff in distance from the origin. Example: at r = 1 the displacement is
        // scaled by exp(-0.5), about 0.61.
        const float falloff = std::exp(-h.r * h.r * 0.5f);
        const float d = harmonicSum(terms, [&](int k) {
            return static_cast<double>(falloff) * w[k - 1] *
                   static_cast<double>(std::cos(static_cast<float>(k) * h.theta));
        });
        return v.normal * d * S * 0.5f;
    });
}

// ---- sizes: what a step leaves, at most -------------------------------------

using meshsize::saturatingAdd;
using meshsize::saturatingMul;
using meshsize::times;

MeshSize sameSize(const MeshSize& current, const ParameterList&)
{
    return current;
}

MeshSize doubled(const MeshSize& current, const ParameterList&)
{
    return times(current, 2);
}

MeshSize repeatedSize(const MeshSize& current, const ParameterList& p)
{
    // A count <= 0 gives the empty mesh, which times 0 is.
    const auto side = [&p](size_t axis) { return meshsize::atLeastZero(repeats(p, axis)); };
    // Example: repeats 2, 3 and 4 predict 24 times the current mesh; a NaN count reads 0 and
    // predicts the empty mesh.
    return times(current, saturatingMul(saturatingMul(side(0), side(1)), side(2)));
}

MeshSize arraySize(const MeshSize& current, const ParameterList& p)
{
    if (copies(p) <= 1)
        return current;
    // Uses the same instance count as array, so a count above 20 predicts 20 copies.
    return times(current, static_cast<uint64_t>(arrayInstances(p)));
}

// A mesh has at most three edges per triangle.
MeshSize subdividedBy(const MeshSize& current, int passes)
{
    // Three times the triangle count bounds the edges from above, since an edge shared by two
    // triangles is counted twice.
    return meshsize::subdivided(current, saturatingMul(current.triangles, 3), passes);
}

MeshSize subdividedSize(const MeshSize& current, const ParameterList& p)
{
    return subdividedBy(current, subdivisions(p));
}

uint64_t voxelCells(const ParameterList& p)
{
    const uint64_t g = meshsize::atLeastZero(gridSide(p));
    // The cube of the grid side, saturating, so a capped side cannot overflow.
    return saturatingMul(saturatingMul(g, g), g);
}

// 24 vertices and 12 triangles per filled cell.
MeshSize voxelSize(const MeshSize&, const ParameterList& p)
{
    const uint64_t cells = voxelCells(p);
    return {saturatingMul(cells, 24), saturatingMul(cells, 12)};
}

// ---- side memory: what a step holds besides the mesh it leaves --------------

uint64_t inputBytes(const MeshSize& current)
{
    return meshsize::meshBytes(current);
}

// Moves vertices in place, or leaves fewer than it had.
uint64_t nothingAside(const MeshSize&, const ParameterList&)
{
    return 0;
}

// The input stays until the new mesh is complete.
uint64_t theInput(const MeshSize& current, const ParameterList&)
{
    return inputBytes(current);
}

// The untouched original and the copy being placed.
uint64_t originalAndCopy(const MeshSize& current, const ParameterList&)
{
    // Counts twice the input's bytes: the original that repeatDomain and array keep, and the copy
    // being placed.
    return saturatingMul(inputBytes(current), 2);
}

// The last pass holds the most; its input is what the passes before it left.
uint64_t subdivisionAside(const MeshSize& current, const ParameterList& p)
{
    const int n = subdivisions(p);
    if (n <= 0)
        return 0;
    // Example: n = 3 sizes the side memory from the mesh that two passes leave, which is the input
    // of the third.
    return meshsize::subdivisionSideBytes(subdividedBy(current, n - 1));
}

// The input, and the grid at a byte per cell at most.
uint64_t voxelAside(const MeshSize& current, const ParameterList& p)
{
    return saturatingAdd(inputBytes(current), voxelCells(p));
}

uint64_t smoothAside(const MeshSize& current, const ParameterList&)
{
    // The next buffer of smooth: one Vec3 per vertex.
    return saturatingMul(current.vertices, sizeof(Vec3));
}

// A neighbour list per vertex, two entries per triangle corner, and the moved positions.
uint64_t relaxAside(const MeshSize& current, const ParameterList&)
{
    return saturatingAdd(saturatingMul(current.vertices, 68), saturatingMul(current.triangles, 48));
}

// ---- the table ---------------------------------------------------------------

// One row per step: the type it serves, how many leading parameters it reads,
// how it changes the mesh, the size it leaves and what it holds on the side.
struct Step {
    T type;
    size_t reads;
    void (*apply)(Mesh&, const ParameterList&);
    MeshSize (*size)(const MeshSize& current, const ParameterList&);
    uint64_t (*side)(const MeshSize& current, const ParameterList&);
};

// Every row's reads is one more than the highest parameter index its three functions touch, so
// checking reads before a call keeps every p[i] in range. Rows are found by search, so their order
// is free.
constexpr Step kSteps[] = {
    {T::ModScale, 3, scale, sameSize, nothingAside},
    {T::ModTranslate, 3, translate, sameSize, nothingAside},
    {T::ModRotate, 3, rotate, sameSize, nothingAside},
    {T::ModNoise, 2, noise, sameSize, nothingAside},
    {T::ModPerlinNoise, 2, perlinNoise, sameSize, nothingAside},
    {T::ModPulse, 2, pulse, sameSize, nothingAside},
    {T::ModRepeatDomain, 4, repeatDomain, repeatedSize, originalAndCopy},
    {T::ModSmooth, 2, smooth, sameSize, smoothAside},
    {T::ModInflate, 1, inflate, sameSize, nothingAside},
    {T::ModSolidify, 1, solidify, doubled, theInput},
    {T::ModSubdivide, 1, subdivide, subdividedSize, subdivisionAside},
    {T::ModDecimate, 1, decimate, sameSize, nothingAside},
    {T::ModTwistDeform, 1, twist, sameSize, nothingAside},
    {T::ModBendDeform, 1, bend, sameSize, nothingAside},
    {T::ModTaperDeform, 1, taper, sameSize, nothingAside},
    {T::ModWaveDeform, 2, wave, sameSize, nothingAside},
    {T::ModSpherify, 1, spherify, sameSize, nothingAside},
    {T::ModLatticeDeform, 2, lattice, sameSize, nothingAside},
    {T::ModMirror, 1, mirror, doubled, theInput},
    {T::ModArray, 2, array, arraySize, originalAndCopy},
    {T::ModShell, 1, inflate, sameSize, nothingAside},
    {T::ModDisplace, 2, displace, sameSize, nothingAside},
    {T::ModRemesh, 0, remesh, sameSize, nothingAside},
    {T::ModExtrude, 1, extrude, doubled, theInput},
    {T::ModVoxelize, 2, voxelize, voxelSize, voxelAside},
    {T::ModLaplacianRelax, 2, laplacianRelax, sameSize, relaxAside},
    {T::ModCMAESOptimize, 3, cmaes, sameSize, nothingAside},
    {T::ModNSGAIIOptimize, 3, nsga, sameSize, nothingAside},
    {T::ModRBFOptimize, 2, rbf, sameSize, nothingAside},
};

// The steps and the catalogue's modify rows match one to one: a modify row
// without its step would only refresh the normals, a step without its row
// would never run. Each check gives the first type at fault, or kNone.
constexpr int kNone = -1;

constexpr int modifyTypeWithoutOneStep()
{
    // A type must appear exactly once: a missing row and a duplicate row both fail the check.
    for (int t = 0; t < AlgorithmLibrary::kAlgorithmCount; ++t)
        if (isModifierType(t) && std::ranges::count(kSteps, static_cast<T>(t), &Step::type) != 1)
            return t;
    return kNone;
}

constexpr int stepWithoutModifyRow()
{
    for (const Step& step : kSteps)
        if (!isModifierType(step.type))
            return step.type;
    return kNone;
}

static_assert(modifyTypeWithoutOneStep() == kNone, "a modify row of the catalogue has no step here, or two");
static_assert(stepWithoutModifyRow() == kNone, "a step whose type is no modify row of the catalogue");

// The row of `type` when an entry with `params` can run it; otherwise the
// entry only gets its normals recomputed, or is no step at all.
const Step* runnable(T type, const ParameterList& params)
{
    // A missing row and too few parameters both give nullptr, which each of the three public
    // functions treats as a step that changes nothing in size.
    const Step* step = std::ranges::find(kSteps, type, &Step::type);
    if (step == std::end(kSteps) || params.size() < step->reads)
        return nullptr;
    return step;
}

} // namespace

void apply(Mesh& mesh, AlgorithmLibrary::AlgorithmType type, const std::vector<AlgorithmParameter>& params)
{
    // Types outside the modify rows are left entirely untouched, without even a refresh of their
    // normals.
    if (!isModifierType(type))
        return;
    if (const Step* step = runnable(type, params))
        step->apply(mesh, params);
    else
        refresh(mesh);
}

MeshSize predictSize(const MeshSize& current, AlgorithmLibrary::AlgorithmType type,
                     const std::vector<AlgorithmParameter>& params)
{
    const Step* step = runnable(type, params);
    // Without a runnable row the mesh is predicted unchanged, which matches apply's refresh of the
    // normals only.
    return step ? step->size(current, params) : current;
}

uint64_t sideBytes(const MeshSize& current, AlgorithmLibrary::AlgorithmType type,
                   const std::vector<AlgorithmParameter>& params)
{
    const Step* step = runnable(type, params);
    return step ? step->side(current, params) : 0;
}

} // namespace stackmodifiers
