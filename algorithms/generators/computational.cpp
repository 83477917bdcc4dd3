#include "algorithms/AlgorithmLibrary.h"

// This family is not built yet: every generator returns an empty mesh.

Mesh AlgorithmLibrary::generateReactionDiffusion(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateCellularAutomata(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateCompVoronoiSurface(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateCompDelaunaySurface(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateCompVoronoiDiagram(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateCompDelaunayTriangulation(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateCompPerlinNoiseSurface(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateCompNeuralNetwork(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateCompCPPNHyperNEAT(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateCompEvolutionaryShape(const std::vector<AlgorithmParameter>&) { return Mesh(); }
