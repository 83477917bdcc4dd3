#include "algorithms/AlgorithmLibrary.h"
#include "support/MeshChecks.h"
#include "support/Parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace testparams;

using T = AlgorithmLibrary::AlgorithmType;

// Part sizes of the kernel builders these assemblies are made of.
constexpr size_t kCubeV = 24, kCubeT = 12;
constexpr size_t kCyl8V = 38, kCyl8T = 32;     // cylinder of 8 sides
constexpr size_t kCyl6V = 30, kCyl6T = 24;     // cylinder of 6 sides
constexpr size_t kSph64V = 35, kSph64T = 48;   // sphere of 6 x 4
constexpr size_t kSph86V = 63, kSph86T = 96;   // sphere of 8 x 6
constexpr size_t kSph168V = 153, kSph168T = 256;
constexpr size_t kTorusV = 561, kTorusT = 1024; // torus of 32 x 16
constexpr size_t kPipeV = kCyl8V + kSph86V, kPipeT = kCyl8T + kSph86T;

// Centre of a sphere part of `rings` rings and `segments` segments whose
// vertices start at `first`: the midpoint of its two poles.
Vec3 sphereCentre(const Mesh& m, size_t first, int segments, int rings)
{
    const Vec3& north = m.vertices[first].position;
    const Vec3& south = m.vertices[first + static_cast<size_t>(rings * (segments + 1))].position;
    return (north + south) * 0.5f;
}

// Bottom and top cap centres of a cylinder part of n sides starting at `first`.
Vec3 cylinderStart(const Mesh& m, size_t first)
{
    return m.vertices[first].position;
}
Vec3 cylinderEnd(const Mesh& m, size_t first, int n)
{
    return m.vertices[first + static_cast<size_t>(n) + 2].position;
}

float radial(const Vec3& p)
{
    return std::sqrt(p.x * p.x + p.z * p.z);
}

TEST(StructureGenerators, CountsAtTheSlidersStartValues)
{
    // Truncated slider values: Floors 4.99, Cell Count 9.75, Rings 4.92, Teeth 19.5,
    // Ball Count and Branches 7.96, Divisions of the Lattice 4.96; the bolt's
    // 2.98 / 0.1985 gives 15 turns; the facade's 9.95 / 0.995 and 15 / 1.5 give 10 x 10.
    expectCountsAtSliders({
        {T::BuildingMassing, {}, 4 * kCubeV, 4 * kCubeT, "4 floors"},
        {T::VoronoiLattice, {}, 12 * (kCyl8V + kSph64V), 12 * (kCyl8T + kSph64T), "9 points, seed 42: 12 pairs joined"},
        {T::HexagonalGrid, {}, 61 * 12, 61 * 12, "4 rings: 3*4*5 + 1 cells"},
        {T::FacadePattern, {}, 100 * kCubeV, 100 * kCubeT, "10 x 10 panels"},
        {T::StructuralFrame, {}, 75 * kCyl8V, 75 * kCyl8T, "25 columns, 5 levels of 5 + 5 beams"},
        {T::GearSystem, {}, 12 * 19 + 2, 24 * 19, "19 teeth"},
        {T::ThreadedBolt, {}, 61 * 41 + kCyl6V, 2 * 60 * 40 + kCyl6T, "60 rows of 40 segments and the head"},
        {T::BearingAssembly, {}, 2 * kTorusV + 7 * kSph168V, 2 * kTorusT + 7 * kSph168T, "two races, 7 balls"},
        {T::StructDiamondLattice, {}, 108 * (kCyl6V + kSph86V), 108 * (kCyl6T + kSph86T), "27 cells of 4 bonds"},
        {T::StructPipeNetwork, {}, 57 * kPipeV, 57 * kPipeT, "1 + 7 + 49 pipes"},
        // n = 4: 300 axis struts, 384 diagonals, 125 spheres
        {T::StructLattice, {}, 684 * kCyl6V + 125 * kSph64V, 684 * kCyl6T + 125 * kSph64T, "4 divisions"},
    });
}

