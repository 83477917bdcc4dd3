#pragma once

// Evolutionary Shape's search apart from its parameter reads, so that it can
// be driven by a chosen stream of network seeds.

#include "geometry/Mesh.h"

#include <cstdint>
#include <functional>

namespace evolutionaryshape {

// Gives the seed of each network created, in the order they are created.
using SeedSource = std::function<std::uint32_t()>;

// `population` pattern networks, each generation ranked by the spread of
// their grid points at resolution int(2 complexity) + 8 with the worse half
// replaced; the first one's mesh at resolution int(2 complexity) + 12.
// Empty without a population.
Mesh evolve(int generations, int population, float complexity, const SeedSource& nextSeed);

} // namespace evolutionaryshape
