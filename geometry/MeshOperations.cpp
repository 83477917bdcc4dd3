#include "geometry/MeshGenerator.h"

#include "geometry/Angles.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace {

Vertex midpointVertex(const Vertex& a, const Vertex& b)
{
    Vertex m;
    m.position = (a.position + b.position) * 0.5f;
    m.color = (a.color + b.color) * 0.5f;
    m.uv[0] = (a.uv[0] + b.uv[0]) * 0.5f;
    m.uv[1] = (a.uv[1] + b.uv[1]) * 0.5f;
    const Vec3 s = a.normal + b.normal;
    const float len = s.length();
    m.normal = len > 0.0f ? Vec3(s.x / len, s.y / len, s.z / len) : Vec3(0.0f, 0.0f, 0.0f);
    return m;
}

} // namespace

void MeshGenerator::subdivide(Mesh& mesh, int iterations)
{
    for (int iter = 0; iter < iterations; ++iter) {
        // Shared edges get one midpoint; keyed by (smaller, larger) index.
        // The order of the map is never observed (indices follow the order
        // of creation), so a hash map serves.
        std::unordered_map<uint64_t, uint32_t> midpoints;
        midpoints.reserve(mesh.triangles.size() * 2);
        auto midpoint = [&](uint32_t u, uint32_t w) {
            const auto key = std::minmax(u, w);
            const uint64_t packed = (static_cast<uint64_t>(key.first) << 32) | key.second;
            const auto [it, inserted] = midpoints.try_emplace(packed, 0u);
            if (inserted) {
                it->second = static_cast<uint32_t>(mesh.vertices.size());
                // Build before pushing: push_back may reallocate what the arguments refer to.
                const Vertex m = midpointVertex(mesh.vertices[u], mesh.vertices[w]);
                mesh.vertices.push_back(m);
            }
            return it->second;
        };

        std::vector<Triangle> next;
        next.reserve(mesh.triangles.size() * 4);
        for (const Triangle& t : mesh.triangles) {
            const uint32_t ab = midpoint(t.i0, t.i1);
            const uint32_t bc = midpoint(t.i1, t.i2);
            const uint32_t ca = midpoint(t.i2, t.i0);
            next.push_back({t.i0, ab, ca});
            next.push_back({t.i1, bc, ab});
            next.push_back({t.i2, ca, bc});
            next.push_back({ab, bc, ca});
        }
        mesh.triangles = std::move(next);
    }
}

void MeshGenerator::extrude(Mesh& mesh, const Vec3& direction, float distance)
{
    const size_t n = mesh.vertices.size();
    mesh.vertices.reserve(2 * n);
    const Vec3 offset = direction * distance;
    for (size_t i = 0; i < n; ++i) {
        Vertex v = mesh.vertices[i];
        v.position += offset;
        mesh.vertices.push_back(v);
    }
}

Mesh MeshGenerator::lathe(const std::vector<Vec3>& profile, int segments)
{
    Mesh mesh;
    const auto n = static_cast<uint32_t>(profile.size());
    if (segments <= 0)
        return mesh;

    // rings
    for (int i = 0; i < segments; ++i) {
        const float theta = angles::fullTurn(i, segments);
        const float s = std::sin(theta), c = std::cos(theta);
        for (const Vec3& p : profile)
            mesh.vertices.emplace_back(Vec3(p.x * c - p.z * s, p.y, p.x * s + p.z * c));
    }

    // bands, closing around the axis without a seam ring
    for (int i = 0; i < segments; ++i) {
        const auto ring = static_cast<uint32_t>(i);
        const auto next = static_cast<uint32_t>((i + 1) % segments);
        for (uint32_t j = 0; j + 1 < n; ++j) {
            const uint32_t cur = ring * n + j;
            const uint32_t nxt = next * n + j;
            mesh.triangles.push_back({cur, nxt, cur + 1});
            mesh.triangles.push_back({cur + 1, nxt, nxt + 1});
        }
    }
    mesh.computeNormals();
    return mesh;
}

Mesh MeshGenerator::loft(const std::vector<std::vector<Vec3>>& profiles)
{
    Mesh mesh;
    for (const auto& profile : profiles)
        for (const Vec3& p : profile)
            mesh.vertices.emplace_back(p);

    if (profiles.size() < 2)
        return mesh;

    const auto n = static_cast<uint32_t>(profiles.front().size());
    const auto count = static_cast<uint32_t>(mesh.vertices.size());
    // A profile shorter than the first would put later indices past the
    // vertex list; those quads are skipped, the rest keep their layout.
    auto addIfInRange = [&](uint32_t a, uint32_t b, uint32_t c) {
        if (a < count && b < count && c < count)
            mesh.triangles.push_back({a, b, c});
    };
    uint32_t base = 0;
    for (size_t k = 0; k + 1 < profiles.size(); ++k) {
        const uint32_t next = base + n;
        for (uint32_t j = 0; j < n; ++j) {
            const uint32_t j1 = (j + 1) % n;
            addIfInRange(base + j, next + j, base + j1);
            addIfInRange(base + j1, next + j, next + j1);
        }
        base = next;
    }
    mesh.computeNormals();
    return mesh;
}
