#pragma once

#include <cstdint>

// Lookup tables of marching cubes for this corner and edge numbering.
// Corner c sits at the cell offset cornerOffset[c]; edge e runs from corner
// edgeCorners[e][0] to edgeCorners[e][1], and points are interpolated in that
// direction. Bit c of a cube index is set when corner c is inside.
namespace marchingcubes {

inline constexpr int cornerOffset[8][3] = {
    {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
};

inline constexpr int edgeCorners[12][2] = {
    {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7},
};

// For each cube index, a 12-bit mask of the edges whose corners differ.
extern const std::int32_t edgeTable[256];

// For each cube index, edge triples ended by -1. Triangles wind so that their
// face normal points to the inside.
extern const std::int32_t triTable[256][16];

} // namespace marchingcubes