TEST(StructureGenerators, CountsAtChosenAndDegenerateValues)
{
    expectCountsAtValues({
        {T::BuildingMassing, {10, 10, 20, 0}, 0, 0, "no floors"},
        {T::BuildingMassing, {10, 10, 20, -3}, 0, 0, "negative floors"},
        {T::BuildingMassing, {10, 10, 20, 7.9f}, 7 * kCubeV, 7 * kCubeT, "7 floors"},
        {T::VoronoiLattice, {0}, 0, 0, "no points"},
        {T::VoronoiLattice, {10, 5}, 13 * (kCyl8V + kSph64V), 13 * (kCyl8T + kSph64T), "defaults, seed 42: 13 pairs"},
        {T::VoronoiLattice, {30, 10}, 113 * (kCyl8V + kSph64V), 113 * (kCyl8T + kSph64T), "30 points, seed 42: 113 pairs"},
        {T::HexagonalGrid, {0}, 12, 12, "one cell"},
        {T::HexagonalGrid, {1}, 84, 84, "seven cells"},
        {T::HexagonalGrid, {-1}, 0, 0, "negative rings"},
        {T::FacadePattern, {5, 15, 6}, 0, 0, "wall narrower than a panel"},
        {T::FacadePattern, {10, 1, 1, 1.5f}, 0, 0, "wall lower than a panel"},
        {T::StructuralFrame, {10, 10, 10, 2}, 27 * kCyl8V, 27 * kCyl8T, "9 columns, 3 levels of 3 + 3 beams"},
        {T::StructuralFrame, {10, 10, 10, 0}, 3 * kCyl8V, 3 * kCyl8T, "0 divisions: one column, two beams"},
        {T::StructuralFrame, {10, 10, 10, -1}, 0, 0, "negative divisions"},
        {T::GearSystem, {0}, 2, 0, "no teeth: the two centres"},
        {T::GearSystem, {-4}, 2, 0, "negative teeth"},
        {T::GearSystem, {20}, 242, 480, "20 teeth"},
        {T::ThreadedBolt, {0.5f, 0.1f, 0.2f, 0.05f, 16}, 17 + kCyl6V, kCyl6T, "shorter than the pitch: one ring"},
        {T::ThreadedBolt, {0.5f, 3, 0.2f, 0.1f, 0}, 61 + kCyl6V, kCyl6T, "0 segments: one vertex per ring"},
        {T::BearingAssembly, {1, 2, 0}, 2 * kTorusV, 2 * kTorusT, "only the races"},
        {T::StructDiamondLattice, {3, 1}, 4 * (kCyl6V + kSph86V), 4 * (kCyl6T + kSph86T), "one cell"},
        {T::StructDiamondLattice, {3, 0.9f}, 0, 0, "no cells"},
        {T::StructPipeNetwork, {8, 2, 0.2f, 1}, kPipeV, kPipeT, "one pipe"},
        {T::StructPipeNetwork, {8, 2, 0.2f, 0}, 0, 0, "no levels"},
        {T::StructPipeNetwork, {8, 2, 0.01f, 3}, 0, 0, "radius below 0.02"},
        {T::StructPipeNetwork, {4, 1, 0.5f, 5}, 341 * kPipeV, 341 * kPipeT, "1 + 4 + 16 + 64 + 256 pipes"},
        // radii 0.05, 0.035, 0.0245, then 0.01715 stops the fourth level
        {T::StructPipeNetwork, {8, 2, 0.05f, 5}, 73 * kPipeV, 73 * kPipeT, "thin pipes stop growing"},
        {T::StructPipeNetwork, {0, 2, 0.2f, 3}, kPipeV, kPipeT, "no branches"},
        {T::StructLattice, {5, 0}, 18 * kCyl6V + 8 * kSph64V, 18 * kCyl6T + 8 * kSph64T, "divisions 0 act as 1"},
        {T::StructLattice, {5, 0.5f}, 18 * kCyl6V + 8 * kSph64V, 18 * kCyl6T + 8 * kSph64T, "divisions 0.5 act as 1"},
        {T::StructLattice, {0, 2}, 27 * kSph64V, 27 * kSph64T, "size 0: every strut too short"},
    });
}

