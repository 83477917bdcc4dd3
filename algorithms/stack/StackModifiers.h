#pragma once

// The stack's own modifier steps: each changes the stack's current mesh in
// place. They are not the catalogue's modifier generators, which build a
// demonstration shape of their own; several formulas differ on purpose.

#include "algorithms/AlgorithmLibrary.h"
#include "algorithms/MeshSize.h"
#include "geometry/Mesh.h"

#include <cstdint>
#include <vector>

namespace stackmodifiers {

// The types the catalogue marks modify, each with its step here.
constexpr bool isModifierType(int type)
{
    using L = AlgorithmLibrary;
    return L::stackWay(static_cast<L::AlgorithmType>(type)) == L::StackWay::Modify;
}

// Applies the step of `type` to mesh. An entry with fewer parameters than the
// step reads only gets its normals recomputed. Counts are read as the
// catalogue's generators read them, truncated and capped, so that any value
// returns: past its cap a count acts as the cap, NaN as 0.
void apply(Mesh& mesh, AlgorithmLibrary::AlgorithmType type, const std::vector<AlgorithmParameter>& params);

// An upper bound of the mesh the step would leave, so that a caller can
// refuse a step before it allocates. Saturates instead of overflowing.
using MeshSize = meshsize::MeshSize;
MeshSize predictSize(const MeshSize& current, AlgorithmLibrary::AlgorithmType type,
                     const std::vector<AlgorithmParameter>& params);

// What the step holds in memory besides the mesh it leaves, at most: the
// input it rebuilds from, the copies it merges, a subdivision's edge map.
uint64_t sideBytes(const MeshSize& current, AlgorithmLibrary::AlgorithmType type,
                   const std::vector<AlgorithmParameter>& params);

} // namespace stackmodifiers
