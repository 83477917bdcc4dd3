#include "geometry/MeshGenerator.h"

#include "geometry/Steps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <unordered_map>
#include <utility>

namespace {

[[gnu::always_inline]] inline Vertex midpointVertex(const Vertex& a, const Vertex& b)
{
    Vertex m;
    m.position = (a.position + b.position) * 0.5f;
    m.color = (a.color + b.color) * 0.5f;
    m.uv[0] = (a.uv[0] + b.uv[0]) * 0.5f;
    m.uv[1] = (a.uv[1] + b.uv[1]) * 0.5f;
    m.normal = (a.normal + b.normal).normalizedOrZero();
    return m;
}

// Midpoint indices of one pass. Every edge is filed under its smaller index,
// in a slice of its own that holds as many edges as name that index (counted
// first) and is scanned to find one again. An index that starts many edges
// (the hub of a fan) is looked up in a hash map instead, so no scan grows
// with the mesh.
class EdgeMidpoints {
public:
    EdgeMidpoints(const std::vector<Triangle>& triangles, size_t vertexCount)
        : first_(vertexCount + 1, 0), used_(vertexCount, 0), next_(static_cast<uint32_t>(vertexCount))
    {
        const size_t edges = 3 * triangles.size();
        if (vertexCount + edges > UINT32_MAX)
            throw std::bad_alloc(); // the subdivided mesh could never be indexed
        // counted one place up, then summed into the first slot of each slice
        for (const Triangle& t : triangles) {
            ++first_[std::min(t.i0, t.i1) + 1];
            ++first_[std::min(t.i1, t.i2) + 1];
            ++first_[std::min(t.i2, t.i0) + 1];
        }
        for (size_t i = 1; i <= vertexCount; ++i)
            first_[i] += first_[i - 1];
        slots_.resize(edges);
    }

    // Index of the midpoint of (u, w), numbered in order of first request.
    uint32_t operator()(uint32_t u, uint32_t w)
    {
        const uint32_t lo = std::min(u, w), hi = std::max(u, w);
        if (first_[lo + 1] - first_[lo] > kScanLimit) [[unlikely]]
            return crowded(lo, hi);
        Slot* const slice = slots_.data() + first_[lo];
        uint32_t& used = used_[lo];
        for (uint32_t i = 0; i < used; ++i)
            if (slice[i].hi == hi)
                return slice[i].mid;
        slice[used++] = {hi, next_};
        return next_++;
    }

    uint32_t end() const { return next_; }

private:
    static constexpr uint32_t kScanLimit = 32;

    struct Slot {
        uint32_t hi;
        uint32_t mid;
    };

    uint32_t crowded(uint32_t lo, uint32_t hi)
    {
        const auto [it, inserted] = crowded_.try_emplace((uint64_t{lo} << 32) | hi, 0u);
        if (inserted)
            it->second = next_++;
        return it->second;
    }

    std::vector<uint32_t> first_; // per index, the first slot of its slice; one more for the end
    std::vector<uint32_t> used_;  // per index, the slots filled
    std::vector<Slot> slots_;
    std::unordered_map<uint64_t, uint32_t> crowded_;
    uint32_t next_;
};

// Each triangle into four through its edge midpoints, which are created in
// the order ab, bc, ca of the triangles that first name them.
void subdivideOnce(Mesh& mesh)
{
    if (mesh.triangles.empty())
        return;
    std::vector<Triangle> next;
    uint32_t created = 0;
    {
        EdgeMidpoints midpoint(mesh.triangles, mesh.vertices.size());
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
        created = midpoint.end() - static_cast<uint32_t>(mesh.vertices.size());
    }
    mesh.triangles = std::move(next);

    // The vertices once their number is known, straight into their final
    // place: a midpoint is new where its index is the next one due, and the
    // children of each triangle still name the corners and the edge it was
    // first asked for with.
    std::vector<Vertex> vertices;
    vertices.reserve(mesh.vertices.size() + created);
    vertices.assign(mesh.vertices.begin(), mesh.vertices.end());
    auto due = static_cast<uint32_t>(vertices.size());
    const Triangle* child = mesh.triangles.data();
    const Triangle* const end = child + mesh.triangles.size();
    for (; child != end; child += 4) {
        const uint32_t a = child[0].i0, b = child[1].i0, c = child[2].i0;
        const Triangle& mids = child[3];
        if (mids.i0 == due) {
            vertices.push_back(midpointVertex(vertices[a], vertices[b]));
            ++due;
        }
        if (mids.i1 == due) {
            vertices.push_back(midpointVertex(vertices[b], vertices[c]));
            ++due;
        }
        if (mids.i2 == due) {
            vertices.push_back(midpointVertex(vertices[c], vertices[a]));
            ++due;
        }
    }
    mesh.vertices = std::move(vertices);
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