TEST(StructureGenerators, BuildingFloorsStackAndShrink)
{
    AlgorithmLibrary library;
    auto floorBounds = [](const Mesh& m, size_t floor, Vec3& lo, Vec3& hi) {
        Mesh part;
        part.vertices.assign(m.vertices.begin() + static_cast<long>(floor * kCubeV),
                             m.vertices.begin() + static_cast<long>((floor + 1) * kCubeV));
        part.getBounds(lo, hi);
    };
    Vec3 lo, hi;

    // One floor: a W x H x D box standing on y = 0.
    const Mesh one = library.generate(T::BuildingMassing, withValues(library, T::BuildingMassing, {6, 4, 9, 1, 0.5f}));
    floorBounds(one, 0, lo, hi);
    EXPECT_VEC3_NEAR(lo, Vec3(-3, 0, -2), 1e-5f);
    EXPECT_VEC3_NEAR(hi, Vec3(3, 9, 2), 1e-5f);

    // Floors of H / F each; the setback narrows them linearly from the ground floor.
    const Mesh four = library.generate(T::BuildingMassing, withValues(library, T::BuildingMassing, {8, 4, 10, 4, 0.5f}));
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const float k = 1.0f - 0.5f * static_cast<float>(i) / 4.0f;
        floorBounds(four, i, lo, hi);
        EXPECT_VEC3_NEAR(lo, Vec3(-4 * k, 2.5f * static_cast<float>(i), -2 * k), 1e-5f);
        EXPECT_VEC3_NEAR(hi, Vec3(4 * k, 2.5f * static_cast<float>(i + 1), 2 * k), 1e-5f);
    }

    // Setback 1 keeps every floor at the full footprint.
    const Mesh straight = library.generate(T::BuildingMassing, withValues(library, T::BuildingMassing, {8, 4, 10, 4, 1}));
    for (size_t i = 0; i < 4; ++i) {
        floorBounds(straight, i, lo, hi);
        EXPECT_FLOAT_EQ(hi.x - lo.x, 8.0f);
        EXPECT_FLOAT_EQ(hi.z - lo.z, 4.0f);
    }
}

TEST(StructureGenerators, VoronoiLatticeIsFixedBySeed42)
{
    AlgorithmLibrary library;
    const auto params = asSliders(library.getAlgorithm(T::VoronoiLattice).parameters);
    const Mesh a = library.generate(T::VoronoiLattice, params);
    const Mesh b = library.generate(T::VoronoiLattice, params);
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    for (size_t i = 0; i < a.vertices.size(); ++i)
        ASSERT_EQ(a.vertices[i].position, b.vertices[i].position) << i;

    // Size 4.96: the first three draws of the twister give the first point's
    // z, y and x; it is joined to the second point, so the first sphere sits on it.
    const Vec3 p0(2.23554277f, 1.47085333f, -0.622280955f);
    EXPECT_VEC3_NEAR(sphereCentre(a, kCyl8V, 6, 4), p0, 1e-5f);
    EXPECT_VEC3_NEAR(cylinderStart(a, 0), p0, 1e-5f);

    // Doubling the size doubles every point and joins the same pairs.
    auto doubled = params;
    doubled[1].value *= 2.0f;
    const Mesh big = library.generate(T::VoronoiLattice, doubled);
    ASSERT_EQ(big.vertices.size(), a.vertices.size());
    const size_t part = kCyl8V + kSph64V;
    for (size_t k = 0; k < a.vertices.size() / part; ++k) {
        SCOPED_TRACE(k);
        EXPECT_VEC3_NEAR(sphereCentre(big, k * part + kCyl8V, 6, 4), sphereCentre(a, k * part + kCyl8V, 6, 4) * 2.0f,
                         1e-4f);
        EXPECT_VEC3_NEAR(cylinderEnd(big, k * part, 8), cylinderEnd(a, k * part, 8) * 2.0f, 1e-4f);
    }
}

