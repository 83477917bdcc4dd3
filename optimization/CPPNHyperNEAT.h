#pragma once

#include "geometry/Mesh.h"
#include "optimization/NeuralNetwork.h"

#include <array>
#include <cstdint>
#include <vector>

// A pattern-producing network {inputs, 12, 12, outputs} with tanh activation,
// sampled over a square grid to make a height-field mesh.
class CPPNHyperNEAT {
public:
    NeuralNetwork network;
    int inputCount;
    int outputCount;

    CPPNHyperNEAT(int inputs, int outputs);
    // Weights drawn from a twister seeded with `seed`.
    CPPNHyperNEAT(int inputs, int outputs, std::uint32_t seed);

    // resolution x resolution vertices over [-5, 5) in X and Z, displaced by
    // the first three outputs (missing outputs count as 0), two triangles per
    // grid cell, normals recomputed.
    Mesh generateMesh(int resolution) const;

    // The network inputs of the grid cells, row by row: (x, y, atan2(y, x),
    // sqrt(x^2 + y^2)). They depend on the resolution alone.
    using GridInputs = std::vector<std::array<double, 4>>;
    static GridInputs gridInputs(int resolution);
    // Buffers that gridPositions reuses.
    struct GridWork {
        NeuralNetwork::Workspace exact;
        std::vector<double> layer, next;
        // Points the quick pass takes at a time: 0 for the widest this
        // processor has; 2, 4 or 8 to compare the widths, which agree bit for bit.
        int lanes = 0;
    };
    // The vertex positions generateMesh gives for the grid of `inputs`, and
    // nothing else; `positions` and `work` are reused.
    void gridPositions(const GridInputs& inputs, std::vector<Vec3>& positions, GridWork& work) const;

    // First output for (x, y, z, |(x, y, z)|); 0.0 without outputs.
    double queryNetwork(double x, double y, double z) const;

    // Reserved; does nothing.
    void evolve(int generations);
};
