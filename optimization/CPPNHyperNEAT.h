#pragma once

#include "geometry/Mesh.h"
#include "optimization/NeuralNetwork.h"

// A pattern-producing network {inputs, 12, 12, outputs} with tanh activation,
// sampled over a square grid to make a height-field mesh.
class CPPNHyperNEAT {
public:
    NeuralNetwork network;
    int inputCount;
    int outputCount;

    CPPNHyperNEAT(int inputs, int outputs);

    // resolution x resolution vertices over [-5, 5) in X and Z, displaced by
    // the first three outputs (missing outputs count as 0), two triangles per
    // grid cell, normals recomputed.
    Mesh generateMesh(int resolution) const;

    // First output for (x, y, z, |(x, y, z)|); 0.0 without outputs.
    double queryNetwork(double x, double y, double z) const;

    // Reserved; does nothing.
    void evolve(int generations);
};
