#pragma once

// The algorithm stack evaluated into one mesh, apart from the window: the
// first entry generates; each later one modifies the mesh in place, is
// merged into it, or replaces it (blended in while the morph stands below
// 100). Every way checks the size budget before it builds, so a step that
// would not fit is refused instead of exhausting memory.

#include "algorithms/AlgorithmLibrary.h"
#include "algorithms/AlgorithmParameter.h"
#include "algorithms/MeshSize.h"
#include "geometry/Mesh.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace stackevaluation {

// What the evaluation needs of a stack entry.
struct Entry {
    AlgorithmLibrary::AlgorithmType type{};
    std::vector<AlgorithmParameter> parameters;
};

enum class Way {
    Generate, // the first entry, whatever its type
    Modify,   // a modifier type: the stack's own step changes the mesh
    Merge,    // generated and appended; the flat patterns fitted first
    Replace,  // generated and put in place of the mesh, or morphed into it
};

Way wayOf(std::size_t index, AlgorithmLibrary::AlgorithmType type);

// Merged entries that are first scaled and centred onto the mesh they join.
bool isFitted(AlgorithmLibrary::AlgorithmType type);

// Why an evaluation stopped at `entry`: a mesh of `size`, with `sideBytes`
// held besides it, is past the budget; or, when `error` is set, the step
// threw it.
struct Refusal {
    std::size_t entry = 0;
    meshsize::MeshSize size;
    std::uint64_t sideBytes = 0;
    std::exception_ptr error;

    bool failed() const { return error != nullptr; }
};

struct Hooks {
    // Where the evaluation lets other work run: after the first entry and
    // before each later one.
    std::function<void()> pause;
    // As entry i's step begins, inside its guard: what it throws fails that
    // step as an allocation would.
    std::function<void(std::size_t)> stepBegins;
};

// Evaluates `stack` from its first entry into `result`, with the morph
// position 0..100 for every blend. Stops at the first step that is refused or
// fails and says which; `result` is then unspecified.
std::optional<Refusal> evaluate(AlgorithmLibrary& library, const std::vector<Entry>& stack, float morph,
                                Mesh& result, const Hooks& hooks = {});

// Subdivides the mesh with fewer vertices towards the other's count.
void matchVertexCounts(Mesh& a, Mesh& b);

// The vertex-wise blend of a towards b on a's triangles, named "Mesh".
Mesh morphMeshes(const Mesh& a, const Mesh& b, float morph);

} // namespace stackevaluation
