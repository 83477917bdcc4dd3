#pragma once

#include "geometry/Mesh.h"

#include <cstdint>

// Two triangles per cell of a row-major grid of (rows + 1) x (cols + 1)
// vertices whose first vertex has index `base`. Cells go row by row; with
// W = cols + 1 and a the cell's first corner, each adds (a, a+W, a+1) then
// (a+1, a+W, a+W+1). Builders that split their cells the other way keep
// their own loops: the winding and triangle order are part of their output.
inline void appendGridTriangles(Mesh& mesh, int rows, int cols, uint32_t base = 0)
{
    const auto W = static_cast<uint32_t>(cols + 1);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const uint32_t a = base + static_cast<uint32_t>(i) * W + static_cast<uint32_t>(j);
            mesh.triangles.push_back({a, a + W, a + 1});
            mesh.triangles.push_back({a + 1, a + W, a + W + 1});
        }
    }
}