TEST(StructureGenerators, HexagonalCellsAndTheirLayout)
{
    AlgorithmLibrary library;

    // One open prism of corner radius R - G at the origin, corner 0 on +X.
    const Mesh one = library.generate(T::HexagonalGrid, withValues(library, T::HexagonalGrid, {0, 2, 0.5f, 0.25f}));
    ASSERT_EQ(one.vertices.size(), 12u);
    EXPECT_VEC3_NEAR(one.vertices[0].position, Vec3(1.75f, 0, 0), 1e-6f);
    EXPECT_VEC3_NEAR(one.vertices[1].position, Vec3(1.75f, 0.5f, 0), 1e-6f);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_NEAR(radial(one.vertices[i].position), 1.75f, 1e-5f);
        EXPECT_FLOAT_EQ(one.vertices[i].position.y, i % 2 == 0 ? 0.0f : 0.5f);
    }

    // One ring: six cells around the centre one, each √3·R from it.
    const Mesh ring = library.generate(T::HexagonalGrid, withValues(library, T::HexagonalGrid, {1, 2, 0.5f, 0.25f}));
    ASSERT_EQ(ring.vertices.size(), 84u);
    int centred = 0;
    for (size_t c = 0; c < 7; ++c) {
        Vec3 sum;
        for (size_t i = 0; i < 12; ++i)
            sum += ring.vertices[c * 12 + i].position;
        const Vec3 centre = sum * (1.0f / 12.0f);
        EXPECT_NEAR(centre.y, 0.25f, 1e-5f);
        const float d = radial(centre);
        if (d < 1e-4f)
            ++centred;
        else
            EXPECT_NEAR(d, 2.0f * 1.7320508f, 1e-4f) << c;
    }
    EXPECT_EQ(centred, 1);
}

TEST(StructureGenerators, FacadePanelDepthsComeFromDoubleDraws)
{
    AlgorithmLibrary library;
    auto params = asSliders(library.getAlgorithm(T::FacadePattern).parameters);
    Vec3 lo, hi;

    // The first panel's depth is the first double of seed 42 (two engine
    // outputs) times the variation; it stands on z = 0 and protrudes toward +Z.
    const Mesh m = library.generate(T::FacadePattern, params);
    Mesh first;
    first.vertices.assign(m.vertices.begin(), m.vertices.begin() + static_cast<long>(kCubeV));
    first.getBounds(lo, hi);
    EXPECT_NEAR(lo.z, 0.0f, 1e-7f);
    EXPECT_NEAR(hi.z, 0.238962904f, 1e-6f);
    // 90 % of a 0.995 x 1.5 cell at the wall's lower left.
    EXPECT_NEAR(lo.x, -4.975f + 0.04975f, 1e-5f);
    EXPECT_NEAR(hi.y - lo.y, 1.35f, 1e-5f);

    // No variation: every panel is flat on the wall.
    params[4].value = 0.0f;
    const Mesh flat = library.generate(T::FacadePattern, params);
    ASSERT_EQ(flat.vertices.size(), m.vertices.size());
    flat.getBounds(lo, hi);
    EXPECT_FLOAT_EQ(lo.z, 0.0f);
    EXPECT_FLOAT_EQ(hi.z, 0.0f);
    EXPECT_TRUE(meshchecks::wellFormed(flat));
}

