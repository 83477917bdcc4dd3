/*
 * Splits every triangle into four, once per iteration, so that the two triangles on an edge share
 * one midpoint vertex. A map keyed by the sorted index pair finds a midpoint already made.
 * Otherwise a new vertex is appended whose position, colour and uv are averaged from the ends. The
 * new triangle list replaces the old one only after the whole pass, so every index read during a
 * pass refers to the previous level; zero or negative iterations leave the mesh unchanged.
 */
#pragma once

// Subdivision done the plain way, with an ordered map of edges, for the tests
// and benchmarks to hold the fast one against.

#include "geometry/Mesh.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace literal {

inline void subdivide(Mesh& mesh, int iterations)
{
    for (int iter = 0; iter < iterations; ++iter) {
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> edges;
        auto midpoint = [&](uint32_t u, uint32_t w) {
            // minmax makes (7,3) and (3,7) the same key, so both triangles meeting on that edge
            // get one vertex.
            const auto key = std::minmax(u, w);
            if (const auto it = edges.find(key); it != edges.end())
                return it->second;
            const Vertex& a = mesh.vertices[u];
            const Vertex& b = mesh.vertices[w];
            Vertex m;
            m.position = (a.position + b.position) * 0.5f;
            m.color = (a.color + b.color) * 0.5f;
            m.uv[0] = (a.uv[0] + b.uv[0]) * 0.5f;
            m.uv[1] = (a.uv[1] + b.uv[1]) * 0.5f;
            // The normal is the renormalized sum of the end normals; opposite normals sum to zero
            // and give a zero normal instead of a division by zero.
            const Vec3 s = a.normal + b.normal;
            const float len = s.length();
            m.normal = len > 0.0f ? Vec3(s.x / len, s.y / len, s.z / len) : Vec3(0.0f, 0.0f, 0.0f);
            const auto index = static_cast<uint32_t>(mesh.vertices.size());
            mesh.vertices.push_back(m);
            edges[key] = index;
            return index;
        };
        std::vector<Triangle> next;
        for (const Triangle& t : mesh.triangles) {
            const uint32_t ab = midpoint(t.i0, t.i1);
            const uint32_t bc = midpoint(t.i1, t.i2);
            const uint32_t ca = midpoint(t.i2, t.i0);
            // For (0,1,2) the corners are (0,ab,ca), (1,bc,ab), (2,ca,bc) and the middle is
            // (ab,bc,ca), all keeping the original winding.
            next.push_back({t.i0, ab, ca});
            next.push_back({t.i1, bc, ab});
            next.push_back({t.i2, ca, bc});
            next.push_back({ab, bc, ca});
        }
        mesh.triangles = std::move(next);
    }
}

} // namespace literal
