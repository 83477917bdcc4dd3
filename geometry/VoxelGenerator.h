#pragma once

#include "geometry/Mesh.h"
#include "geometry/Vec3.h"

#include <vector>

// A dense grid of on/off cells, one bit each. Cell (x, y, z) sits at index
// x + sizeX*y + sizeX*sizeY*z. Coordinates are in grid units; a voxel's world
// size is passed to the operations that need it.
class VoxelGenerator {
public:
    // Negative sizes are treated as 0; a cell count beyond 32 bits throws
    // std::length_error.
    VoxelGenerator(int sizeX, int sizeY, int sizeZ);

    int getIndex(int x, int y, int z) const;
    bool isValidCoord(int x, int y, int z) const;
    // Out-of-grid triples are ignored (set) or read as false (get).
    void setVoxel(int x, int y, int z, bool value);
    bool getVoxel(int x, int y, int z) const;

    // Sets the cells whose integer coordinates lie within `radius` of `center`.
    void fillSphere(const Vec3& center, float radius);
    // Sets the cells of the inclusive box, each bound truncated toward zero.
    void fillBox(const Vec3& min, const Vec3& max);
    // Maps the mesh's bounding-box centre onto the grid centre and sets the
    // cells hit by its vertices and sampled triangle edges. Does not clear
    // the grid; a voxel size of 0, or a grid without cells, marks nothing.
    void fillFromMesh(const Mesh& mesh, float voxelSize);
    // One unwelded cube of edge voxelSize per set cell, centred on
    // (x, y, z) * voxelSize.
    Mesh generateMesh(float voxelSize) const;
    // Laplacian smoothing towards the mean of the distinct edge neighbours,
    // then computeNormals. Does not use the grid.
    void relaxMesh(Mesh& mesh, int iterations, float factor) const;

private:
    int sizeX;
    int sizeY;
    int sizeZ;
    std::vector<bool> voxels;
};
