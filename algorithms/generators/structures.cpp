#include "algorithms/AlgorithmLibrary.h"

// This family is not built yet: every generator returns an empty mesh.

Mesh AlgorithmLibrary::generateBuildingMassing(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateVoronoiLattice(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateHexagonalGrid(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateFacadePattern(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateStructuralFrame(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateGearSystem(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateThreadedBolt(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateBearingAssembly(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateStructDiamondLattice(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateStructPipeNetwork(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateStructLattice(const std::vector<AlgorithmParameter>&) { return Mesh(); }
