#include "algorithms/AlgorithmLibrary.h"

// This family is not built yet: every generator returns an empty mesh.

Mesh AlgorithmLibrary::generateShellStructure(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateOrgShellConch(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateFlowerPetals(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateCoralGrowth(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateOrgCrystal(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateOrgTentacle(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateLeafVenation(const std::vector<AlgorithmParameter>&) { return Mesh(); }
Mesh AlgorithmLibrary::generateShellGrowth(const std::vector<AlgorithmParameter>&) { return Mesh(); }
