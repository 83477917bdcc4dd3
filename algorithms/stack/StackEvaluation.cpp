/*
 * Evaluates a stack of entries into one mesh held in `result`: the first entry generates it, and
 * each later one modifies it, merges a new part into it (fitted or not) or replaces it, possibly
 * morphing between old and new. Before each costly step the predicted or built size, plus the
 * bytes kept alongside it, goes through `guard`, and an over-budget step returns a Refusal instead
 * of doing the work. `evaluate` drives the steps in order, calls the hooks, and stamps the failing
 * entry's index on any refusal. `morphMeshes` and the subdivision matching behind
 * `matchVertexCounts` also serve the replace step.
 */
#include "algorithms/stack/StackEvaluation.h"

#include "algorithms/stack/StackModifiers.h"
#include "geometry/MeshGenerator.h"

#include <algorithm>
#include <utility>

namespace stackevaluation {

namespace {

using meshsize::MeshSize;

// Largest side of the bounding box; merge compares two of these to decide whether to rescale.
float extentOf(const Mesh& mesh)
{
    Vec3 lo, hi;
    mesh.getBounds(lo, hi);
    return std::max(std::max(hi.y - lo.y, hi.x - lo.x), hi.z - lo.z);
}

Vec3 centreOf(const Mesh& mesh)
{
    Vec3 lo, hi;
    mesh.getBounds(lo, hi);
    return Vec3((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
}

// Bytes a full copy of this mesh takes, charged as the side cost while it is held next to another.
std::uint64_t copyBytes(const Mesh& mesh)
{
    return meshsize::meshBytes(meshsize::of(mesh));
}

// The one budget check: a mesh of `size` built while `side` bytes are held besides it.
std::optional<Refusal> guard(const MeshSize& size, std::uint64_t side)
{
    if (meshsize::withinBudget(size, side))
        return std::nullopt;
    // Entry index 0 and no exception here; evaluate overwrites the index with the failing step's.
    return Refusal{0, size, side, nullptr};
}

// Generates the entry's mesh into `out`, unless its predicted size joined to
// `joinedTo`, with `held` bytes kept besides it meanwhile, is already past
// the budget. Generators without a prediction are judged once built.
std::optional<Refusal> generate(AlgorithmLibrary& library, const Entry& entry, const MeshSize& joinedTo,
                                std::uint64_t held, Mesh& out)
{
    // Without a prediction this pre-check is skipped and the caller guards the built mesh instead.
    if (const auto predicted = meshsize::predicted(entry.type, entry.parameters))
        if (auto refused = guard(meshsize::plus(joinedTo, *predicted), held))
            return refused;
    out = library.generate(entry.type, entry.parameters);
    return std::nullopt;
}

// Subdivides the smaller mesh towards the other's vertex count. When
// `budgeted`, each pass is first checked against the budget, holding both
// meshes, and a pass that would not fit stops it with the reason.
std::optional<Refusal> matchCounts(Mesh& a, Mesh& b, bool budgeted)
{
    const size_t na = a.vertices.size(), nb = b.vertices.size();
    if (na == nb)
        return std::nullopt;
    Mesh& s = na < nb ? a : b;
    const Mesh& other = na < nb ? b : a;
    const size_t target = na < nb ? nb : na;
    while (s.vertices.size() < target) {
        if (budgeted) {
            const MeshSize now = meshsize::of(s);
            // The next pass is sized as one subdivision level with three times the current
            // triangle count; the other mesh and the pass's working bytes count as held.
            const MeshSize next = meshsize::subdivided(now, meshsize::saturatingMul(now.triangles, 3), 1);
            const std::uint64_t held =
                meshsize::saturatingAdd(copyBytes(other), meshsize::subdivisionSideBytes(now));
            if (auto refused = guard(next, held))
                return refused;
        }
        const size_t v = s.vertices.size();
        MeshGenerator::subdivide(s, 1);
        // A pass that adds no vertices would never reach the target, so the loop ends rather than
        // spinning.
        if (s.vertices.size() == v)
            break;
        // Stops at 90% of the target: with target 1000, reaching 900 ends it, and morphMeshes then
        // pairs only the shorter vertex list.
        if (static_cast<double>(s.vertices.size()) >= 0.9 * static_cast<double>(target))
            break;
    }
    return std::nullopt;
}

// ---- the ways an entry goes ---------------------------------------------------

std::optional<Refusal> generateFirst(AlgorithmLibrary& library, const Entry& entry, Mesh& result)
{
    if (auto refused = generate(library, entry, {}, 0, result))
        return refused;
    // Catches generators that had no prediction, now that the real size is known.
    return guard(meshsize::of(result), 0);
}

std::optional<Refusal> modify(const Entry& entry, Mesh& result)
{
    const MeshSize now = meshsize::of(result);
    // The modifier's predicted output size, with the working bytes it needs alongside the current
    // mesh.
    if (auto refused = guard(stackmodifiers::predictSize(now, entry.type, entry.parameters),
                             stackmodifiers::sideBytes(now, entry.type, entry.parameters)))
        return refused;
    stackmodifiers::apply(result, entry.type, entry.parameters);
    return std::nullopt;
}

std::optional<Refusal> merge(AlgorithmLibrary& library, const Entry& entry, Mesh& result)
{
    // Judged as the joined mesh; the part is held beside it until it is appended.
    Mesh part;
    // Zero when the generator has no prediction, so only the joined size is judged up front.
    const std::uint64_t partBytes =
        meshsize::meshBytes(meshsize::predicted(entry.type, entry.parameters).value_or(MeshSize{}));
    if (auto refused = generate(library, entry, meshsize::of(result), partBytes, part))
        return refused;
    if (auto refused = guard(meshsize::plus(meshsize::of(result), meshsize::of(part)), copyBytes(part)))
        return refused;
    // Fitting scales the part so its largest side equals the result's (e.g. 4 against 2 gives s =
    // 2), then moves its box centre onto the result's; a result 0.1 or smaller is left unfitted,
    // and a tiny part is moved but not scaled.
    if (isFitted(entry.type)) {
        const float l1 = extentOf(result);
        if (l1 > 0.1f) {
            const float l2 = extentOf(part);
            if (l2 > 0.1f) {
                const float s = l1 / l2;
                part.transform(Vec3(0, 0, 0), Vec3(s, s, s), Vec3(0, 0, 0));
            }
            part.transform(centreOf(result) - centreOf(part), Vec3(1, 1, 1), Vec3(0, 0, 0));
        }
    }
    result.merge(part); // keeps the current mesh's name
    result.computeNormals();
    return std::nullopt;
}

std::optional<Refusal> replace(AlgorithmLibrary& library, const Entry& entry, float morph, Mesh& result)
{
    // The previous result is held until the new one replaces it.
    Mesh part;
    if (auto refused = generate(library, entry, {}, copyBytes(result), part))
        return refused;
    if (auto refused = guard(meshsize::of(part), copyBytes(result)))
        return refused;
    // A full morph takes the new mesh outright and skips vertex matching.
    if (morph >= 100.0f) {
        result = std::move(part);
        return std::nullopt;
    }
    Mesh a = std::move(result), b = std::move(part);
    if (auto refused = matchCounts(a, b, true))
        return refused;
    result = morphMeshes(a, b, morph);
    return std::nullopt;
}

std::optional<Refusal> run(AlgorithmLibrary& library, std::size_t index, const Entry& entry, float morph,
                           Mesh& result)
{
    switch (wayOf(index, entry.type)) {
    case Way::Generate: return generateFirst(library, entry, result);
    case Way::Modify: return modify(entry, result);
    case Way::Merge: return merge(library, entry, result);
    case Way::Replace: return replace(library, entry, morph, result);
    }
    return std::nullopt;
}

} // namespace

Way wayOf(std::size_t index, AlgorithmLibrary::AlgorithmType type)
{
    // The first entry always generates, whatever its stack way.
    if (index == 0)
        return Way::Generate;
    switch (AlgorithmLibrary::stackWay(type)) {
    case AlgorithmLibrary::StackWay::Modify: return Way::Modify;
    case AlgorithmLibrary::StackWay::Merge:
    // Fit merges too; isFitted decides later whether the part is rescaled and centred.
    case AlgorithmLibrary::StackWay::Fit: return Way::Merge;
    case AlgorithmLibrary::StackWay::Replace: return Way::Replace;
    }
    return Way::Replace;
}

bool isFitted(AlgorithmLibrary::AlgorithmType type)
{
    return AlgorithmLibrary::stackWay(type) == AlgorithmLibrary::StackWay::Fit;
}

std::optional<Refusal> evaluate(AlgorithmLibrary& library, const std::vector<Entry>& stack, float morph,
                                Mesh& result, const Hooks& hooks)
{
    const auto pause = [&hooks] {
        if (hooks.pause)
            hooks.pause();
    };
    for (std::size_t i = 0; i < stack.size(); ++i) {
        // Pause runs after step 0 and before each later step, so steps 0 and 1 are separated by
        // two pause calls and a one-entry stack still pauses once.
        if (i > 0)
            pause();
        std::optional<Refusal> refused;
        try {
            if (hooks.stepBegins)
                hooks.stepBegins(i);
            refused = run(library, i, stack[i], morph, result);
        } catch (const std::exception&) {
            refused = Refusal{0, {}, 0, std::current_exception()};
        }
        if (refused) {
            refused->entry = i;
            return refused;
        }
        if (i == 0)
            pause();
    }
    return std::nullopt;
}

void matchVertexCounts(Mesh& a, Mesh& b)
{
    // Unbudgeted, so no refusal can come back and the result is dropped.
    matchCounts(a, b, false);
}

Mesh morphMeshes(const Mesh& a, const Mesh& b, float morph)
{
    Mesh result;
    // Morph is a percentage clamped to 0..100; 25 gives f = 0.25, so each position is 0.75 of a's
    // plus 0.25 of b's.
    const float f = morph >= 100.0f ? 1.0f : (morph <= 0.0f ? 0.0f : morph / 100.0f);
    const size_t n = std::min(a.vertices.size(), b.vertices.size());
    result.vertices.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const Vertex& va = a.vertices[i];
        const Vertex& vb = b.vertices[i];
        Vertex v;
        v.position = va.position * (1.0f - f) + vb.position * f;
        v.color = va.color * (1.0f - f) + vb.color * f;
        result.vertices.push_back(v);
    }
    const auto limit = static_cast<uint32_t>(n);
    // Topology comes from a alone: triangles referring past the shorter vertex list are dropped,
    // and b's triangles are never used.
    for (const Triangle& t : a.triangles)
        if (t.i0 < limit && t.i1 < limit && t.i2 < limit)
            result.triangles.push_back(t);
    result.computeNormals();
    return result;
}

} // namespace stackevaluation