TEST(StructureGenerators, StructuralFrameSpansTheBox)
{
    AlgorithmLibrary library;
    const Mesh m = library.generate(T::StructuralFrame, withValues(library, T::StructuralFrame, {8, 6, 4, 2, 0.2f}));
    Vec3 lo, hi;
    m.getBounds(lo, hi);
    // Members of radius 0.1 on the outer grid lines, beams at y = 0 and y = H.
    EXPECT_VEC3_NEAR(lo, Vec3(-4.1f, -0.1f, -2.1f), 1e-4f);
    EXPECT_VEC3_NEAR(hi, Vec3(4.1f, 6.1f, 2.1f), 1e-4f);

    // The first beam of level 0 lies along Z at x = -W/2, the first of the second kind along X at z = -D/2.
    const size_t beamZ = 9 * kCyl8V;
    const size_t beamX = 12 * kCyl8V;
    Mesh part;
    part.vertices.assign(m.vertices.begin() + static_cast<long>(beamZ),
                         m.vertices.begin() + static_cast<long>(beamZ + kCyl8V));
    part.getBounds(lo, hi);
    EXPECT_VEC3_NEAR(lo, Vec3(-4.1f, -0.1f, -2.0f), 1e-4f);
    EXPECT_VEC3_NEAR(hi, Vec3(-3.9f, 0.1f, 2.0f), 1e-4f);
    part.vertices.assign(m.vertices.begin() + static_cast<long>(beamX),
                         m.vertices.begin() + static_cast<long>(beamX + kCyl8V));
    part.getBounds(lo, hi);
    EXPECT_VEC3_NEAR(lo, Vec3(-4.0f, -0.1f, -2.1f), 1e-4f);
    EXPECT_VEC3_NEAR(hi, Vec3(4.0f, 0.1f, -1.9f), 1e-4f);
}

TEST(StructureGenerators, GearProfile)
{
    AlgorithmLibrary library;
    const int n = 20;
    const float Ri = 1.5f, thick = 0.3f, Rt = 2.0f + 0.3f;
    const Mesh m = library.generate(T::GearSystem, withValues(library, T::GearSystem, {20, 2, Ri, thick, 0.3f}));
    ASSERT_EQ(m.vertices.size(), 242u);

    // Profile points lie on the root or the tip circle, bottom at y = 0 and top at y = T;
    // P2 and P3 of every tooth are the tip.
    for (size_t v = 0; v < 240; ++v) {
        const Vec3& p = m.vertices[v].position;
        const size_t k = (v % 12) / 2;
        EXPECT_NEAR(radial(p), k == 2 || k == 3 ? Rt : Ri, 1e-5f) << v;
        EXPECT_FLOAT_EQ(p.y, v % 2 == 0 ? 0.0f : thick) << v;
    }
    // With 20 teeth 0.05 rad would carry the tip corners past each other: P2 of
    // tooth 0 comes in a quarter of the base, from 0.4 towards 0.6 of the tooth's angle.
    const auto a1 = static_cast<float>(0.4 * 6.283185307179586 / n);
    const auto a2 = static_cast<float>(0.6 * 6.283185307179586 / n);
    const float a = a1 + 0.25f * (a2 - a1);
    EXPECT_VEC3_NEAR(m.vertices[4].position, Vec3(Rt * std::cos(a), 0, Rt * std::sin(a)), 1e-5f);
    EXPECT_VEC3_NEAR(m.vertices[240].position, Vec3(0, 0, 0), 0.0f);
    EXPECT_VEC3_NEAR(m.vertices[241].position, Vec3(0, thick, 0), 0.0f);

    // The walls close the rim, the last one back to tooth 0; only the faces use the centres.
    for (size_t t = 0; t < 240; ++t) {
        const Triangle& tri = m.triangles[t];
        EXPECT_LT(std::max({tri.i0, tri.i1, tri.i2}), 240u) << t;
    }
    EXPECT_EQ(m.triangles[238], (Triangle{238, 0, 239}));
    for (size_t t = 240; t < 480; ++t) {
        const Triangle& tri = m.triangles[t];
        EXPECT_EQ(tri.i0, t % 2 == 0 ? 240u : 241u) << t;
    }
}

