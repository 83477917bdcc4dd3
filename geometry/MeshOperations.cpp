#include "geometry/MeshGenerator.h"

#include "geometry/Steps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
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

// Midpoint indices of one pass. Every edge is filed under its smaller index,
// in that index's slice of one array (sized by a first count of the edges
// that name it) and found again by scanning the slice. An index that starts
// many edges (the hub of a fan) is looked up in a hash map instead, so no
// scan grows with the mesh.
class EdgeMidpoints {
public:
    EdgeMidpoints(const std::vector<Triangle>& triangles, size_t vertexCount)
        : buckets_(vertexCount + 1), firstNew_(static_cast<uint32_t>(vertexCount))
    {
        const size_t edges = 3 * triangles.size();
        if (edges > UINT32_MAX)
            throw std::bad_alloc(); // the subdivided mesh could never be held
        for (const Triangle& t : triangles) {
            ++buckets_[std::min(t.i0, t.i1)].used;
            ++buckets_[std::min(t.i1, t.i2)].used;
            ++buckets_[std::min(t.i2, t.i0)].used;
        }
        uint32_t begin = 0;
        for (Bucket& b : buckets_) {
            const uint32_t size = b.used;
            b.begin = begin;
            b.used = size > kScanLimit ? kCrowded : 0;
            begin += size;
        }
        slots_.reset(new Slot[edges]);
        created_.reserve(edges);
    }

    // Index of the midpoint of (u, w), numbered in order of first request.
    [[gnu::always_inline]] uint32_t operator()(uint32_t u, uint32_t w)
    {
        const uint32_t lo = std::min(u, w), hi = std::max(u, w);
        Bucket& b = buckets_[lo];
        if (b.used == kCrowded) {
            const auto [it, inserted] = crowded_.try_emplace((uint64_t{lo} << 32) | hi, 0u);
            if (inserted)
                it->second = add(u, w);
            return it->second;
        }
        Slot* slice = slots_.get() + b.begin;
        for (uint32_t i = 0; i < b.used; ++i)
            if (slice[i].hi == hi)
                return slice[i].mid;
        const uint32_t mid = add(u, w);
        slice[b.used++] = {hi, mid};
        return mid;
    }

    // The edges whose midpoints are new, as first requested (u, w), in index order.
    const std::vector<std::pair<uint32_t, uint32_t>>& created() const { return created_; }

private:
    static constexpr uint32_t kScanLimit = 32;
    static constexpr uint32_t kCrowded = UINT32_MAX;

    struct Bucket {
        uint32_t begin = 0;
        uint32_t used = 0; // kCrowded: the edges of this index are in crowded_
    };
    struct Slot {
        uint32_t hi;
        uint32_t mid;
    };

    [[gnu::noinline]] uint32_t add(uint32_t u, uint32_t w)
    {
        const auto mid = static_cast<uint32_t>(firstNew_ + created_.size());
        created_.emplace_back(u, w);
        return mid;
    }

    std::vector<Bucket> buckets_;
    std::unique_ptr<Slot[]> slots_;
    std::unordered_map<uint64_t, uint32_t> crowded_;
    std::vector<std::pair<uint32_t, uint32_t>> created_;
    uint32_t firstNew_;
};

// Each triangle into four through its edge midpoints, which are created in
// the order ab, bc, ca of the triangles that first name them.
void subdivideOnce(Mesh& mesh)
{
    if (mesh.triangles.empty())
        return;
    EdgeMidpoints midpoint(mesh.triangles, mesh.vertices.size());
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

    // Midpoints only join the old vertices: all of them can follow at once.
    std::vector<Vertex>& vertices = mesh.vertices;
    vertices.reserve(vertices.size() + midpoint.created().size());
    for (const auto& [u, w] : midpoint.created())
        vertices.push_back(midpointVertex(vertices[u], vertices[w]));
}

} // namespace

void MeshGenerator::subdivide(Mesh& mesh, int iterations)
{
    for (int iter = 0; iter < iterations; ++iter)
        subdivideOnce(mesh);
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
        const float theta = steps::fullTurn(i, segments);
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
