/*
 * Samples the field on a lattice with one spacing for all axes, taken from the x extent. Each
 * cell's eight corners are classified by sign, negative meaning inside, into an 8-bit index. The
 * tables turn that index into cut edges and triangles. Every triangle gets three new vertices, so
 * none are shared. Each vertex normal comes from central differences of the field.
 */
#pragma once

// Marching cubes written out literally, for tests of the faster paths: eight
// fresh corner evaluations per cell, every cut edge interpolated, six more
// evaluations per emitted vertex.

#include "geometry/MarchingCubesTables.h"
#include "geometry/Mesh.h"
#include "geometry/MeshGenerator.h"
#include "geometry/SDFEngine.h"

#include <cstdint>

namespace testmc {

inline Mesh literalMarchingCubes(const SDFEngine& field, int res)
{
    Mesh mesh;
    if (res < 2)
        return mesh;
    // The step is the x width divided by res, yet lattice points only go up to res - 1. With a
    // width of 2 and res = 4, the step is 0.5 and corners reach at most 1.5 past boundsMin.
    const float step = (field.boundsMax.x - field.boundsMin.x) / static_cast<float>(res);
    const float h = 0.01f * step;
    auto normal = [&](const Vec3& p) {
        const Vec3 g(field.sdf(p + Vec3(h, 0.0f, 0.0f)) - field.sdf(p - Vec3(h, 0.0f, 0.0f)),
                     field.sdf(p + Vec3(0.0f, h, 0.0f)) - field.sdf(p - Vec3(0.0f, h, 0.0f)),
                     field.sdf(p + Vec3(0.0f, 0.0f, h)) - field.sdf(p - Vec3(0.0f, 0.0f, h)));
        const float len = g.length();
        // A near-zero gradient falls back to +Y instead of dividing by a tiny length.
        return len > 1e-5f ? Vec3(g.x / len, g.y / len, g.z / len) : Vec3(0.0f, 1.0f, 0.0f);
    };
    for (int x = 0; x <= res - 2; ++x)
        for (int y = 0; y <= res - 2; ++y)
            for (int z = 0; z <= res - 2; ++z) {
                Vec3 pos[8];
                float val[8];
                int cubeIndex = 0;
                for (int c = 0; c < 8; ++c) {
                    const int* o = marchingcubes::cornerOffset[c];
                    pos[c] = field.boundsMin + Vec3(static_cast<float>(x + o[0]) * step,
                                                    static_cast<float>(y + o[1]) * step,
                                                    static_cast<float>(z + o[2]) * step);
                    val[c] = field.sdf(pos[c]);
                    // A corner whose value is exactly 0 counts as outside.
                    if (val[c] < 0.0f)
                        cubeIndex |= 1 << c;
                }
                // An edgeTable entry of 0 means all eight corners share a sign, so no surface
                // crosses the cell.
                if (marchingcubes::edgeTable[cubeIndex] == 0)
                    continue;
                Vec3 vert[12];
                for (int e = 0; e < 12; ++e)
                    if (marchingcubes::edgeTable[cubeIndex] & (1 << e)) {
                        const int a = marchingcubes::edgeCorners[e][0], b = marchingcubes::edgeCorners[e][1];
                        vert[e] = MeshGenerator::vertexInterp(0.0f, pos[a], pos[b], val[a], val[b]);
                    }
                // Each triTable row lists edge indices in triples and ends at -1.
                for (int t = 0; marchingcubes::triTable[cubeIndex][t] != -1; t += 3) {
                    const auto n = static_cast<uint32_t>(mesh.vertices.size());
                    for (int k = 0; k < 3; ++k) {
                        const Vec3 p = vert[marchingcubes::triTable[cubeIndex][t + k]];
                        Vertex v(p, normal(p));
                        v.color = Vec3(0.7f, 0.7f, 0.8f);
                        mesh.vertices.push_back(v);
                    }
                    mesh.triangles.push_back({n, n + 1, n + 2});
                }
            }
    return mesh;
}

} // namespace testmc