// The gear as it was first written, tip corners always 0.05 rad inside the flanks.
Mesh literalGear(int n, float Ro, float Ri, float T, float Td)
{
    const float Rt = Ro + Td;
    auto turn = [n](float s) { return static_cast<float>(6.283185307179586 * static_cast<double>(s) / n); };
    auto at = [](float rho, float a, float y) { return Vec3(rho * std::cos(a), y, rho * std::sin(a)); };
    Mesh mesh;
    for (int i = 0; i < n; ++i) {
        const auto fi = static_cast<float>(i);
        const float a0 = turn(fi), a1 = turn(fi + 0.4f), a2 = turn(fi + 0.6f), a3 = turn(fi + 1.0f);
        const float rho[6] = {Ri, Ri, Rt, Rt, Ri, Ri};
        const float angle[6] = {a0, a1, a1 + 0.05f, a2 - 0.05f, a2, a3};
        for (int k = 0; k < 6; ++k) {
            mesh.vertices.emplace_back(at(rho[k], angle[k], 0.0f));
            mesh.vertices.emplace_back(at(rho[k], angle[k], T));
        }
    }
    const auto teeth = static_cast<uint32_t>(n);
    for (uint32_t t = 0; t < teeth; ++t)
        for (uint32_t k = 0; k < 6; ++k) {
            const uint32_t o = 12 * t + 2 * k;
            const uint32_t u = k < 5 ? o + 2 : (t + 1 < teeth ? 12 * (t + 1) : 0);
            mesh.triangles.push_back({o, u, o + 1});
            mesh.triangles.push_back({o + 1, u, u + 1});
        }
    const uint32_t b = 12 * teeth;
    mesh.vertices.emplace_back(Vec3(0, 0, 0));
    mesh.vertices.emplace_back(Vec3(0, T, 0));
    for (uint32_t l = 0; l < teeth; ++l)
        for (uint32_t k = 0; k < 6; ++k) {
            const uint32_t u = 12 * l + 2 * k;
            const uint32_t B = k < 5 ? u + 2 : 12 * ((l + 1) % teeth);
            mesh.triangles.push_back({b, B, u});
            mesh.triangles.push_back({b + 1, u + 1, B + 1});
        }
    mesh.computeNormals();
    return mesh;
}

// Twice the signed area of (a, b, c) seen from +Y, in the XZ plane.
float turnXZ(const Vec3& a, const Vec3& b, const Vec3& c)
{
    return (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
}

bool segmentsCross(const Vec3& p, const Vec3& q, const Vec3& r, const Vec3& s)
{
    const float d1 = turnXZ(p, q, r), d2 = turnXZ(p, q, s), d3 = turnXZ(r, s, p), d4 = turnXZ(r, s, q);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

TEST(StructureGenerators, GearTeethStaySimpleAtEveryCount)
{
    AlgorithmLibrary library;
    const float Ro = 2.0f, Ri = 1.5f, thick = 0.3f, Td = 0.3f;
    for (const int n : {6, 12, 13, 20, 60}) {
        SCOPED_TRACE(std::to_string(n) + " teeth");
        const Mesh m = library.generate(T::GearSystem, withValues(library, T::GearSystem, {float(n), Ro, Ri, thick, Td}));
        const auto rim = static_cast<size_t>(12 * n);
        ASSERT_EQ(m.vertices.size(), rim + 2);
        ASSERT_EQ(m.triangles.size(), static_cast<size_t>(24 * n));
        if (n <= 12) {
            EXPECT_TRUE(meshchecks::sameMesh(m, literalGear(n, Ro, Ri, thick, Td)));
        }

        // Every bottom fan triangle turns one way and every top one the other;
        // only the seams between teeth, where P5 meets the next P0, have no area.
        for (size_t t = 12 * static_cast<size_t>(n); t < m.triangles.size(); ++t) {
            const Triangle& tri = m.triangles[t];
            const float turn = turnXZ(m.vertices[tri.i0].position, m.vertices[tri.i1].position, m.vertices[tri.i2].position);
            if (std::fabs(turn) < 1e-5f)
                continue;
            EXPECT_EQ(turn > 0, t % 2 == 0) << "cap triangle " << t;
        }

        // The bottom outline, seams dropped, is a simple polygon.
        std::vector<Vec3> outline;
        for (size_t v = 0; v < rim; v += 2)
            if (outline.empty() || (m.vertices[v].position - outline.back()).length() > 1e-5f)
                outline.push_back(m.vertices[v].position);
        if ((outline.back() - outline.front()).length() <= 1e-5f)
            outline.pop_back();
        const size_t count = outline.size();
        ASSERT_EQ(count, static_cast<size_t>(5 * n));
        for (size_t i = 0; i < count; ++i)
            for (size_t j = i + 2; j < count; ++j) {
                if (i == 0 && j + 1 == count)
                    continue; // neighbours across the start
                EXPECT_FALSE(segmentsCross(outline[i], outline[i + 1], outline[j], outline[(j + 1) % count]))
                    << "edges " << i << " and " << j;
            }
    }
}

TEST(StructureGenerators, BoltBodyAndHead)
{
    AlgorithmLibrary library;
    const float R = 0.5f, L = 3.0f;

    // No thread depth: a plain cylinder of radius R from y = 0 to y = L.
    const Mesh plain = library.generate(T::ThreadedBolt, withValues(library, T::ThreadedBolt, {R, L, 0.2f, 0, 16}));
    const size_t body = 61 * 17;
    ASSERT_EQ(plain.vertices.size(), body + kCyl6V);
    for (size_t v = 0; v < body; ++v)
        EXPECT_NEAR(radial(plain.vertices[v].position), R, 1e-6f) << v;
    EXPECT_FLOAT_EQ(plain.vertices[0].position.y, 0.0f);
    EXPECT_FLOAT_EQ(plain.vertices[body - 1].position.y, L);

    // The head: a hexagonal prism of radius 1.5R and height 0.5R centred on the top.
    Mesh head;
    head.vertices.assign(plain.vertices.begin() + static_cast<long>(body), plain.vertices.end());
    Vec3 lo, hi;
    head.getBounds(lo, hi);
    EXPECT_NEAR(lo.y, L - 0.25f * R, 1e-5f);
    EXPECT_NEAR(hi.y, L + 0.25f * R, 1e-5f);
    EXPECT_NEAR(hi.x, 1.5f * R, 1e-5f);

    // Grooves: the radius varies between R - Dt and R with the height only.
    const Mesh grooved = library.generate(T::ThreadedBolt, withValues(library, T::ThreadedBolt, {R, L, 0.2f, 0.1f, 16}));
    float least = R, most = 0.0f;
    for (size_t ring = 0; ring <= 60; ++ring) {
        const float rho = radial(grooved.vertices[ring * 17].position);
        least = std::min(least, rho);
        most = std::max(most, rho);
        for (size_t j = 1; j <= 16; ++j)
            EXPECT_NEAR(radial(grooved.vertices[ring * 17 + j].position), rho, 1e-5f);
    }
    EXPECT_NEAR(least, R - 0.1f, 1e-5f);
    EXPECT_NEAR(most, R, 1e-5f);

    // Rings are a quarter pitch apart: the groove runs mid, deepest, mid, crest, mid.
    const float quarterPitch[] = {R - 0.05f, R - 0.1f, R - 0.05f, R, R - 0.05f};
    for (size_t ring = 0; ring < 5; ++ring)
        EXPECT_NEAR(radial(grooved.vertices[ring * 17].position), quarterPitch[ring], 1e-5f) << ring;
}

TEST(StructureGenerators, BearingBallsRideBetweenTheRaces)
{
    AlgorithmLibrary library;
    const Mesh m = library.generate(T::BearingAssembly, withValues(library, T::BearingAssembly, {1, 2, 4, 0.3f, 0.5f}));
    ASSERT_EQ(m.vertices.size(), 2 * kTorusV + 4 * kSph168V);
    const Vec3 expected[] = {Vec3(1.5f, 0, 0), Vec3(0, 0, 1.5f), Vec3(-1.5f, 0, 0), Vec3(0, 0, -1.5f)};
    for (size_t b = 0; b < 4; ++b)
        EXPECT_VEC3_NEAR(sphereCentre(m, 2 * kTorusV + b * kSph168V, 16, 8), expected[b], 1e-5f);
}

TEST(StructureGenerators, DiamondBondsFromTheCellOrigin)
{
    AlgorithmLibrary library;
    const Mesh m = library.generate(T::StructDiamondLattice, withValues(library, T::StructDiamondLattice, {3, 1, 0.1f}));
    const Vec3 o(-1.5f, -1.5f, -1.5f);
    const float d = 0.75f;
    const Vec3 bonds[] = {Vec3(d, d, d), Vec3(-d, -d, d), Vec3(-d, d, -d), Vec3(d, -d, -d)};
    const size_t part = kCyl6V + kSph86V;
    for (size_t b = 0; b < 4; ++b) {
        SCOPED_TRACE(b);
        EXPECT_VEC3_NEAR(cylinderStart(m, b * part), o, 1e-5f);
        EXPECT_VEC3_NEAR(cylinderEnd(m, b * part, 6), o + bonds[b], 1e-5f);
        EXPECT_VEC3_NEAR(sphereCentre(m, b * part + kCyl6V, 8, 6), o + bonds[b], 1e-5f);
    }
}

TEST(StructureGenerators, PipesRiseThenBranchAt45Degrees)
{
    AlgorithmLibrary library;
    const Mesh one = library.generate(T::StructPipeNetwork, withValues(library, T::StructPipeNetwork, {8, 2, 0.2f, 1}));
    EXPECT_VEC3_NEAR(cylinderStart(one, 0), Vec3(0, 0, 0), 1e-6f);
    EXPECT_VEC3_NEAR(cylinderEnd(one, 0, 8), Vec3(0, 0, 2), 1e-6f);
    EXPECT_VEC3_NEAR(sphereCentre(one, kCyl8V, 8, 6), Vec3(0, 0, 2), 1e-6f);

    // Each child subtree follows its parent; the first branch leans toward +X,
    // the second toward +Y, with 0.7 of the length.
    const Mesh two = library.generate(T::StructPipeNetwork, withValues(library, T::StructPipeNetwork, {4, 2, 0.2f, 2}));
    ASSERT_EQ(two.vertices.size(), 5 * kPipeV);
    const float s = 1.4f * 0.70710677f;
    EXPECT_VEC3_NEAR(cylinderStart(two, kPipeV), Vec3(0, 0, 2), 1e-5f);
    EXPECT_VEC3_NEAR(cylinderEnd(two, kPipeV, 8), Vec3(s, 0, 2 + s), 1e-5f);
    EXPECT_VEC3_NEAR(cylinderEnd(two, 2 * kPipeV, 8), Vec3(0, s, 2 + s), 1e-5f);
    EXPECT_VEC3_NEAR(sphereCentre(two, 2 * kPipeV + kCyl8V, 8, 6), Vec3(0, s, 2 + s), 1e-5f);
}

TEST(StructureGenerators, LatticeIgnoresThicknessAndStartsAtTheLowCorner)
{
    AlgorithmLibrary library;
    const Mesh thin = library.generate(T::StructLattice, withValues(library, T::StructLattice, {4, 1, 0.05f}));
    const Mesh thick = library.generate(T::StructLattice, withValues(library, T::StructLattice, {4, 1, 0.3f}));
    ASSERT_EQ(thin.vertices.size(), thick.vertices.size());
    for (size_t i = 0; i < thin.vertices.size(); ++i)
        ASSERT_EQ(thin.vertices[i].position, thick.vertices[i].position) << i;

    // Node (0,0,0): its three axis struts and three diagonals, then its sphere.
    EXPECT_VEC3_NEAR(cylinderStart(thin, 0), Vec3(-2, -2, -2), 1e-6f);
    EXPECT_VEC3_NEAR(cylinderEnd(thin, 0, 6), Vec3(2, -2, -2), 1e-6f);
    EXPECT_VEC3_NEAR(cylinderEnd(thin, 3 * kCyl6V, 6), Vec3(2, 2, -2), 1e-6f);
    EXPECT_VEC3_NEAR(cylinderStart(thin, 4 * kCyl6V), Vec3(2, -2, -2), 1e-6f);
    EXPECT_VEC3_NEAR(cylinderEnd(thin, 4 * kCyl6V, 6), Vec3(-2, 2, -2), 1e-6f);
    EXPECT_VEC3_NEAR(sphereCentre(thin, 9 * kCyl6V, 6, 4), Vec3(-2, -2, -2), 1e-6f);
}

} // namespace
